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
bool IsIdentChar(char c)
{
    return IsIdentStart(c) || IsDigit(c) || c == '.';
}
int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text)
    {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = lineStart_ = 3;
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
    TFormObject ParseObject()
    {
        const TFormPosition start = Here();
        if (!SameText(ReadIdentifier("'object'"), "object"))
            Fail(start, "Expected 'object'");
        if (depth_ == MaxFormNesting)
            Fail(start, "Objects nested more than " + std::to_string(MaxFormNesting) + " levels deep");
        ++depth_;
        TFormObject object;
        object.where = start;
        SkipBlanks();
        std::string first = ReadIdentifier("a component name or class");
        SkipBlanks();
        if (Peek() == ':') {
            ++pos_;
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
                --depth_;
                return object;
            }
            if (SameText(word, "object")) {
                pos_ = Offset(where);
                object.children.push_back(ParseObject());
                continue;
            }
            SkipBlanks();
            if (Peek() != '=')
                Fail(Here(), "Expected '=' after " + word + " but found " + Describe());
            ++pos_;
            SkipBlanks();
            TFormProperty property;
            property.name = std::move(word);
            property.where = where;
            property.value = ParseValue();
            object.properties.push_back(std::move(property));
        }
    }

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
                const std::size_t save = pos_, saveLineStart = lineStart_;
                const int saveLine = line_;
                SkipBlanks();
                if (Peek() != '+') {
                    pos_ = save;
                    lineStart_ = saveLineStart;
                    line_ = saveLine;
                    break;
                }
                ++pos_;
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
            ++pos_;
            SkipBlanks();
            if (Peek() == ']') {
                ++pos_;
                return value;
            }
            for (;;) {
                SkipBlanks();
                value.elements.push_back(ReadIdentifier("a set element"));
                SkipBlanks();
                if (Peek() == ']') {
                    ++pos_;
                    break;
                }
                if (Peek() != ',')
                    Fail(Here(), "Expected ',' or ']' in the set but found " + Describe());
                ++pos_;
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
        std::string out;
        while (Peek() == '\'' || Peek() == '#') {
            const TFormPosition start = Here();
            if (Peek() == '\'') {
                ++pos_;
                for (;;) {
                    if (AtEnd() || Peek() == '\n' || Peek() == '\r')
                        Fail(start, "Unterminated string");
                    const char ch = text_[pos_++];
                    if (ch == '\'') {
                        if (Peek() != '\'')
                            break;
                        ++pos_;
                    }
                    out += ch;
                }
            } else {
                ++pos_;
                std::uint32_t code = 0;
                const bool hex = Peek() == '$';
                if (hex)
                    ++pos_;
                const std::size_t digitsFrom = pos_;
                while (!AtEnd() && (hex ? IsHexDigit(Peek()) : IsDigit(Peek()))) {
                    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(HexValue(Peek()));
                    if (code > 0x10FFFF)
                        Fail(start, "Invalid character code: beyond U+10FFFF");
                    ++pos_;
                }
                if (pos_ == digitsFrom)
                    Fail(start, "Invalid character code: digits expected after '#'");
                if (code >= 0xD800 && code <= 0xDFFF)
                    Fail(start, "Invalid character code: #" + std::to_string(code) + " is a surrogate");
                AppendUtf8(out, static_cast<char32_t>(code));
            }
        }
        return out;
    }

    void ReadNumber(TFormValue& value)
    {
        const std::size_t from = pos_;
        if (Peek() == '$') {
            ++pos_;
            const std::size_t digits = pos_;
            while (IsHexDigit(Peek()))
                ++pos_;
            std::uint64_t bits = 0;
            auto [end, ec] = std::from_chars(text_.data() + digits, text_.data() + pos_, bits, 16);
            if (pos_ == digits || ec != std::errc() || end != text_.data() + pos_)
                Fail(value.where, "Invalid number " + std::string(text_.substr(from, pos_ - from)));
            value.kind = TFormValue::Integer;
            value.integer = static_cast<std::int64_t>(bits);
            value.text = std::to_string(value.integer);
            return;
        }
        if (Peek() == '-' || Peek() == '+')
            ++pos_;
        const std::size_t digits = pos_;
        bool isFloat = false;
        while (IsDigit(Peek()))
            ++pos_;
        if (pos_ == digits)
            Fail(value.where, "Expected a number after the sign but found " + Describe());
        if (Peek() == '.') {
            isFloat = true;
            ++pos_;
            while (IsDigit(Peek()))
                ++pos_;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            isFloat = true;
            ++pos_;
            if (Peek() == '-' || Peek() == '+')
                ++pos_;
            const std::size_t exponent = pos_;
            while (IsDigit(Peek()))
                ++pos_;
            if (pos_ == exponent)
                Fail(value.where, "Invalid number " + std::string(text_.substr(from, pos_ - from)));
        }
        if (IsIdentChar(Peek()))
            Fail(value.where, "Invalid number " + std::string(text_.substr(from, pos_ + 1 - from)));
        // from_chars takes no leading '+'.
        std::string_view number = text_.substr(from, pos_ - from);
        if (number.front() == '+')
            number.remove_prefix(1);
        value.text = std::string(number);
        if (isFloat) {
            value.kind = TFormValue::Float;
            double check = 0;
            auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), check);
            if (ec != std::errc() || end != number.data() + number.size())
                Fail(value.where, "Number out of range: " + value.text);
        } else {
            value.kind = TFormValue::Integer;
            auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value.integer);
            if (ec != std::errc() || end != number.data() + number.size())
                Fail(value.where, "Number out of range: " + value.text);
        }
    }

    void ReadBinary(TFormValue& value)
    {
        ++pos_;  // '{'
        int high = -1;
        for (;;) {
            if (AtEnd())
                Fail(Here(),
                    "Unexpected end of file in the binary value begun on line " + std::to_string(value.where.line));
            const char c = Peek();
            if (c == '}') {
                ++pos_;
                break;
            }
            if (IsBlank(c)) {
                if (c == '\n')
                    NewLine();
                else
                    ++pos_;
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
            ++pos_;
        }
        if (high >= 0)
            Fail(value.where, "Invalid binary value: an odd number of hexadecimal digits");
    }

    std::string ReadIdentifier(const char* expected)
    {
        if (!IsIdentStart(Peek())) {
            if (AtEnd())
                Fail(Here(), std::string("Unexpected end of file: expected ") + expected);
            Fail(Here(), std::string("Expected ") + expected + " but found " + Describe());
        }
        const std::size_t from = pos_;
        while (IsIdentChar(Peek()))
            ++pos_;
        return std::string(text_.substr(from, pos_ - from));
    }

    void SkipBlanks()
    {
        while (!AtEnd() && IsBlank(Peek())) {
            if (Peek() == '\n')
                NewLine();
            else
                ++pos_;
        }
    }

    void NewLine()
    {
        ++pos_;
        ++line_;
        lineStart_ = pos_;
    }

    std::string Describe() const
    {
        if (AtEnd())
            return "the end of the file";
        if (IsIdentStart(Peek())) {
            std::size_t end = pos_;
            while (end < text_.size() && IsIdentChar(text_[end]))
                ++end;
            return "'" + std::string(text_.substr(pos_, end - pos_)) + "'";
        }
        std::size_t at = pos_;
        const char32_t c = ReadUtf8(text_, at);
        if (c >= 0x20 && c < 0x7F)
            return "'" + std::string(1, static_cast<char>(c)) + "'";
        return "character #" + std::to_string(static_cast<std::uint32_t>(c));
    }

    TFormPosition Here() const
    {
        return {line_, static_cast<int>(CharCount(text_.substr(lineStart_, pos_ - lineStart_))) + 1};
    }

    // Byte offset of a position on the current line (used to step back over a keyword).
    std::size_t Offset(const TFormPosition& where) const
    {
        return lineStart_ + CharOffset(text_.substr(lineStart_), static_cast<std::size_t>(where.column - 1));
    }

    [[noreturn]] static void Fail(const TFormPosition& where, const std::string& problem)
    {
        throw EReadError(FormErrorPrefix(where) + problem);
    }

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t lineStart_ = 0;
    int line_ = 1;
    int depth_ = 0;
};

}  // namespace

TFormObject ParseFormText(std::string_view text)
{
    return Parser(text).ParseFile();
}

}  // namespace qmprint::detail
