#include "json_writer.hpp"

#include "latin9.hpp"
#include "svg_writer.hpp"
#include "utf8.hpp"

namespace zib::detail {

void appendJsonText(std::string& out, std::string_view raw) {
    static constexpr char digits[] = "0123456789abcdef";
    const std::string shown = shownText(raw);  // as the window shows it
    std::string_view text = shown;
    out += '"';
    while (!text.empty()) {
        const unsigned char byte = static_cast<unsigned char>(text.front());
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20) {
            out += "\\u00";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            const std::size_t length = utf8Length(text);
            if (length == 0) {
                out += utf8Replacement;  // not for a shown text, which is UTF-8 as a whole
                skipBrokenSequence(text);
                continue;
            }
            out += text.substr(0, length);
            text.remove_prefix(length);
            continue;
        }
        text.remove_prefix(1);
    }
    out += '"';
}

JsonObject::JsonObject(std::string& out, std::string_view open, std::string_view separator,
                       std::string_view close)
    : out_(out), separator_(separator), close_(close) {
    out_ += open;
}

void JsonObject::key(std::string_view name) {
    if (!first_) {
        out_ += separator_;
    }
    first_ = false;
    appendJsonText(out_, name);
    out_ += ": ";
}

void JsonObject::text(std::string_view name, std::string_view value) {
    key(name);
    appendJsonText(out_, value);
}

void JsonObject::number(std::string_view name, double value) {
    key(name);
    appendNumber(out_, value);
}

void JsonObject::close() {
    if (!closed_) {
        closed_ = true;
        out_ += close_;
    }
}

JsonList::JsonList(std::string& out, std::string_view open, std::string_view separator,
                   std::string_view close, std::string_view empty)
    : out_(out), open_(open), separator_(separator), close_(close), empty_(empty) {}

JsonList::~JsonList() { out_ += first_ ? empty_ : close_; }

JsonObject JsonList::object() {
    out_ += first_ ? open_ : separator_;
    first_ = false;
    return JsonObject(out_, "{", ", ", "}");
}

}  // namespace zib::detail
