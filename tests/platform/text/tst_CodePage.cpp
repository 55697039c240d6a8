/*
 * Checks the conversion between UTF-8 text and the single-byte code pages CP437, CP850 and CP1252,
 * in both directions. Expected results are spelled out as bytes, so they do not depend on how an
 * editor shows them. Encoding tries the page's own character first, then a plain look-alike, then
 * a question mark, and the tests cover these steps separately. Two tests compare the functions
 * with one another instead: whole texts against single characters, and decoding against encoding.
 */
#include "platform/text/CodePage.h"
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

namespace {

// Takes ints because a value such as 0xA4 would be a narrowing error in a braced list of char
// where char is signed.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

TEST(CodePage, OemTextAndBoxDrawing)
{
    // Both OEM pages give ñ and these line characters the same bytes, so one expectation serves
    // for the two.
    const std::string expected = Bytes({0x41, 0xA4, 0x6F, 0x20, 0xC4, 0xB3, 0xDA});
    EXPECT_EQ(EncodeToCodePage("Año ─│┌", TCodePage::CP437), expected);
    EXPECT_EQ(EncodeToCodePage("Año ─│┌", TCodePage::CP850), expected);
    EXPECT_EQ(EncodeToCodePage("┼╔═╗╚╝", TCodePage::CP437), Bytes({0xC5, 0xC9, 0xCD, 0xBB, 0xC8, 0xBC}));
    EXPECT_EQ(EncodeToCodePage("é ß ÿ", TCodePage::CP437), Bytes({0x82, 0x20, 0xE1, 0x20, 0x98}));
    EXPECT_EQ(EncodeToCodePage("Año é€", TCodePage::CP1252), Bytes({0x41, 0xF1, 0x6F, 0x20, 0xE9, 0x80}));
}

// Long runs of ASCII, control bytes, and characters of every width in between, appended
// to text already there: each character comes out as it does alone.
TEST(CodePage, LongTextsEncodeAsTheirCharactersDoAlone)
{
    // The literal is split after \x1B because a hex escape takes every hex digit that follows, and
    // the E would become part of it. The \xE2\x82 further on is a euro sign without its last byte.
    const std::string text = "Total of the month\t\x1B"
                             "E: 1.234,56 \u20AC \u2014 a\u00F1o \u2500\u2502 \U0001F600 "
                             "\xE2\x82 and plain text again, long enough for whole words of it: 0123456789";
    for (const TCodePage page : {TCodePage::CP437, TCodePage::CP850, TCodePage::CP1252}) {
        std::string alone = "head ";
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t start = i;
            // Moves i past one character or one piece of bad input, and the substring between
            // start and i is then encoded by itself.
            ReadUtf8(text, i);
            alone += EncodeToCodePage(text.substr(start, i - start), page);
        }
        std::string appended = "head ";
        AppendEncodedToCodePage(appended, text, page);
        EXPECT_EQ(appended, alone) << CodePageName(page);
    }
}

TEST(CodePage, MissingCharactersAndBadBytesBecomeQuestionMarks)
{
    EXPECT_EQ(EncodeToCodePage("€", TCodePage::CP437), "?");
    EXPECT_EQ(EncodeToCodePage("a€b", TCodePage::CP850), "a?b");
    EXPECT_EQ(EncodeToCodePage("─", TCodePage::CP1252), "?");
    EXPECT_EQ(EncodeToCodePage("😀x", TCodePage::CP437), "?x");
    // A cut-off sequence yields one question mark for each of its bytes, here two.
    EXPECT_EQ(EncodeToCodePage("a\xE2\x82", TCodePage::CP437), "a??");
    // The first mark stands for the invalid byte 0xFF, the second for the valid three-byte
    // character U+FFFD.
    EXPECT_EQ(EncodeToCodePage("\xFF\xEF\xBF\xBD", TCodePage::CP437), "??");
    EXPECT_EQ(EncodeCharToCodePage(U'€', TCodePage::CP437), '?');
    EXPECT_EQ(EncodeCharToCodePage(U'▒', TCodePage::CP437), static_cast<char>(0xB1));
    EXPECT_FALSE(CodePageHasChar(U'€', TCodePage::CP437));
    EXPECT_TRUE(CodePageHasChar(U'€', TCodePage::CP1252));
    // One byte per character, whatever the text.
    const std::string mixed = "Ação ─ €😀 \x80 ok";
    EXPECT_EQ(EncodeToCodePage(mixed, TCodePage::CP437).size(), 14u);
}

// Typographic characters a code page lacks print as their plain look-alikes; one it has
// keeps its own byte.
TEST(CodePage, BestFitStandsInBeforeAQuestionMark)
{
    const std::string text = "‐–—− “”„ ‘’‚ … © ® • \u00A0|";
    // Both OEM pages have a no-break space of their own (255), CP850 also © and ®.
    EXPECT_EQ(EncodeToCodePage(text, TCodePage::CP437), "---- \"\"\" ''' . c r * \xFF|");
    EXPECT_EQ(EncodeToCodePage(text, TCodePage::CP850), "---- \"\"\" ''' . \xB8 \xA9 * \xFF|");
    // CP1252 has the en and em dashes, 0x96 and 0x97, but neither the hyphen U+2010 nor the minus
    // sign U+2212, so those two become '-'.
    EXPECT_EQ(EncodeToCodePage(text, TCodePage::CP1252),
        Bytes({'-', 0x96, 0x97, '-', ' ', 0x93, 0x94, 0x84, ' ', 0x91, 0x92, 0x82, ' ', 0x85, ' ', 0xA9, ' ', 0xAE, ' ',
            0x95, ' ', 0xA0, '|'}));
    EXPECT_FALSE(CodePageHasChar(U'—', TCodePage::CP437));  // printable, but not the page's own
}

TEST(CodePage, AppendReusesTheBuffer)
{
    std::string line = "ab";
    AppendEncodedToCodePage(line, "ñ│", TCodePage::CP437);
    EXPECT_EQ(line, Bytes({'a', 'b', 0xA4, 0xB3}));
}

TEST(CodePage, EveryDefinedByteReadsBack)
{
    for (const TCodePage page : {TCodePage::CP437, TCodePage::CP850, TCodePage::CP1252}) {
        // ASCII, control bytes included, goes out unchanged.
        for (char32_t c = 0; c < 0x80; ++c)
            EXPECT_EQ(EncodeCharToCodePage(c, page), static_cast<char>(c)) << CodePageName(page);
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t c = DecodeCharFromCodePage(static_cast<unsigned char>(byte), page);
            // U+FFFD marks a byte the page leaves undefined; it would encode to a question mark
            // and not to the byte.
            if (c == 0xFFFD)
                continue;
            // This also proves that no two defined bytes of a page decode to the same character,
            // since one of them would then come back as the other.
            EXPECT_EQ(EncodeCharToCodePage(c, page), static_cast<char>(byte)) << CodePageName(page) << " byte " << byte;
        }
    }
}

TEST(CodePage, Decode)
{
    EXPECT_EQ(DecodeFromCodePage(Bytes({0x41, 0xA4, 0xC4, 0xB3, 0xDA, 0x1B}), TCodePage::CP437),
        std::u32string(U"Añ─│┌\x1B"));
    EXPECT_EQ(DecodeCharFromCodePage(0x80, TCodePage::CP1252), U'€');
    EXPECT_EQ(DecodeCharFromCodePage(0x81, TCodePage::CP1252), U'\uFFFD');  // undefined in CP1252
    EXPECT_EQ(DecodeCharFromCodePage(0xD5, TCodePage::CP850), U'ı');
}

}  // namespace
