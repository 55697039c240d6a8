// The bytes of one Fast-mode page, checked byte for byte.
#include "fast/TFastPageStream.h"

#include "engine/PageGeometry.h"
#include "engine/QmPrint.h"
#include "engine/TPage.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// "27 64 x3 32" -> bytes; "xN B" repeats byte B N times.
std::string D(const std::string& text)
{
    std::istringstream in(text);
    std::string out, piece;
    while (in >> piece) {
        if (piece[0] == 'x') {
            int n = std::stoi(piece.substr(1));
            in >> piece;
            out.append(static_cast<std::size_t>(n), static_cast<char>(std::stoi(piece)));
        } else {
            out.push_back(static_cast<char>(std::stoi(piece)));
        }
    }
    return out;
}

std::string Show(const std::string& bytes)
{
    std::string out;
    for (unsigned char b : bytes)
        out += std::to_string(b) + ' ';
    return out;
}

#define EXPECT_BYTES(expected, actual) EXPECT_EQ(Show(expected), Show(actual))

// One page and the format a job would give the stream, written directly: the settings a
// printer would copy into a job, and its writing calls on the page.
class TStreamDocument {
public:
    TFastFormat Format;
    TPage Page;

    void SetModel(TPrinterModel model) { Format.Sequences = ModelSequences(model); }
    // As on a printer in Fast mode, a change of paper sets the lines per page again.
    void SetPageSize(TPageSize size)
    {
        if (size != Format.PageSize) {
            Format.PageSize = size;
            Format.Lines = LinesPerPageFor(pmFast, Format.PageSize, Format.PageLength, 0);
        }
    }
    void SetPageLength(std::uint8_t length)
    {
        if (length != Format.PageLength) {
            Format.PageLength = length;
            Format.Lines = LinesPerPageFor(pmFast, Format.PageSize, Format.PageLength, 0);
        }
    }
    void SetLinesPerPage(std::uint8_t lines) { Format.Lines = lines; }
    void SetFastFont(TFastFont font) { Format.FastFont = font; }
    void SetPageContinuousJump(std::uint8_t lines) { Format.PageContinuousJump = lines; }
    void SetFastCodePage(TCodePage codePage) { Format.CodePage = codePage; }
    void SetTransliterate(bool value) { Format.Transliterate = value; }

    void StartDoc() { Page = TPage{}; }
    void Write(std::uint8_t col, std::uint8_t line, const std::string& text, TFastFont font)
    {
        Page.AddItem(col, line, font, text);
    }
    void HorizLine(std::uint8_t colFrom, std::uint8_t colTo, std::uint8_t line, TLineType type)
    {
        Page.HorizLines.push_back({colFrom, colTo, line, type});
        Page.LastLine = std::max(Page.LastLine, line);
    }
    void VerticalLine(std::uint8_t col, std::uint8_t lineFrom, std::uint8_t lineTo, TLineType type)
    {
        Page.VertLines.push_back({col, lineFrom, lineTo, type});
        Page.LastLine = std::max(Page.LastLine, lineTo);
    }
    void Box(std::uint8_t col1, std::uint8_t line1, std::uint8_t col2, std::uint8_t line2, TLineType type)
    {
        VerticalLine(col1, line1, line2, type);
        VerticalLine(col2, line1, line2, type);
        HorizLine(col1, col2, line1, type);
        HorizLine(col1, col2, line2, type);
    }
};

class FastPageStream : public ::testing::Test {
protected:
    FastPageStream()
    {
        printer.SetModel(Epson_FX);
        printer.SetPageSize(pzLetter);
        printer.SetLinesPerPage(62);
        printer.StartDoc();
    }

    std::string Page()
    {
        TFastPageStream stream(printer.Format);
        std::string out;
        stream.WritePage(printer.Page, out);
        return out;
    }

    // The bytes of the lines only (between the page start and the page end).
    std::string Body(const std::string& page)
    {
        const std::string start = D("27 64 27 67 66 27 70 27 53 18 27 45 0");
        EXPECT_EQ(page.substr(0, start.size()), start);
        EXPECT_EQ(page.back(), '\f');
        return page.substr(start.size(), page.size() - start.size() - 1);
    }

    // The line buffer line `line` of the current page, as code points of code page 437.
    std::string Rules(int line)
    {
        std::string buffer;
        TFastPageStream::BuildRuleLine(printer.Page, line, buffer);
        return buffer;
    }

    TStreamDocument printer;
};

