/*
 * Turns form text into a tree of TFormObject by recursive descent, straight from the characters
 * without a separate token pass. ParseFormText runs one Parser: ParseFile takes the single root
 * object, ParseObject calls itself for nested objects and ParseValue for what follows each '='.
 * They share one cursor, FPos, with FLine and FLineStart kept in step so that errors can name a
 * line and column. The reading methods expect the cursor on their first character, so blanks are
 * skipped before they are called. The first error throws EReadError, and no partial tree comes
 * back.
 */
#include "platform/components/FormParser_p.h"

#include "platform/core/Exceptions.h"
#include "platform/text/Utf8.h"

#include <charconv>

namespace qmprint::detail {

std::string FormErrorPrefix(const TFormPosition& where)
{
    return "Line " + std::to_string(where.line) + ", column " + std::to_string(where.column) + ": ";
}

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
// The dot lets a dotted name such as Font.Size come back as one word; it also makes "end." a
// different word from "end".
bool IsIdentChar(char c)
{
    return IsIdentStart(c) || IsDigit(c) || c == '.';
}
// Only for characters IsHexDigit accepts. Setting bit 0x20 turns an upper-case letter into its
// lower-case one: 'B' (0x42) becomes 'b' (0x62), which gives 11.
int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// Holds a view, not a copy: the text must outlive the parser. After a throw the cursor and depth
// are left as they were, so one instance serves one parse.
class Parser {
public:
    explicit Parser(std::string_view text) : FText(text)
    {
        // A UTF-8 byte order mark is stepped over. FLineStart moves with FPos, so the first real
        // character is still column 1.
        if (FText.substr(0, 3) == "\xEF\xBB\xBF")
            FPos = FLineStart = 3;
    }

    TFormObject ParseFile()
    {
        SkipBlanks();
        if (AtEnd())
            Fail(Here(), "Unexpected end of file: the form file is empty");
        TFormObject root = ParseObject();
        SkipBlanks();
        if (!AtEnd())
            Fail(Here(), "Unexpected " + Describe() + " after the final 'end'");
        return root;
    }

private:
    // Expects the cursor on the word 'object' and reads it itself, for the root and for children
    // alike; returns just past the matching 'end'.
    TFormObject ParseObject()
    {
        const TFormPosition start = Here();
        if (!SameText(ReadIdentifier("'object'"), "object"))
            Fail(start, "Expected 'object'");
        // Tested before the depth is raised, so exactly MaxFormNesting open objects are accepted.
        // The limit also bounds the recursion, and with it the stack a deeply nested file can use.
        if (FDepth == MaxFormNesting)
            Fail(start, "Objects nested more than " + std::to_string(MaxFormNesting) + " levels deep");
        ++FDepth;
        TFormObject object;
        object.where = start;
        SkipBlanks();
        std::string first = ReadIdentifier("a component name or class");
        SkipBlanks();
        // Only the ':' tells whether the first word was a name: "object A: B" gives name A and
        // class B, while "object B" gives class B and an empty name.
        if (Peek() == ':') {
            ++FPos;
            SkipBlanks();
            object.name = std::move(first);
            object.className = ReadIdentifier("a class name");
        } else {
            object.className = std::move(first);
        }
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                Fail(Here(),
                    "Unexpected end of file: 'end' missing for the object on line " + std::to_string(start.line));
            const TFormPosition where = Here();
            std::string word = ReadIdentifier("a property, 'object' or 'end'");
            if (SameText(word, "end")) {
                --FDepth;
                return object;
            }
            if (SameText(word, "object")) {
                // The keyword is already consumed, but ParseObject wants to read it, so the cursor
                // goes back to its first character. An identifier never crosses a line end, hence
                // FLine and FLineStart are still right.
                FPos = Offset(where);
                object.children.push_back(ParseObject());
                continue;
            }
            SkipBlanks();
            if (Peek() != '=')
                Fail(Here(), "Expected '=' after " + word + " but found " + Describe());
            ++FPos;
            SkipBlanks();
            TFormProperty property;
            property.name = std::move(word);
            property.where = where;
            property.value = ParseValue();
            // Properties and children go to separate lists, each in the order of the text; how
            // they were interleaved is not kept. A repeated property name is not refused here:
            // both entries stay.
            object.properties.push_back(std::move(property));
        }
    }

