#pragma once

#include <string>
#include <string_view>

// The syntax of the drawing saved as data: objects and lists written member by member, texts
// escaped, numbers as in the vector picture (two decimals at most). What goes in is the pool's
// business (pool_save_json.cpp); this file only makes sure that it is JSON that any parser
// reads, and that the same drawing always comes out as the same bytes.
namespace zib::detail {

// `text` as a JSON string in double quotes, as the module shows it (shownText): a text that is
// not UTF-8 as a whole is read as ISO-8859-15, so that every character reaches the file.
void appendJsonText(std::string& out, std::string_view text);

// One object, written as its members come; closed by close() or at the end of its scope.
class JsonObject {
  public:
    JsonObject(std::string& out, std::string_view open, std::string_view separator,
               std::string_view close);
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;
    ~JsonObject() { close(); }

    // Starts a member: its value is written next, straight into the output.
    void key(std::string_view name);
    void text(std::string_view name, std::string_view value);
    void number(std::string_view name, double value);
    void close();

  private:
    std::string& out_;
    std::string_view separator_;
    std::string_view close_;
    bool first_ = true;
    bool closed_ = false;
};

// A list of objects, written as they come; `empty` stands for a list that got none.
class JsonList {
  public:
    JsonList(std::string& out, std::string_view open, std::string_view separator,
             std::string_view close, std::string_view empty);
    JsonList(const JsonList&) = delete;
    JsonList& operator=(const JsonList&) = delete;
    ~JsonList();

    // The next element: an object on one line.
    JsonObject object();

  private:
    std::string& out_;
    std::string_view open_, separator_, close_, empty_;
    bool first_ = true;
};

}  // namespace zib::detail