TEST_F(FastPageStream, WorkedExampleByteForByte)
{
    printer.Write(5, 3, "Total", {TFontType::Bold});
    printer.Write(20, 3, "12.50", {});
    const std::string expected = D("27 64 27 67 66"           // init, page length 66
                                   " 27 70 27 53 18 27 45 0"  // base attributes
                                   " 13 10 13 10"             // lines 1 and 2
                                   " x4 32 27 70 27 53 27 69 18 27 45 0 84 111 116 97 108"
                                   " x10 32 27 70 27 53 18 27 45 0 49 50 46 53 48 32 13 10"
                                   " 12");
    EXPECT_BYTES(expected, Page());
}

TEST_F(FastPageStream, ContinuousPaperAnnouncesEightyFourLinesAndEndsWithEmptyLines)
{
    printer.SetPageSize(pzContinuous);
    printer.Write(1, 1, "A", {});
    EXPECT_BYTES(D("27 64 27 67 84 27 70 27 53 18 27 45 0 65 32 13 10 13 10 13 10 13 10 13 10 13 10"), Page());

    printer.SetPageContinuousJump(2);
    printer.SetPageLength(70);  // a given length: announced, and the page ends with a form feed
    EXPECT_BYTES(D("27 64 27 67 70 27 70 27 53 18 27 45 0 65 32 13 10 12"), Page());
    printer.SetPageLength(0);
    EXPECT_BYTES(D("27 64 27 67 84 27 70 27 53 18 27 45 0 65 32 13 10 13 10 13 10"), Page());
}

TEST(FastPageLength, TableByPaperSize)
{
    const int expected[40] = {84, 84, 66, 84, 70, 66, 102, 66, 51, 63, 99, 70, 50, 84, 61, 78, 61, 84, 102, 66, 53, 57,
        62, 66, 69, 52, 54, 108, 77, 38, 54, 83, 59, 30, 54, 45, 39, 66, 72, 78};
    for (int size = 0; size < 40; ++size)
        EXPECT_EQ(FastPageLengthLines(static_cast<TPageSize>(size), 0), expected[size]) << PageSizeNames()[size];
    EXPECT_EQ(FastPageLengthLines(pzContinuous, 12), 12);
    EXPECT_EQ(FastPageLengthLines(pzA4, 12), 70);  // a length is only taken for continuous paper
}

TEST_F(FastPageStream, EmptyPageSendsOnlyStartAndEnd)
{
    EXPECT_BYTES(D("27 64 27 67 66 27 70 27 53 18 27 45 0 12"), Page());
}

TEST_F(FastPageStream, TheLastUsableLinePrintsAndLinesBeyondAreCut)
{
    printer.Write(1, 62, "last", {});
    printer.Write(1, 70, "beyond", {});
    const std::string body = Body(Page());
    std::string expected;
    for (int i = 1; i < 62; ++i)
        expected += "\r\n";
    expected += "last \r\n";
    EXPECT_BYTES(expected, body);
}

TEST_F(FastPageStream, PageWhoseHighestLineIs255PrintsItsLines)
{
    printer.SetPageSize(pzLetter);
    printer.SetLinesPerPage(255);
    printer.Write(1, 255, "z", {});
    const std::string body = Body(Page());
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 255);
    EXPECT_EQ(body.substr(body.size() - 4), "z \r\n");
}

TEST_F(FastPageStream, ColumnZeroPrintsAtTheFirstColumnAndLineZeroNever)
{
    printer.Write(0, 1, "A", {});
    printer.Write(0, 0, "hidden", {});
    EXPECT_BYTES(D("65 13 10"), Body(Page()));
}

TEST_F(FastPageStream, OverlappingItemFollowsThePreviousText)
{
    printer.Write(1, 1, "abcdef", {});
    printer.Write(3, 1, "XY", {});
    EXPECT_BYTES(std::string("abcdefXY\r\n"), Body(Page()));
}

TEST_F(FastPageStream, CompressedItemStepsBackAndMovesOnInNormalPitch)
{
    printer.Write(5, 1, "0123456789", {TFontType::Compress});
    const std::string expected = D("x4 32 27 70 27 53 15 27 45 0"  // compressed on
                                   " 48 49 50 51 52 53 54 55 56 57 x10 8"
                                   " 27 70 27 53 18 27 45 0 x7 32"  // columns 5 to 11 in normal pitch
                                   " x4 32 13 10");
    EXPECT_BYTES(expected, Body(Page()));
}

