/*
 * Turns the store's INI text into keys with typed values and back. Parse reads the bytes line by
 * line, gathers values under the key heading last seen and stops at the first fault with an
 * EReadError; Serialise writes the same structure with strings quoted, so that the string "42"
 * does not come back as an integer. Keys and values are found through lower-case indexes, while
 * vectors keep the file's order and first spelling. Paths must be normalised before they are
 * looked up, because the lookups compare them as they are, apart from letter case.
 */
#include "platform/store/IniDocument_p.h"

#include "platform/core/Exceptions.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace qmprint::detail {

namespace {

// A carriage return does not count as a blank: Parse takes off the one before a line feed itself,
// and any other stays in the text.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Parse relies on this never returning: after a failed check it would otherwise go on, for
// instance with a null key. Lines and columns count from 1, and columns count bytes, so a two-byte
// UTF-8 letter moves the column by two.
[[noreturn]] void Fault(const std::string& fileName, std::size_t line, std::size_t column, const std::string& what)
{
    throw EReadError("The store file " + fileName + " is damaged: line " + std::to_string(line) + ", column "
        + std::to_string(column) + ": " + what);
}

void AppendQuoted(std::string& out, const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '"';
    for (char c : text) {
        // The range test below needs the unsigned value: where char is signed, UTF-8 bytes from
        // 0x80 up would be negative, fall below 0x20 and be escaped instead of copied.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Byte 0x1B becomes \x1B: the high half is 1 and the low half 11, which is 'B' in the
            // table. A zero byte becomes \x00, since Parse refuses a raw one as binary data.
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

}  // namespace

// Writes value only on success, so Parse can pass a field straight in and still store the text as
// a string when this returns false.
bool ParseInt32(std::string_view text, std::int32_t& value)
{
    // from_chars accepts a minus sign but no plus sign.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    // Parsed in 64 bits so that the range test can see the excess: 3000000000 fits here but is
    // above 2147483647 and gives false. Still longer numbers fail in from_chars, and "12px" fails
    // because the parse stops before the end.
    std::int64_t wide = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), wide);
    if (ec != std::errc() || end != text.data() + text.size() || wide < std::numeric_limits<std::int32_t>::min()
        || wide > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(wide);
    return true;
}

std::string NormaliseKeyPath(std::string_view path)
{
    std::string out;
    std::string part;
    // Ends the part gathered so far. A separator is added only between two non-empty parts, so
    // "/A//B/" gives "A\B" and a lone separator gives the empty path.
    auto flush = [&] {
        if (part.empty())
            return;
        if (!out.empty())
            out += '\\';
        out += part;
        part.clear();
    };
    for (char c : path) {
        if (c == '\\' || c == '/') {
            flush();
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            throw EInvalidOperation("A store key may not hold control characters: '" + std::string(path) + "'");
        } else {
            part += c;
        }
    }
    flush();
    return out;
}

// Refuses names that Parse would read differently: blanks at the ends are trimmed, a leading '['
// starts a key, ';' or '#' starts a comment, and the first '=' ends the name, so "a=b" would come
// back as "a".
void CheckValueName(std::string_view name)
{
    bool ok = !name.empty() && !IsBlank(name.front()) && !IsBlank(name.back()) && name.front() != '['
        && name.front() != ';' && name.front() != '#';
    for (char c : name)
        if (c == '=' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            ok = false;
    if (!ok)
        throw EInvalidOperation("'" + std::string(name) + "' cannot name a value of the store");
}

// The pointer leads into the value vector, so a later Set that adds a name may leave it dangling.
const TIniValue* TIniKey::Find(std::string_view valueName) const
{
    auto it = FIndex.find(LowerCase(valueName));
    return it == FIndex.end() ? nullptr : &FValues[it->second].second;
}

void TIniKey::Set(const std::string& valueName, TIniValue value)
{
    const std::string lower = LowerCase(valueName);
    if (auto it = FIndex.find(lower); it != FIndex.end()) {
        // Keeps the position and the first spelling; when a file gives a name twice, the later
        // value wins.
        FValues[it->second].second = std::move(value);
        return;
    }
    // The size before the append is the new value's position, so the index entry comes first.
    // Positions stay right because values are never removed.
    FIndex.emplace(lower, FValues.size());
    FValues.emplace_back(valueName, std::move(value));
}

TIniKey* TIniDocument::Find(std::string_view path)
{
    auto it = FIndex.find(LowerCase(path));
    return it == FIndex.end() ? nullptr : it->second;
}

const TIniKey* TIniDocument::Find(std::string_view path) const
{
    auto it = FIndex.find(LowerCase(path));
    return it == FIndex.end() ? nullptr : it->second;
}

TIniKey& TIniDocument::FindOrAdd(const std::string& path)
{
    if (TIniKey* key = Find(path))
        return *key;
    // Each key is its own heap object, so pointers to it hold when the vector grows or the
    // document is moved; TRegistry keeps such a pointer.
    FKeys.push_back(std::make_unique<TIniKey>(path));
    FIndex.emplace(LowerCase(path), FKeys.back().get());
    return *FKeys.back();
}

TIniDocument TIniDocument::Parse(std::string_view bytes, const std::string& fileName)
{
    TIniDocument doc;
    TIniKey* key = nullptr;
    std::size_t lineNo = 0;
    std::size_t start = 0;
    // A byte-order mark is what some editors put first; it is not part of the text.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        start = 3;
    while (start < bytes.size()) {
        ++lineNo;
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view raw = bytes.substr(start, end - start);
        // Without a final line feed this becomes size + 1, which ends the loop as well.
        start = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        // Tested before comments are skipped, so a zero byte in a comment is a fault too.
        if (const auto nul = raw.find('\0'); nul != std::string_view::npos)
            Fault(fileName, lineNo, nul + 1, "binary data");
        const std::size_t firstChar = raw.find_first_not_of(" \t");
        const std::size_t indent = firstChar == std::string_view::npos ? raw.size() : firstChar;
        const std::string_view line = TrimBlanks(raw);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // A lone "[" fails here too, so the substr below has at least two characters to work
            // on.
            if (line.back() != ']')
                Fault(fileName, lineNo, indent + line.size() + 1, "a key name must end with ']'");
            try {
                // A heading seen before, in whatever letter case, gives the same key again, and
                // its values are added there.
                key = &doc.FindOrAdd(NormaliseKeyPath(line.substr(1, line.size() - 2)));
            } catch (const EInvalidOperation& e) {
                // Turned into a read fault, so that a bad heading reaches callers as EReadError
                // like other damage.
                Fault(fileName, lineNo, indent + 2, e.what());
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            Fault(fileName, lineNo, indent + 1, "expected name=value");
        const std::string_view name = TrimBlanks(line.substr(0, eq));
        if (name.empty())
            Fault(fileName, lineNo, indent + 1, "a value without a name");
        if (!key)
            Fault(fileName, lineNo, indent + 1, "a value before the first key");
        std::string_view text = line.substr(eq + 1);
        const std::size_t lead = std::min(text.find_first_not_of(" \t"), text.size());
        // For "  a = 5" the indent is 2, eq is 2 and one blank leads the value: 2 + 2 + 2 + 1 = 7,
        // the column of the 5.
        const std::size_t valueColumn = indent + eq + 2 + lead;  // 1-based column of the value's first character
        text = TrimBlanks(text);
        TIniValue value;
        if (!text.empty() && text.front() == '"') {
            std::string out;
            std::size_t i = 1;
            bool closed = false;
            while (i < text.size()) {
                const char c = text[i];
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (c != '\\') {
                    out += c;
                    ++i;
                    continue;
                }
                if (i + 1 >= text.size())
                    Fault(fileName, lineNo, valueColumn + i, "an escape at the end of the line");
                const char e = text[i + 1];
                switch (e) {
                case '"':
                    out += '"';
                    i += 2;
                    break;
                case '\\':
                    out += '\\';
                    i += 2;
                    break;
                case 'n':
                    out += '\n';
                    i += 2;
                    break;
                case 'r':
                    out += '\r';
                    i += 2;
                    break;
                case 't':
                    out += '\t';
                    i += 2;
                    break;
                case 'x': {
                    // The bounds tests keep a string cut off after "\x4" from being read past its
                    // end; the missing digit counts as -1. "\x41" gives 4 * 16 + 1 = 65, the
                    // letter A.
                    const int hi = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
                    const int lo = i + 3 < text.size() ? HexDigit(text[i + 3]) : -1;
                    if (hi < 0 || lo < 0)
                        Fault(fileName, lineNo, valueColumn + i, "\\x needs two hexadecimal digits");
                    out += static_cast<char>(hi * 16 + lo);
                    i += 4;
                    break;
                }
                default: Fault(fileName, lineNo, valueColumn + i, std::string("unknown escape \\") + e);
                }
            }
            if (!closed)
                Fault(fileName, lineNo, valueColumn, "a string without its closing quote");
            // Nothing may follow the quote, not even a comment.
            if (i != text.size())
                Fault(fileName, lineNo, valueColumn + i, "text after the closing quote");
            value.text = std::move(out);
        } else if (ParseInt32(text, value.number)) {
            // Only bare text becomes an integer. Its text is rebuilt from the number, so "+007"
            // reads, and is later saved, as 7.
            value.kind = TIniValue::Kind::Integer;
            value.text = std::to_string(value.number);
        } else {
            value.text = std::string(text);
        }
        key->Set(std::string(name), std::move(value));
    }
    return doc;
}

// Writes only what Parse kept: comments are gone and bare strings come out quoted. A blank line
// separates the keys.
std::string TIniDocument::Serialise() const
{
    std::string out;
    for (const auto& key : FKeys) {
        if (!out.empty())
            out += '\n';
        out += '[';
        out += key->FName;
        out += "]\n";
        for (const auto& [name, value] : key->FValues) {
            out += name;
            out += '=';
            if (value.kind == TIniValue::Kind::Integer)
                out += std::to_string(value.number);
            else
                AppendQuoted(out, value.text);
            out += '\n';
        }
    }
    return out;
}

}  // namespace qmprint::detail
