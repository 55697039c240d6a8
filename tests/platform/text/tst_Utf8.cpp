/*
 * Pins the UTF-8 helpers, which count, cut, pad and convert text by code point instead of by byte.
 * One rule links them: a byte that is not part of a valid sequence counts as a character of its
 * own, so counting, cutting and decoding agree on damaged text. The last test covers the ASCII
 * scans, comparing them with plain loops over short buffers whose surroundings would change the
 * answer if they were read.
 */
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

TEST(Utf8, CharCountCountsCodePointsAndEachBadByte)
{
    struct TCase {
        const char* Name;
        std::string_view Text;
        std::size_t Count;
    };
    // A broken sequence is not counted as one unit: the two bytes left of a cut-off euro sign
    // count 2. The stray byte's literal is split because b is a hex digit and would join the
    // escape, and the text with a nul needs its length given, since a plain literal would end
    // there.
    for (const TCase& c :
        {TCase{"empty", "", 0}, TCase{"ascii", "abc", 3}, TCase{"two-byte", "Año", 3}, TCase{"box drawing", "─│┌", 3},
            TCase{"euro", "€", 1}, TCase{"four-byte", "😀", 1}, TCase{"lone high byte", "\xFF", 1},
            TCase{"stray continuation",
                "a\x80"
                "b",
                3},
            TCase{"truncated sequence", "\xE2\x82", 2}, TCase{"overlong slash", "\xC0\xAF", 2},
            TCase{"surrogate", "\xED\xA0\x80", 3}, TCase{"above U+10FFFF", "\xF4\x90\x80\x80", 4},
            TCase{"embedded nul", std::string_view("a\0b", 3), 3}}) {
        EXPECT_EQ(CharCount(c.Text), c.Count) << c.Name;
        // Decoding must yield one element for each character counted, bad bytes included.
        EXPECT_EQ(DecodeUtf8(c.Text).size(), c.Count) << c.Name;
    }
}

TEST(Utf8, CutsAreViewsOnCharacterBoundaries)
{
    // Five characters in eight bytes: ñ takes two and ─ three, so a cut made by bytes would split
    // a character. Positions start at 0, which makes CharMid(text, 1, 3) begin at ñ.
    const std::string text = "Año─x";
    EXPECT_EQ(CharLeft(text, 2), "Añ");
    EXPECT_EQ(CharMid(text, 1, 3), "ño─");
    EXPECT_EQ(CharRight(text, 2), "─x");
    EXPECT_EQ(CharLeft(text, 10), text);
    EXPECT_EQ(CharRight(text, 10), text);
    EXPECT_EQ(CharMid(text, 10, 2), "");
    EXPECT_EQ(CharLeft(text, 0), "");
    // Parts of the argument, not copies.
    EXPECT_EQ(CharMid(text, 1, 3).data(), text.data() + 1);
    // The last two characters, ─ and x, take 3 + 1 bytes.
    EXPECT_EQ(CharRight(text, 2).data(), text.data() + text.size() - 4);
    // A bad byte is a character of its own here too.
    EXPECT_EQ(CharLeft("\xFF"
                       "ab",
                  2),
        "\xFF"
        "a");

    std::string cut = "Año─x";
    TruncateChars(cut, 3);
    EXPECT_EQ(cut, "Año");
    TruncateChars(cut, 9);
    EXPECT_EQ(cut, "Año");
}

TEST(Utf8, PaddingCountsCharacters)
{
    EXPECT_EQ(PadRight("Año", 5), "Año  ");
    EXPECT_EQ(PadLeft("Año", 5, '*'), "**Año");
    EXPECT_EQ(PadRight("ab", 4, U'─'), "ab──");
    // Three blanks cannot be shared evenly, so the odd one goes to the right.
    EXPECT_EQ(CenterIn("ab", 5), " ab  ");
    EXPECT_EQ(CenterIn("Año", 7), "  Año  ");
    // Wider texts are not cut.
    EXPECT_EQ(PadRight("abcdef", 3), "abcdef");
    EXPECT_EQ(PadLeft("abcdef", 3), "abcdef");
    EXPECT_EQ(CenterIn("abcdef", 3), "abcdef");
}