TEST_F(FastPageStream, CompressedBaseFontNeedsNoBackspaces)
{
    printer.SetFastFont({TFontType::Compress});
    printer.Write(1, 1, "ab", {TFontType::Compress});
    EXPECT_BYTES(D("27 64 27 67 66 27 70 27 53 15 27 45 0 97 98 32 13 10 12"), Page());
}

TEST_F(FastPageStream, DoubleWideTakesTwoColumnsACharacterAndEndsWithItsText)
{
    struct Case {
        const char* name;
        TFastFont wide;  // the attributes of "AB" at column 1
        int nextCol;     // of "c", normal
        const char* bytes;
    };
    const char* const on = "27 70 27 53 27 87 1 27 45 0";
    const char* const off = " 65 66 27 70 27 53 27 87 0 18 27 45 0";
    const Case cases[] = {
        // "AB" covers columns 1 to 4: one blank at normal width, then "c" at column 6.
        {"next item at its own column", {TFontType::DobleWide}, 6, " 32 99 32"},
        // Nothing is sent for the gap; "c" follows the wide text.
        {"next item inside the wide span", {TFontType::DobleWide}, 3, " 99"},
        // The printer prints double wide: no step back as for compressed text.
        {"double wide and compressed", {TFontType::DobleWide, TFontType::Compress}, 6, " 32 99 32"},
    };
    for (const Case& c : cases) {
        printer.StartDoc();
        printer.Write(1, 1, "AB", c.wide);
        printer.Write(static_cast<std::uint8_t>(c.nextCol), 1, "c", {});
        EXPECT_BYTES(D(std::string(on) + off + c.bytes + " 13 10"), Body(Page())) << c.name;
    }

    // Double width as the base font keeps one column a character, as every other base font.
    printer.SetFastFont({TFontType::DobleWide});
    printer.StartDoc();
    printer.Write(1, 1, "AB", {TFontType::DobleWide});
    printer.Write(4, 1, "c", {TFontType::DobleWide});
    EXPECT_BYTES(D("27 64 27 67 66 27 70 27 53 27 87 1 27 45 0 65 66 32 99 32 13 10 12"), Page());
}

// Positions are counted at full width: a long item neither wraps its own counts nor makes the
// rest of the line buffer go out a second time.
TEST_F(FastPageStream, ItemsLongerThan255CharactersKeepTheirFullLength)
{
    struct Case {
        std::size_t length;
        std::size_t blanks;  // in normal pitch after a compressed item at column 1
    };
    for (const Case& c : {Case{256, 154}, Case{300, 181}}) {
        printer.StartDoc();
        printer.HorizLine(1, 20, 1, ltSingle);  // under the text: never sent again
        printer.Write(1, 1, std::string(c.length, '0'), {TFontType::Compress});
        const std::string expected = D("27 70 27 53 15 27 45 0") + std::string(c.length, '0')
            + std::string(c.length, '\b') + D("27 70 27 53 18 27 45 0") + std::string(c.blanks, ' ') + "\r\n";
        EXPECT_BYTES(expected, Body(Page())) << c.length;
    }

    printer.StartDoc();
    printer.HorizLine(1, 20, 1, ltSingle);
    printer.Write(1, 1, std::string(300, 'a'), {});
    printer.Write(200, 1, "X", {});  // inside the long text: follows it
    EXPECT_BYTES(std::string(300, 'a') + "X\r\n", Body(Page()));
}

TEST_F(FastPageStream, LinesThatFillTheFormEndWithoutAFormFeed)
{
    struct Case {
        const char* name;
        TPageSize size;
        std::uint8_t pageLength;
        int line;  // of the only item, the page's last
        const char* end;
    };
    const Case cases[] = {
        {"Letter, 66 lines", pzLetter, 0, 66, "\r\n"},
        {"Letter, 65 lines", pzLetter, 0, 65, "\r\n\f"},
        {"continuous of 10, 10 lines", pzContinuous, 10, 10, "\r\n"},
        {"continuous of 10, 9 lines", pzContinuous, 10, 9, "\r\n\f"},
        // Continuous paper without a length ends with its empty lines as ever.
        {"continuous, 84 lines", pzContinuous, 0, 84, "\r\n\r\n\r\n\r\n\r\n\r\n"},
    };
    for (const Case& c : cases) {
        printer.SetPageSize(c.size);
        printer.SetPageLength(c.pageLength);
        printer.SetLinesPerPage(255);
        printer.StartDoc();
        printer.Write(1, static_cast<std::uint8_t>(c.line), "z", {});
        const std::string page = Page();
        const int emptyLines = c.size == pzContinuous && !c.pageLength ? 5 : 0;
        EXPECT_EQ(std::count(page.begin(), page.end(), '\r'), c.line + emptyLines) << c.name;
        EXPECT_EQ(Show(page.substr(page.size() - std::string(c.end).size())), Show(c.end)) << c.name;
    }
}