    // The first character alone decides the kind of value. A leading '+' is therefore the sign of
    // a number; it joins strings only after a string has been read.
    TFormValue ParseValue()
    {
        TFormValue value;
        value.where = Here();
        const char c = Peek();
        if (c == '\'' || c == '#') {
            value.kind = TFormValue::String;
            value.text = ReadString();
            // Long texts are written as pieces joined by '+', over several lines.
            for (;;) {
                // Looking for '+' may cross line ends. Without one, all three fields go back
                // together: restoring FPos alone would count the same lines again at the next
                // SkipBlanks.
                const std::size_t save = FPos, saveLineStart = FLineStart;
                const int saveLine = FLine;
                SkipBlanks();
                if (Peek() != '+') {
                    FPos = save;
                    FLineStart = saveLineStart;
                    FLine = saveLine;
                    break;
                }
                ++FPos;
                SkipBlanks();
                if (Peek() != '\'' && Peek() != '#')
                    Fail(Here(), "Expected a string after '+' but found " + Describe());
                value.text += ReadString();
            }
        } else if (IsDigit(c) || c == '-' || c == '+' || c == '$') {
            ReadNumber(value);
        } else if (IsIdentStart(c)) {
            value.kind = TFormValue::Identifier;
            value.text = ReadIdentifier("a value");
        } else if (c == '[') {
            value.kind = TFormValue::Set;
            ++FPos;
            SkipBlanks();
            // The empty set needs its own exit, since the loop below demands an element after '['
            // and after each ','; "[a,]" is an error.
            if (Peek() == ']') {
                ++FPos;
                return value;
            }
            for (;;) {
                SkipBlanks();
                value.elements.push_back(ReadIdentifier("a set element"));
                SkipBlanks();
                if (Peek() == ']') {
                    ++FPos;
                    break;
                }
                if (Peek() != ',')
                    Fail(Here(), "Expected ',' or ']' in the set but found " + Describe());
                ++FPos;
            }
        } else if (c == '{') {
            value.kind = TFormValue::Binary;
            ReadBinary(value);
        } else if (AtEnd()) {
            Fail(Here(), "Unexpected end of file: a property value is missing");
        } else {
            Fail(Here(), "Expected a property value but found " + Describe());
        }
        return value;
    }

    // Quoted pieces ('' for a quote) and #nnn code points, written next to one another.
    std::string ReadString()
    {
        // The pieces must touch: 'It''s'#33 gives It's! while a blank ends the string, and only a
        // '+' can continue it.
        std::string out;
        while (Peek() == '\'' || Peek() == '#') {
            const TFormPosition start = Here();
            if (Peek() == '\'') {
                ++FPos;
                for (;;) {
                    // A quoted piece cannot hold a raw line break, so a missing quote is reported
                    // at its own piece instead of swallowing the lines after it.
                    if (AtEnd() || Peek() == '\n' || Peek() == '\r')
                        Fail(start, "Unterminated string");
                    const char ch = FText[FPos++];
                    if (ch == '\'') {
                        // A doubled quote skips the second one and falls through to append the
                        // first; a single one closes the piece.
                        if (Peek() != '\'')
                            break;
                        ++FPos;
                    }
                    out += ch;
                }
            } else {
                ++FPos;
                std::uint32_t code = 0;
                const bool hex = Peek() == '$';
                if (hex)
                    ++FPos;
                const std::size_t digitsFrom = FPos;
                while (!AtEnd() && (hex ? IsHexDigit(Peek()) : IsDigit(Peek()))) {
                    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(HexValue(Peek()));
                    // Checked after every digit, so the code is at most 0x10FFFF before the next
                    // multiplication and cannot overflow 32 bits however many digits follow.
                    if (code > 0x10FFFF)
                        Fail(start, "Invalid character code: beyond U+10FFFF");
                    ++FPos;
                }
                if (FPos == digitsFrom)
                    Fail(start, "Invalid character code: digits expected after '#'");
                // Surrogates are halves of UTF-16 pairs and have no valid UTF-8 form.
                if (code >= 0xD800 && code <= 0xDFFF)
                    Fail(start, "Invalid character code: #" + std::to_string(code) + " is a surrogate");
                AppendUtf8(out, static_cast<char32_t>(code));
            }
        }
        return out;
    }

