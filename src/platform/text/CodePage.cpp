#include "platform/text/CodePage.h"

#include "platform/core/Exceptions.h"
#include "platform/text/Utf8.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr char32_t Undefined = 0xFFFD;
constexpr char Missing = '?';

struct TCodePageTable {
    std::array<char32_t, 256> ToUnicode{};
    // Code points below 256 index straight into this; -1 where the code page lacks one.
    std::array<std::int16_t, 256> FromLatin1{};
    // The rest, sorted by code point for a binary search.
    std::vector<std::pair<char32_t, unsigned char>> FromOthers;
    // Every ASCII character is its own byte, so that runs of ASCII are copied as they are.
    bool AsciiAsIs = false;

    int Find(char32_t c) const
    {
        if (c < 256)
            return FromLatin1[c];
        const auto it = std::lower_bound(
            FromOthers.begin(), FromOthers.end(), c, [](const auto& entry, char32_t key) { return entry.first < key; });
        return it != FromOthers.end() && it->first == c ? it->second : -1;
    }
};

// Asks iconv what each of the 256 bytes is, and inverts that.
TCodePageTable BuildTable(TCodePage codePage)
{
    const iconv_t converter = iconv_open("UTF-32LE", CodePageName(codePage));
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw EConvertError(
            std::string("The code page ") + CodePageName(codePage) + " is not available on this system (iconv)");
    TCodePageTable table;
    table.FromLatin1.fill(-1);
    for (int byte = 0; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        unsigned char out[8] = {};
        char* inPointer = &in;
        char* outPointer = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh state for each byte
        const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
        if (result == static_cast<std::size_t>(-1) || sizeof out - outLeft != 4) {
            table.ToUnicode[static_cast<std::size_t>(byte)] = Undefined;
            continue;
        }
        const char32_t c = static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8
            | static_cast<char32_t>(out[2]) << 16 | static_cast<char32_t>(out[3]) << 24;
        table.ToUnicode[static_cast<std::size_t>(byte)] = c;
    }
    iconv_close(converter);

    // Inverted from the top down, so that a character two bytes share goes to the lower one.
    for (int byte = 255; byte >= 0; --byte) {
        const char32_t c = table.ToUnicode[static_cast<std::size_t>(byte)];
        if (c == Undefined)
            continue;
        if (c < 256) {
            table.FromLatin1[c] = static_cast<std::int16_t>(byte);
        } else {
            table.FromOthers.emplace_back(c, static_cast<unsigned char>(byte));
        }
    }
    std::sort(table.FromOthers.begin(), table.FromOthers.end());
    // A character the page lacks prints as its plain look-alike rather than as '?'.
    for (const TBestFit& fit : BestFitChars()) {
        if (table.Find(fit.Char) >= 0)
            continue;
        const auto byte = static_cast<unsigned char>(fit.Substitute);
        if (fit.Char < 256)
            table.FromLatin1[fit.Char] = byte;
        else
            table.FromOthers.emplace_back(fit.Char, byte);
    }
    std::sort(table.FromOthers.begin(), table.FromOthers.end());
    table.FromOthers.erase(std::unique(table.FromOthers.begin(), table.FromOthers.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }),
        table.FromOthers.end());
    table.AsciiAsIs = true;
    for (int c = 0; c < 0x80; ++c)
        table.AsciiAsIs = table.AsciiAsIs && table.FromLatin1[static_cast<std::size_t>(c)] == c;
    return table;
}

// The length of the run of ASCII at the start of `text`, looked at eight bytes at a time.
std::size_t AsciiRun(std::string_view text)
{
    std::size_t n = 0;
    for (std::uint64_t eight; n + 8 <= text.size(); n += 8) {
        std::memcpy(&eight, text.data() + n, 8);
        if (eight & 0x8080808080808080)
            break;
    }
    while (n < text.size() && static_cast<unsigned char>(text[n]) < 0x80)
        ++n;
    return n;
}