TEST(Utf8, DecodeAndEncode)
{
    EXPECT_EQ(DecodeUtf8("Añ─😀"), std::u32string(U"Añ─😀"));
    // Decoding loses which bad byte was there: it becomes U+FFFD, so encoding the result does not
    // restore the original text.
    EXPECT_EQ(DecodeUtf8("a\xFF"), std::u32string(U"a\uFFFD"));
    EXPECT_EQ(EncodeUtf8(U"Añ─😀"), "Añ─😀");
    EXPECT_EQ(EncodeUtf8(char32_t{0x20AC}), "€");
    // Values above U+10FFFF and surrogates have no valid UTF-8 form; the three bytes expected are
    // those of U+FFFD.
    EXPECT_EQ(EncodeUtf8(char32_t{0x110000}), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(char32_t{0xD800}), "\xEF\xBF\xBD");
    // Every scalar value goes through and back.
    for (char32_t c = 0; c < 0x110000; c += (c < 0x3000 ? 1 : 97)) {
        // Surrogates are encoded as U+FFFD and so could not read back as themselves.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::string encoded = EncodeUtf8(c);
        std::size_t at = 0;
        ASSERT_EQ(ReadUtf8(encoded, at), c);
        // The position must land exactly behind the sequence, or a loop over a longer text would
        // lose its place.
        ASSERT_EQ(at, encoded.size());
    }
}

TEST(Utf8, CaseAndTrim)
{
    EXPECT_EQ(UpperCase("año total"), "AÑO TOTAL");
    // Ÿ is U+0178 and ÿ is U+00FF, so the pair cannot be converted by a fixed offset within one
    // block.
    EXPECT_EQ(LowerCase("ÀB Ÿ"), "àb ÿ");
    EXPECT_EQ(UpperCase("plain"), "PLAIN");
    EXPECT_TRUE(SameText("Año", "AÑO"));
    EXPECT_TRUE(SameText("Total", "tOTAL"));
    EXPECT_FALSE(SameText("a", "ab"));
    // Case is ignored but accents are not.
    EXPECT_FALSE(SameText("año", "ano"));
    EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
    EXPECT_EQ(TrimLeft("  x "), "x ");
    EXPECT_EQ(TrimRight("  x "), "  x");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(" Año "), "Año");  // non-ASCII bytes are never blanks
}

}  // namespace

// The scans read several bytes at a time: every length, with one byte of each kind at
// every place, and bytes of the other kind just outside the text, answer as a byte-wise look.
TEST(Utf8, AsciiScansSeeEveryByteOfTheTextAndNoneBeyondIt)
{
    // Values on both sides of each limit: 0x1F and 0x20, 0x7E and 0x7F, 0x7F and 0x80.
    const unsigned char kinds[] = {0x00, 0x09, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xC3, 0xFF};
    // An 'a' beyond the end would lengthen the printable run, and 0x80 there would make an ASCII
    // text look non-ASCII.
    for (const unsigned char around : {static_cast<unsigned char>('a'), static_cast<unsigned char>(0x80)}) {
        for (std::size_t length = 0; length <= 70; ++length) {
            for (const unsigned char kind : kinds) {
                for (std::size_t at = 0; at <= length; ++at) {  // at == length: none of the kind
                    // Twenty bytes of the surrounding kind stay on each side once the middle is
                    // filled with 'x', so a scan that strays a little still reads inside the
                    // buffer and shows up as a wrong answer.
                    std::string buffer(length + 40, static_cast<char>(around));
                    std::string_view text(buffer.data() + 20, length);
                    std::fill(buffer.begin() + 20, buffer.begin() + 20 + static_cast<std::ptrdiff_t>(length), 'x');
                    if (at < length)
                        buffer[20 + at] = static_cast<char>(kind);
                    std::size_t run = 0;
                    while (run < length && text[run] >= 0x20 && text[run] < 0x7F)
                        ++run;
                    // Control bytes and 0x7F end the printable run but are still ASCII, so the two
                    // scans can differ: 0x7F at place 5 gives a run of 5 and true here.
                    const bool ascii = std::none_of(
                        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
                    EXPECT_EQ(PrintableAsciiRun(text), run)
                        << "length " << length << ", byte " << int(kind) << " at " << at;
                    EXPECT_EQ(IsAscii(text), ascii) << "length " << length << ", byte " << int(kind) << " at " << at;
                }
            }
        }
    }
}
