#pragma once

// The syntax of text form files, apart from what the values mean: the reader parses a whole
// file into this tree first, so that a syntax error fails before any component is built.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmprint::detail {

struct TFormPosition {
    int line = 1;
    int column = 1;
};

struct TFormValue {
    enum Kind { Integer, Float, String, Identifier, Set, Binary };
    Kind kind = Integer;
    TFormPosition where;
    std::string text;                   // Integer/Float: the number as written; String: UTF-8; Identifier
    std::int64_t integer = 0;           // Integer
    std::vector<std::string> elements;  // Set
    std::vector<std::uint8_t> bytes;    // Binary
};

struct TFormProperty {
    std::string name;
    TFormPosition where;
    TFormValue value;
};

struct TFormObject {
    std::string name;  // empty for `object TClass`
    std::string className;
    TFormPosition where;
    std::vector<TFormProperty> properties;
    std::vector<TFormObject> children;
};

// Forms nest a few levels (panels in pages in forms); far deeper nesting is a damaged or
// hostile file, refused before it could exhaust the stack of the reader or the writer.
constexpr int MaxFormNesting = 256;

// Raises EReadError naming the line and column of the problem.
TFormObject ParseFormText(std::string_view text);

// "Line 3, column 7: " — the start of every message about a form file.
std::string FormErrorPrefix(const TFormPosition& where);

}  // namespace qmprint::detail