TEST_F(FastPageStream, AttributeChangesInTheirOrder)
{
    struct Case {
        const char* name;
        TFastFont font;
        const char* bytes;
        const char* back;  // to the base font for the blank after the item
    };
    const char* const base = "27 70 27 53 18 27 45 0";
    const Case cases[] = {
        {"bold, italic, underline", {TFontType::Bold, TFontType::Italic, TFontType::Underline},
            "27 70 27 53 27 69 27 52 18 27 45 1", base},
        // Double width ends right after its text, keeping the item's other attributes;
        // nothing else ends it, so ESC W 0 follows the normal sequence.
        {"bold double wide", {TFontType::DobleWide, TFontType::Bold}, "27 70 27 53 27 69 27 87 1 27 45 0",
            "27 70 27 53 27 87 0 27 69 18 27 45 0 27 70 27 53 18 27 45 0"},
        {"underline", {TFontType::Underline}, "27 70 27 53 18 27 45 1", base},
    };
    for (const Case& c : cases) {
        printer.StartDoc();
        printer.Write(1, 1, "x", c.font);
        EXPECT_BYTES(D(std::string(c.bytes) + " 120 " + c.back + " 32 13 10"), Body(Page())) << c.name;
    }
}

TEST_F(FastPageStream, BlanksKeepTheAttributesButRulesSwitchBackToTheBaseFont)
{
    printer.Write(1, 1, "B", {TFontType::Bold});
    printer.VerticalLine(3, 1, 1, ltSingle);
    printer.Write(5, 1, "C", {TFontType::Bold});
    // after B: a blank (still bold), then the rule character in the base font
    EXPECT_BYTES(D("27 70 27 53 27 69 18 27 45 0 66 32 27 70 27 53 18 27 45 0 179 32"
                   " 27 70 27 53 27 69 18 27 45 0 67 27 70 27 53 18 27 45 0 32 13 10"),
        Body(Page()));
}

TEST_F(FastPageStream, TransliteratesItemTextsButNotRules)
{
    printer.HorizLine(1, 3, 1, ltSingle);
    printer.Write(5, 1, "Año", {});
    EXPECT_BYTES(D("196 196 196 32 65 164 111 32 13 10"), Body(Page()));

    printer.SetFastCodePage(TCodePage::CP850);
    EXPECT_BYTES(D("196 196 196 32 65 164 111 32 13 10"), Body(Page()));

    printer.SetTransliterate(false);  // the host's 8-bit page
    EXPECT_BYTES(D("196 196 196 32 65 241 111 32 13 10"), Body(Page()));
}

TEST_F(FastPageStream, CharacterTheCodePageLacksIsOneQuestionMark)
{
    printer.Write(1, 1, "a€Жb", {});
    printer.Write(6, 1, "c", {});  // still at column 6: every character took one column
    EXPECT_BYTES(std::string("a??b c \r\n"), Body(Page()));
}

// The box-drawing characters of code page 437 by their code.
std::string Cp437(std::initializer_list<int> codes)
{
    std::string s;
    for (int c : codes)
        s.push_back(static_cast<char>(c));
    return s;
}

TEST_F(FastPageStream, RuleMeetingAVerticalTopGivesACorner)
{
    printer.HorizLine(3, 10, 2, ltSingle);
    printer.VerticalLine(3, 2, 6, ltSingle);
    EXPECT_EQ(Rules(2), Cp437({32, 32, 218, 196, 196, 196, 196, 196, 196, 196}));
    for (int line = 3; line <= 6; ++line)
        EXPECT_EQ(Rules(line), Cp437({32, 32, 179})) << line;
}

TEST_F(FastPageStream, DoubleBox)
{
    printer.Box(1, 1, 10, 4, ltDouble);
    EXPECT_EQ(Rules(1), Cp437({201, 205, 205, 205, 205, 205, 205, 205, 205, 187}));
    EXPECT_EQ(Rules(2), Cp437({186, 32, 32, 32, 32, 32, 32, 32, 32, 186}));
    EXPECT_EQ(Rules(3), Rules(2));
    EXPECT_EQ(Rules(4), Cp437({200, 205, 205, 205, 205, 205, 205, 205, 205, 188}));
}

