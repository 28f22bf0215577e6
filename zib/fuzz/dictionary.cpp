#include "dictionary.hpp"

#include "sample_files.hpp"

namespace zib::fuzz {

namespace {

using namespace std::string_literals;  // "a\0b"s keeps the NUL

const std::vector<std::string> fixedTexts = {
    // colours
    "red", "#F00", "#ff8000", "#12", "#1234567", "RED", "white", "", " ", "nocolor", "#gg0000",
    "black", "SystemButtonFace", "rgb(1,2,3)",
    // shapes
    "arrow", "cross", "turtle", "zib", "blank", "square", "Arrow", "fuzzshape",
    // event sequences
    "<Right>", "<Key>", "<KeyPress-a>", "<KeyRelease>", "<Button-1>", "<ButtonRelease-1>",
    "<B1-Motion>", "<Motion>", "<Double-Button-1>", "<MouseWheel>", "<Control-MouseWheel>",
    "<Button-4>", "<Button-5>", "<Close>", "<Timer-0>", "<Timer-1>", "<Timer-3>", "<Control-Timer>",
    "<Any-Timer>", "<Timer>", "<Timer-99999999999>", "<Timer--5>", "<Shift-Timer-0>", "<<Virtual>>",
    "<Enter>", "<Leave>", "<Configure>", "<Destroy>", "<Expose>", "<space>", "<Return>", "<Escape>",
    "<Key-Up>", "<Control-Key-c>", "Timer", "<", ">", "<Key-", "a", "<Timer-0",
    "<Button-1><Button-1>",
    // fonts and styles
    "Helvetica", "Courier", "Times", "TkDefaultFont", "fixed", "DejaVu Sans", "normal", "bold",
    "italic", "bolditalic", "BOLD", "oblique",
    // placements, cursors, message kinds
    "topleft", "center", "bottomright", "CENTER", "nowhere", "watch", "crosshair", "X_cursor",
    "nosuchcursor", "info", "Warning", "QUESTION", "confirm", "error", "nosuch",
    // canvas words
    "create", "delete", "raise", "lower", "move", "itemconfigure", "coords", "bind", "configure",
    "conf", "co", "find", "bbox", "type", "scale", "dtag", "addtag", "gettags", "itemcget", "cget",
    "line", "rectangle", "oval", "text", "polygon", "arc", "image", "window", "bitmap", "-fill",
    "-width", "-text", "-image", "-outline", "-xscrollcommand", "-xscrollc", "-yscrollcommand",
    "-background", "-tags", "-state", "hidden", "-font", "-window", "all", "current", "withtag",
    "above", "below", "closest", "enclosed", "overlapping",
    // widget paths (for the pool's `root`)
    ".", ".zibfuzzhost", ".nonexistent", "..", ".a.b",
    // numbers as text
    "max", "MAX", "12", "-3", "0", "1e400", "nan", "inf", "-inf", "0x10", " 5", "5 ", "2.5", "1,5",
    "99999999999999999999",
    // hostile texts
    "[zibfuzz_marker]", "zibfuzz_marker", "%W;zibfuzz_marker", "{*}[zibfuzz_marker]",
    "\"; zibfuzz_marker; \"", "}; zibfuzz_marker; {", "$tcl_version", "{", "}", "\\", "%", "%%",
    "%x", "[", "]", ";", "\n", "a\0b"s, "\0"s, "x\0"s, "\0[zibfuzz_marker]"s, "\xff\xfe",
    "\xc3\x28", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82\xac", "\xce\xa9",
    "\xf0\x9f\x90\xa2",
    "Gr\xc3\xbc\xc3\x9f"
    "e",
    std::string(300, 'w')};

}  // namespace

const std::vector<std::string>& dictionaryTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all = fixedTexts;
        all.insert(all.end(), sampleFileNames().begin(), sampleFileNames().end());
        return all;
    }();
    return texts;
}

}  // namespace zib::fuzz