// Each page is built on its first use only (and once, also across threads).
const TCodePageTable& Table(TCodePage codePage)
{
    switch (codePage) {
    case TCodePage::CP850: {
        static const TCodePageTable table = BuildTable(TCodePage::CP850);
        return table;
    }
    case TCodePage::CP1252: {
        static const TCodePageTable table = BuildTable(TCodePage::CP1252);
        return table;
    }
    case TCodePage::CP437: break;
    }
    static const TCodePageTable table = BuildTable(TCodePage::CP437);
    return table;
}

}  // namespace

const std::vector<TBestFit>& BestFitChars()
{
    static const std::vector<TBestFit> fits = {
        {U'\u2010', '-'}, {U'\u2013', '-'}, {U'\u2014', '-'}, {U'\u2212', '-'},  // hyphen, dashes, minus
        {U'\u201C', '"'}, {U'\u201D', '"'}, {U'\u201E', '"'},                    // double quotes
        {U'\u2018', '\''}, {U'\u2019', '\''}, {U'\u201A', '\''},                 // single quotes
        {U'\u2026', '.'}, {U'\u00A9', 'c'}, {U'\u00AE', 'r'}, {U'\u2022', '*'}, {U'\u00A0', ' '},  // non-breaking space
    };
    return fits;
}

const char* CodePageName(TCodePage codePage)
{
    switch (codePage) {
    case TCodePage::CP850: return "CP850";
    case TCodePage::CP1252: return "CP1252";
    case TCodePage::CP437: break;
    }
    return "CP437";
}

void AppendEncodedToCodePage(std::string& out, std::string_view utf8, TCodePage codePage)
{
    const TCodePageTable& table = Table(codePage);
    // Each character, one byte or more, gives one byte: the text's size bounds what is added,
    // which is then written in place.
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    char* to = out.data() + start;
    for (std::size_t i = 0; i < utf8.size();) {
        if (table.AsciiAsIs) {
            const std::size_t run = AsciiRun(utf8.substr(i));
            std::memcpy(to, utf8.data() + i, run);
            to += run;
            i += run;
            if (i == utf8.size())
                break;
        }
        const auto byte = static_cast<unsigned char>(utf8[i]);
        int encoded = -1;
        if (byte < 0x80) {
            encoded = table.FromLatin1[byte];
            ++i;
        } else if (const char32_t c = ReadUtf8(utf8, i); c != Undefined) {
            encoded = table.Find(c);
        }
        *to++ = encoded < 0 ? Missing : static_cast<char>(encoded);
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string EncodeToCodePage(std::string_view utf8, TCodePage codePage)
{
    std::string out;
    AppendEncodedToCodePage(out, utf8, codePage);
    return out;
}

bool CodePageKeepsAscii(TCodePage codePage)
{
    return Table(codePage).AsciiAsIs;
}

char EncodeCharToCodePage(char32_t codePoint, TCodePage codePage)
{
    const int encoded = codePoint == Undefined ? -1 : Table(codePage).Find(codePoint);
    return encoded < 0 ? Missing : static_cast<char>(encoded);
}

bool CodePageHasChar(char32_t codePoint, TCodePage codePage)
{
    if (codePoint == Undefined)
        return false;
    const TCodePageTable& table = Table(codePage);
    const int byte = table.Find(codePoint);
    return byte >= 0 && table.ToUnicode[static_cast<std::size_t>(byte)] == codePoint;  // not a best fit
}

char32_t DecodeCharFromCodePage(unsigned char byte, TCodePage codePage)
{
    return Table(codePage).ToUnicode[byte];
}

std::u32string DecodeFromCodePage(std::string_view bytes, TCodePage codePage)
{
    const TCodePageTable& table = Table(codePage);
    std::u32string out;
    out.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = table.ToUnicode[static_cast<unsigned char>(bytes[i])];
    return out;
}