TEST_F(FastPageStream, JunctionsWhereRulesMeet)
{
    struct Case {
        const char* name;
        TLineType horiz, vert;
        int from, to;  // the vertical rule's lines; the horizontal one is on line 2
        int code;      // what column 3 of line 2 becomes
    };
    const Case cases[] = {
        {"single cross", ltSingle, ltSingle, 1, 3, 197},
        {"single tee down", ltSingle, ltSingle, 2, 3, 194},
        {"single tee up", ltSingle, ltSingle, 1, 2, 193},
        {"double cross", ltDouble, ltDouble, 1, 3, 206},
        {"double horizontal, single vertical", ltDouble, ltSingle, 1, 3, 216},
        {"single horizontal, double vertical", ltSingle, ltDouble, 1, 3, 215},
        {"double tee down, single vertical", ltDouble, ltSingle, 2, 3, 209},
        {"single tee up, double vertical", ltSingle, ltDouble, 1, 2, 208},
    };
    for (const Case& c : cases) {
        printer.StartDoc();
        printer.HorizLine(1, 5, 2, c.horiz);
        printer.VerticalLine(3, static_cast<std::uint8_t>(c.from), static_cast<std::uint8_t>(c.to), c.vert);
        EXPECT_EQ(static_cast<unsigned char>(Rules(2)[2]), c.code) << c.name;
    }
    // Ends of a rule: only the side that meets a stroke joins.
    printer.StartDoc();
    printer.HorizLine(1, 3, 2, ltSingle);
    printer.VerticalLine(3, 1, 3, ltSingle);
    EXPECT_EQ(static_cast<unsigned char>(Rules(2)[2]), 180);  // ┤
    printer.StartDoc();
    printer.HorizLine(3, 6, 2, ltDouble);
    printer.VerticalLine(3, 1, 3, ltDouble);
    EXPECT_EQ(static_cast<unsigned char>(Rules(2)[2]), 204);  // ╠
    // A later vertical rule sees the earlier one as its neighbour: a stroke, not a rule.
    printer.StartDoc();
    printer.VerticalLine(2, 1, 3, ltSingle);
    printer.VerticalLine(3, 1, 3, ltSingle);
    EXPECT_EQ(Rules(2), Cp437({32, 179, 179}));
}

// A line sent after the one above it draws the same rules as the line sent alone: pages of
// rules of every kind that begin, end and cross anywhere, with items that reach past them.
TEST_F(FastPageStream, EachLineDrawsItsOwnRulesWhateverTheLineBefore)
{
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    printer.SetLinesPerPage(255);
    for (int page = 0; page < 200; ++page) {
        printer.StartDoc();
        const unsigned rules = next(8);
        for (unsigned r = 0; r < rules; ++r) {
            const auto type = next(2) ? ltDouble : ltSingle;
            const auto a = static_cast<std::uint8_t>(next(page % 4 == 0 ? 256 : 30));
            const auto b = static_cast<std::uint8_t>(next(page % 4 == 0 ? 256 : 30));
            const auto col = static_cast<std::uint8_t>(next(40));
            switch (next(3)) {
            case 0: printer.HorizLine(col, static_cast<std::uint8_t>(col + next(30)), a, type); break;
            case 1: printer.VerticalLine(col, a, b, type); break;
            default:
                printer.Box(col, std::min(a, b), static_cast<std::uint8_t>(col + 1 + next(30)), std::max(a, b), type);
            }
        }
        for (unsigned i = next(12); i > 0; --i)
            printer.Write(static_cast<std::uint8_t>(next(60)), static_cast<std::uint8_t>(next(32)),
                std::string(next(40), static_cast<char>('a' + next(26))), {});
        TFastPageStream stream(printer.Format);
        std::string out;
        stream.PageStart(printer.Page, out);
        for (int line = 1; line <= stream.LineCount(printer.Page); ++line) {
            std::string sent, alone;
            stream.Line(line, sent);
            TFastPageStream fresh(printer.Format);
            fresh.PageStart(printer.Page, out);
            fresh.Line(line, alone);
            ASSERT_EQ(Show(sent), Show(alone)) << "page " << page << ", line " << line;
        }
    }
}

TEST(ControlSequence, ParsesDecimalBytesAndRefusesAnythingElse)
{
    EXPECT_EQ(ParseControlSequence("27 45 01"), D("27 45 1"));
    EXPECT_EQ(ParseControlSequence(""), "");
    EXPECT_EQ(ParseControlSequence("0 255"), D("0 255"));
    for (const char* bad : {"256", "27 x", "-1", "27,45"})
        EXPECT_THROW(ParseControlSequence(bad), EConvertError) << bad;
}

}  // namespace