    // Reads an integer or float and leaves its normalised spelling in `text`. A '$' is only
    // recognised as the first character, so a signed hexadecimal number is refused.
    void ReadNumber(TFormValue& value)
    {
        const std::size_t from = FPos;
        if (Peek() == '$') {
            ++FPos;
            const std::size_t digits = FPos;
            while (IsHexDigit(Peek()))
                ++FPos;
            // Read as unsigned and then reinterpreted, so that all 64 bits can be written:
            // $FFFFFFFFFFFFFFFF becomes -1. The text is rewritten in decimal, $FF as "255".
            std::uint64_t bits = 0;
            auto [end, ec] = std::from_chars(FText.data() + digits, FText.data() + FPos, bits, 16);
            if (FPos == digits || ec != std::errc() || end != FText.data() + FPos)
                Fail(value.where, "Invalid number " + std::string(FText.substr(from, FPos - from)));
            value.kind = TFormValue::Integer;
            value.integer = static_cast<std::int64_t>(bits);
            value.text = std::to_string(value.integer);
            return;
        }
        if (Peek() == '-' || Peek() == '+')
            ++FPos;
        const std::size_t digits = FPos;
        bool isFloat = false;
        while (IsDigit(Peek()))
            ++FPos;
        if (FPos == digits)
            Fail(value.where, "Expected a number after the sign but found " + Describe());
        if (Peek() == '.') {
            isFloat = true;
            ++FPos;
            while (IsDigit(Peek()))
                ++FPos;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            isFloat = true;
            ++FPos;
            if (Peek() == '-' || Peek() == '+')
                ++FPos;
            const std::size_t exponent = FPos;
            while (IsDigit(Peek()))
                ++FPos;
            if (FPos == exponent)
                Fail(value.where, "Invalid number " + std::string(FText.substr(from, FPos - from)));
        }
        // Refuses "12ab" or "1.2.3" as a whole; otherwise the rest would be taken for the next
        // property's name. The + 1 puts the offending character into the message.
        if (IsIdentChar(Peek()))
            Fail(value.where, "Invalid number " + std::string(FText.substr(from, FPos + 1 - from)));
        // from_chars takes no leading '+'.
        std::string_view number = FText.substr(from, FPos - from);
        if (number.front() == '+')
            number.remove_prefix(1);
        value.text = std::string(number);
        if (isFloat) {
            value.kind = TFormValue::Float;
            // The conversion only checks the range, as with 1e400; its result is dropped and the
            // value travels as text.
            double check = 0;
            auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), check);
            if (ec != std::errc() || end != number.data() + number.size())
                Fail(value.where, "Number out of range: " + value.text);
        } else {
            value.kind = TFormValue::Integer;
            // Decimal integers must fit a signed 64-bit number: 9223372036854775808 is refused
            // here, although $8000000000000000 passes above as the lowest negative value.
            auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value.integer);
            if (ec != std::errc() || end != number.data() + number.size())
                Fail(value.where, "Number out of range: " + value.text);
        }
    }

    void ReadBinary(TFormValue& value)
    {
        ++FPos;  // '{'
        // The first digit of a pair, or -1 between pairs. It survives blanks and line ends, so a
        // byte may be split: "4 F" still gives 4 * 16 + 15 = 79.
        int high = -1;
        for (;;) {
            if (AtEnd())
                Fail(Here(),
                    "Unexpected end of file in the binary value begun on line " + std::to_string(value.where.line));
            const char c = Peek();
            if (c == '}') {
                ++FPos;
                break;
            }
            if (IsBlank(c)) {
                if (c == '\n')
                    NewLine();
                else
                    ++FPos;
                continue;
            }
            if (!IsHexDigit(c))
                Fail(Here(), "Invalid binary value: " + Describe() + " is not a hexadecimal digit");
            if (high < 0) {
                high = HexValue(c);
            } else {
                value.bytes.push_back(static_cast<std::uint8_t>(high * 16 + HexValue(c)));
                high = -1;
            }
            ++FPos;
        }
        if (high >= 0)
            Fail(value.where, "Invalid binary value: an odd number of hexadecimal digits");
    }

    // Never returns an empty word: it throws when no identifier starts here. `expected` is only
    // wording for that message.
    std::string ReadIdentifier(const char* expected)
    {
        if (!IsIdentStart(Peek())) {
            if (AtEnd())
                Fail(Here(), std::string("Unexpected end of file: expected ") + expected);
            Fail(Here(), std::string("Expected ") + expected + " but found " + Describe());
        }
        const std::size_t from = FPos;
        while (IsIdentChar(Peek()))
            ++FPos;
        return std::string(FText.substr(from, FPos - from));
    }

    // Line feeds must go through NewLine, or later positions would be wrong. A carriage return is
    // a plain blank, so CR LF counts as one line.
    void SkipBlanks()
    {
        while (!AtEnd() && IsBlank(Peek())) {
            if (Peek() == '\n')
                NewLine();
            else
                ++FPos;
        }
    }

    // Call only with the cursor on a '\n'. FPos moves first, because the new line starts after
    // that character.
    void NewLine()
    {
        ++FPos;
        ++FLine;
        FLineStart = FPos;
    }

    // Names what is at the cursor, for messages, without moving it: a whole identifier, a
    // printable ASCII character in quotes, or else the number of the code point, so a line feed
    // reads "character #10".
    std::string Describe() const
    {
        if (AtEnd())
            return "the end of the file";
        if (IsIdentStart(Peek())) {
            std::size_t end = FPos;
            while (end < FText.size() && IsIdentChar(FText[end]))
                ++end;
            return "'" + std::string(FText.substr(FPos, end - FPos)) + "'";
        }
        std::size_t at = FPos;
        const char32_t c = ReadUtf8(FText, at);
        if (c >= 0x20 && c < 0x7F)
            return "'" + std::string(1, static_cast<char>(c)) + "'";
        return "character #" + std::to_string(static_cast<std::uint32_t>(c));
    }

    // Columns start at 1 and count characters, not bytes, so text beyond ASCII earlier on the line
    // does not shift them.
    TFormPosition Here() const
    {
        return {FLine, static_cast<int>(CharCount(FText.substr(FLineStart, FPos - FLineStart))) + 1};
    }

    // Byte offset of a position on the current line (used to step back over a keyword).
    std::size_t Offset(const TFormPosition& where) const
    {
        // The reverse of Here(), valid only while FLineStart is still that of `where`: column 3
        // means two characters past the line start.
        return FLineStart + CharOffset(FText.substr(FLineStart), static_cast<std::size_t>(where.column - 1));
    }

    [[noreturn]] static void Fail(const TFormPosition& where, const std::string& problem)
    {
        throw EReadError(FormErrorPrefix(where) + problem);
    }

    bool AtEnd() const { return FPos >= FText.size(); }
    // The NUL given at the end matches none of the character tests, so scanning loops stop without
    // a bounds check. A NUL byte in the text looks the same; AtEnd() tells them apart.
    char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }

    std::string_view FText;
    // FPos and FLineStart are byte offsets into FText, and FLineStart never passes FPos, which
    // Here() relies on for its subtraction.
    std::size_t FPos = 0;
    std::size_t FLineStart = 0;
    int FLine = 1;
    // Objects begun and not yet closed by their 'end'.
    int FDepth = 0;
};

}  // namespace

TFormObject ParseFormText(std::string_view text)
{
    return Parser(text).ParseFile();
}

}  // namespace qmprint::detail
