// The emulator reads streams by the printers' own languages: here it reads back what the
// page stream wrote for every model, and names what it does not understand.
#include "engine/TSpoolerInterface_p.h"
#include "fast/TFastEmulator.h"
#include "fast/TFastPageStream.h"
#include "spooler/TPrintJob_p.h"

#include "engine/QmPrint.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Goes through a print job instead of feeding the printer's pages straight to the stream, so the
// bytes follow the format a job takes from the printer's settings. All pages are appended to one
// string, as the emulator needs them to find the page ends.
std::string Stream(const TQmPrinter& printer)
{
    auto job = TPrintJob::FromSettings(FastJobSettingsOf(printer, "t", 0, printer.PageCount()));
    TFastPageStream stream(job->Format());
    std::string out;
    for (const auto& page : job->Pages)
        stream.WritePage(*page, out);
    return out;
}

TEST(FastEmulator, ReadsTheWorkedExample)
{
    TQmPrinter printer(nullptr);
    printer.SetPageSize(pzLetter);
    printer.SetLinesPerPage(62);
    printer.StartDoc();
    printer.Write(5, 3, "Total", {TFontType::Bold});
    printer.Write(20, 3, "12.50", {});
    const TEmulation e = TFastEmulator(Epson_FX).Run(Stream(printer));
    EXPECT_TRUE(e.Issues.empty());
    ASSERT_EQ(e.Pages.size(), 1u);
    const TEmulatedPage& page = e.Pages[0];
    // The paper's own length, as announced to the printer, not the 62 lines set for printing.
    EXPECT_EQ(page.PageLength, 66);
    EXPECT_EQ(page.EndedBy, "form feed");
    EXPECT_EQ(page.LineCount(), 3);
    // "Total" at column 5 has four blanks before it and ends at column 9; ten more blanks bring
    // "12.50" to column 20. Blanks after the last character are not part of the text.
    EXPECT_EQ(page.Text(3), "    Total          12.50");
    // Line first, then column: the other way round from Write.
    EXPECT_EQ(page.FontAt(3, 5), TFastFont({TFontType::Bold}));
    EXPECT_EQ(page.FontAt(3, 20), TFastFont());

    const std::string text = TFastEmulator::FormatText(e);
    EXPECT_NE(text.find("--- page 1: page length 66 lines, ended by form feed ---"), std::string::npos);
    // Attributes are listed under the line with the columns they cover, here 5 to 9 for the five
    // letters of "Total".
    EXPECT_NE(text.find("  3 |    Total          12.50\n    ^ [5-9 bold]\n"), std::string::npos) << text;
    // The title is free text, so its "<" has to come out escaped for the page to stay valid.
    const std::string html = TFastEmulator::FormatHtml(e, "a<b");
    EXPECT_NE(html.find("<span class=\"bold\">Total</span>"), std::string::npos);
    EXPECT_NE(html.find("<title>a&lt;b</title>"), std::string::npos);
}

// What each model's commands really do with the attributes: the model tables send ESC 6
// for italic on the IBM PC Graphics printer, which selects character set 2 there.
TFastFont Printable(TPrinterModel model, TFastFont requested)
{
    // Italic is expected only where a sequence for it exists and really means italic. The other
    // attributes are passed through unchanged, so a model that lost one of them would fail.
    const bool italic = !ModelSequences(model).Italic.empty() && model != IBM_PC_Graphics;
    if (!italic)
        requested.Exclude(TFontType::Italic);
    return requested;
}

class EveryModel : public ::testing::TestWithParam<int> {};

TEST_P(EveryModel, ReadsBackWhatTheStreamWrote)
{
    const auto model = static_cast<TPrinterModel>(GetParam());
    TQmPrinter printer(nullptr);
    printer.SetModel(model);
    printer.SetPageSize(pzLetter);
    printer.SetLinesPerPage(62);
    printer.StartDoc();
    // Column before line, as Write takes them; the checks below swap them for FontAt.
    struct Item {
        int col, line;
        const char* text;
        TFastFont font;
    };
    const Item items[] = {
        {1, 1, "Plain", {}},
        {10, 2, "Bold", {TFontType::Bold}},
        {3, 3, "Italic", {TFontType::Italic}},
        {4, 4, "Under", {TFontType::Underline}},
        {1, 5, "0123456789", {TFontType::Compress}},
        {20, 5, "next", {}},
        {2, 9, "Año", {TFontType::Bold, TFontType::Underline}},
    };
    for (const Item& i : items)
        printer.Write(static_cast<std::uint8_t>(i.col), static_cast<std::uint8_t>(i.line), i.text, i.font);
    printer.Box(1, 6, 10, 8, ltSingle);
    printer.NewPage();
    printer.Write(1, 1, "second", {});
    printer.Write(8, 1, "WIDE", {TFontType::DobleWide});
    printer.Write(20, 1, "back", {});
    // An invoice's heading: the wide name, a rule and the number at the columns written.
    printer.Write(3, 2, "ACME PRINT SUPPLIES", {TFontType::DobleWide});
    printer.HorizLine(44, 55, 2, ltDouble);
    printer.Write(60, 2, "INVOICE 0001", {TFontType::Bold});

    const TEmulation e = TFastEmulator(model).Run(Stream(printer));
    // Reported one by one with offset and bytes, so a failing model shows which command was not
    // understood instead of just a count.
    for (const TEmulatorIssue& issue : e.Issues)
        ADD_FAILURE() << "offset " << issue.Offset << ": " << issue.Bytes << " " << issue.Description;
    ASSERT_EQ(e.Pages.size(), 2u);
    const TEmulatedPage& p1 = e.Pages[0];
    EXPECT_EQ(p1.PageLength, 66);
    EXPECT_EQ(p1.Text(1), "Plain");
    EXPECT_EQ(p1.Text(2), "         Bold");
    EXPECT_EQ(p1.Text(3), "  Italic");
    EXPECT_EQ(p1.Text(4), "   Under");
    // The ten compressed digits count as ten characters in the text although they print narrower;
    // nine blanks then put "next" at column 20.
    EXPECT_EQ(p1.Text(5), "0123456789         next");
    EXPECT_EQ(p1.Text(6), "┌────────┐");
    EXPECT_EQ(p1.Text(7), "│        │");
    EXPECT_EQ(p1.Text(8), "└────────┘");
    EXPECT_EQ(p1.Text(9), " Año");
    // Looks at the first character of each item, against what the model can print rather than what
    // was asked for.
    for (const Item& i : items)
        EXPECT_EQ(p1.FontAt(i.line, i.col), Printable(model, i.font)) << i.text;
    // The box's corner: rules print in the base font, whatever the items around them use.
    EXPECT_EQ(p1.FontAt(6, 1), TFastFont());
    EXPECT_EQ(p1.EndedBy, "form feed");

    const TEmulatedPage& p2 = e.Pages[1];
    // Double width covers two columns a character and ends with its text: the next item
    // prints at its own column.
    EXPECT_EQ(p2.Text(1), "second W I D E     back");
    // "WIDE" starts at column 8 and covers two columns a letter, up to column 15. Four blanks
    // follow, and "back" stands at 20 in the normal font again.
    EXPECT_EQ(p2.FontAt(1, 1), TFastFont());
    EXPECT_EQ(p2.FontAt(1, 8), TFastFont({TFontType::DobleWide}));
    EXPECT_EQ(p2.FontAt(1, 20), TFastFont());
    // The 19 characters of the name take 38 columns, 3 to 40, shown as each character and a blank.
    // Three blanks lead to the rule at 44.
    std::string wide;
    for (char c : std::string("ACME PRINT SUPPLIES"))
        wide += std::string(1, c) + " ";
    std::string rule;
    // Columns 44 to 55, both ends included, make 12 characters; four blanks then reach the number
    // at column 60.
    for (int i = 0; i < 12; ++i)
        rule += "═";
    EXPECT_EQ(p2.Text(2), "  " + wide + "   " + rule + "    INVOICE 0001");
    EXPECT_EQ(p2.FontAt(2, 3), TFastFont({TFontType::DobleWide}));
    EXPECT_EQ(p2.FontAt(2, 44), TFastFont());
    EXPECT_EQ(p2.FontAt(2, 60), Printable(model, {TFontType::Bold}));
}

// The range stops before PrinterModelCount, so a model added to the tables is tested without a
// change here. The name generator indexes by the same number, which makes a failure show its
// model.
INSTANTIATE_TEST_SUITE_P(Models, EveryModel, ::testing::Range(0, PrinterModelCount),
    [](const auto& model) { return PrinterModelNames()[static_cast<std::size_t>(model.param)]; });

TEST(FastEmulator, CompressedTextLeavesTheHeadAtTheNextNormalColumn)
{
    TQmPrinter printer(nullptr);
    printer.SetPageSize(pzLetter);
    printer.SetLinesPerPage(62);
    printer.StartDoc();
    printer.Write(5, 1, "0123456789", {TFontType::Compress});
    printer.Write(12, 1, "N", {});
    const TEmulation e = TFastEmulator(Epson_FX).Run(Stream(printer));
    const auto& cells = e.Pages.at(0).Lines.at(0);
    // Stays at -1 if no "N" was printed, which then fails the comparison instead of passing by
    // chance.
    double x = -1;
    for (const TEmulatedCell& c : cells)
        if (c.Byte == 'N')
            x = c.Column();
    // Cell positions count from 0 and written columns from 1. The stream steps back over the ten
    // compressed digits and moves on seven normal columns, so from 4 the head reaches 11, where
    // "N" belongs.
    EXPECT_DOUBLE_EQ(x, 11.0);  // column 12
    // The four blanks before the text are cells too, so index 4 is the first compressed digit, at
    // column 5 as written.
    EXPECT_DOUBLE_EQ(cells.at(4).Column(), 4.0);
    EXPECT_TRUE(e.Issues.empty());
}

TEST(FastEmulator, ContinuousPaperStartsAFormAtEveryPageLengthCommand)
{
    TQmPrinter printer(nullptr);
    printer.SetPageSize(pzContinuous);
    printer.SetLinesPerPage(62);
    printer.StartDoc();
    printer.Write(1, 2, "one", {});
    printer.NewPage();
    printer.Write(1, 1, "two", {});
    const TEmulation e = TFastEmulator(Epson_FX).Run(Stream(printer));
    ASSERT_EQ(e.Pages.size(), 2u);
    // Continuous paper without a given length is announced as 84 lines.
    EXPECT_EQ(e.Pages[0].PageLength, 84);
    EXPECT_EQ(e.Pages[0].LineCount(), 2 + 5);  // its lines and the five empty ones
    // Such a page closes with empty lines and no form feed, so only the length command that opens
    // the next page marks its end. The last page has no successor and ends with the data.
    EXPECT_EQ(e.Pages[0].EndedBy, "new page length");
    EXPECT_EQ(e.Pages[1].Text(1), "two");
    EXPECT_EQ(e.Pages[1].EndedBy, "end of data");
}

TEST(FastEmulator, NamesWhatItDoesNotUnderstandWithItsOffset)
{
    // The literal is split because a hex escape takes every hex digit after it: "\x07C" would be
    // read as the single byte 7C. The length given is the number of bytes, 11.
    const TEmulation e = TFastEmulator(Epson_FX).Run(std::string("AB\x1bZ\x07"
                                                                 "C\x1b(s3B",
        11));
    ASSERT_EQ(e.Issues.size(), 3u);
    EXPECT_EQ(e.Issues[0].Offset, 2u);
    EXPECT_EQ(e.Issues[0].Bytes, "27 90");
    EXPECT_EQ(e.Issues[0].Description, "unknown sequence ESC Z");
    EXPECT_EQ(e.Issues[1].Offset, 4u);
    EXPECT_EQ(e.Issues[1].Description, "unknown control byte 7");
    EXPECT_EQ(e.Issues[2].Offset, 6u);  // PCL means nothing to an Epson
    // Only ESC and the parenthesis are dropped as not understood; the reading goes on right after
    // them, so "s3B" prints as ordinary text.
    EXPECT_EQ(e.Pages.at(0).Text(1), "ABCs3B");

    // The same PCL command is understood by a LaserJet; a made-up one is named whole.
    const TEmulation pcl = TFastEmulator(HP_Laserjet).Run(std::string("\x1b(s3BX\x1b(s7Q", 11));
    // The command itself takes no column: "X" is the first character of the line, and it is bold.
    EXPECT_EQ(pcl.Pages.at(0).FontAt(1, 1), TFastFont({TFontType::Bold}));
    ASSERT_EQ(pcl.Issues.size(), 1u);
    EXPECT_EQ(pcl.Issues[0].Offset, 6u);
    // The whole command up to its closing letter is named, and none of it is printed, unlike on
    // the Epson above.
    EXPECT_EQ(pcl.Issues[0].Bytes, "27 40 115 55 81");
}

TEST(FastEmulator, DecodesTextInTheChosenCodePage)
{
    // Byte D5 differs between the two code pages while A4 is the same letter in both, so only the
    // first character may change.
    const std::string bytes("\xd5\xa4 x", 4);
    const TEmulatedPage cp437 = TFastEmulator(Epson_FX, TCodePage::CP437).Run(bytes).Pages.at(0);
    const TEmulatedPage cp850 = TFastEmulator(Epson_FX, TCodePage::CP850).Run(bytes).Pages.at(0);
    EXPECT_EQ(cp437.Text(1), "╒ñ x");
    EXPECT_EQ(cp850.Text(1), "ıñ x");
    // The cells keep the bytes as sent; a character is read in the page's code page.
    EXPECT_EQ(cp437.Lines.at(0).at(0).Byte, 0xd5);
    EXPECT_EQ(cp437.CharAt(1, 1), U'╒');
    EXPECT_EQ(cp850.CharAt(1, 1), U'ı');
    EXPECT_EQ(cp850.CharAt(1, 4), U'x');
    // Before the first column, on the blank between the letters, and past the end of the line: all
    // three give 0, so a blank cannot be told from an empty place this way.
    for (const int col : {0, 3, 5})
        EXPECT_EQ(cp850.CharAt(1, col), 0) << "nothing printed at column " << col;
    EXPECT_EQ(cp850.CharAt(2, 1), 0) << "no line 2";
}

TEST(FastEmulator, FindsModelsByIdentifierOrDisplayName)
{
    EXPECT_EQ(TFastEmulator::ModelByName("HP_Laserjet"), HP_Laserjet);
    EXPECT_EQ(TFastEmulator::ModelByName("epson fx/lx/lq"), Epson_FX);
    // An unknown name gives no model at all, rather than a default one.
    EXPECT_EQ(TFastEmulator::ModelByName("nothing"), std::nullopt);
}

// A document of `pages` pages in every attribute, with an unknown sequence in it.
std::string LongJob(TPrinterModel model, int pages)
{
    TQmPrinter printer(nullptr);
    printer.SetModel(model);
    printer.SetPageSize(pzLetter);
    printer.SetLinesPerPage(62);
    printer.StartDoc();
    for (int p = 1; p <= pages; ++p) {
        if (p > 1)
            printer.NewPage();
        for (int line = 1; line <= 60; line += 3)
            printer.Write(2, static_cast<std::uint8_t>(line),
                "page " + std::to_string(p) + " line " + std::to_string(line), {static_cast<TFontType>(line % 5)});
    }
    // Stands after the last page's end and prints nothing, so it adds an issue but no page: the
    // readers below must still count 40.
    return Stream(printer) + "\x1bZ";
}

TEST(FastEmulatorStream, ReadsInPiecesWhatRunReadsWholeAndHandsPagesOverAsTheyEnd)
{
    for (const TPrinterModel model : {Epson_FX, HP_Laserjet}) {
        const std::string job = LongJob(model, 40);
        const std::string whole = TFastEmulator::FormatText(TFastEmulator(model).Run(job));
        // Single bytes cut every escape sequence apart, 1000 cuts at arbitrary places, and 70000
        // hands over large stretches at once.
        for (const std::size_t piece : {std::size_t(1), std::size_t(1000), std::size_t(70000)}) {
            TFastEmulatorStream stream(model);
            std::string text;
            std::size_t firstPageAt = 0;  // the bytes fed when page 1 came out
            for (std::size_t at = 0; at < job.size(); at += piece) {
                TEmulation out;
                // Taken before Feed, which moves the count on: it is the number of the first page
                // this piece can deliver, and the headings would be wrong if it were read
                // afterwards.
                const std::size_t first = stream.PagesRead() + 1;
                ASSERT_TRUE(stream.Feed(std::string_view(job).substr(at, piece), out));
                // The end goes into the same result as the last piece, so its pages and issues are
                // formatted together, as in the text of the whole job.
                if (at + piece >= job.size()) {
                    ASSERT_TRUE(stream.Finish(out));
                }
                if (!out.Pages.empty() && firstPageAt == 0)
                    firstPageAt = at + piece;
                text += TFastEmulator::FormatText(out, first);
            }
            EXPECT_EQ(text, whole) << "model " << model << ", pieces of " << piece;
            EXPECT_EQ(stream.PagesRead(), 40u);
            // A page comes out a few KB after its end, not at the end of the job.
            EXPECT_LE(firstPageAt, job.size() / 40 + 4096 + piece) << "model " << model << ", pieces of " << piece;
        }
    }
}

TEST(FastEmulatorStream, DataThatNoPageHoldsStopsTheReadingWithAClearError)
{
    // Thirteen bytes with the line end and the form feed. Page 2 starts at offset 13, and 64 KB
    // further on is 65549, the offset in the messages below.
    const std::string pageOne = "first page\r\n\f";
    const struct {
        std::string bytes;
        const char* error;
    } cases[] = {
        {pageOne + std::string(200000, '\0'), "page 2, line 1 (offset 65549): more than 64 KB without a line end"},
        {pageOne + "ab" + std::string(200000, 'x'),
            "page 2, line 1 (offset 65549): more than 64 KB without a line end"},
        {pageOne + std::string(20000, '\n'), "page 2: more than 10000 lines without a page end"},
    };
    for (const auto& c : cases) {
        TFastEmulatorStream stream(Epson_FX);
        TEmulation out;
        bool ok = true;
        // The result is kept across the pieces, so the page that ended early is still in it when a
        // later piece is refused.
        for (std::size_t at = 0; at < c.bytes.size() && ok; at += 4096)
            ok = stream.Feed(std::string_view(c.bytes).substr(at, 4096), out);
        // Finish is only reached if every piece was accepted; otherwise the error from Feed
        // stands.
        ok = ok && stream.Finish(out);
        EXPECT_FALSE(ok);
        EXPECT_NE(out.Error.find(c.error), std::string::npos) << out.Error;
        ASSERT_EQ(out.Pages.size(), 1u);
        EXPECT_EQ(out.Pages[0].Text(1), "first page");
        EXPECT_FALSE(stream.Feed("more", out)) << "nothing is read after the error";
        EXPECT_EQ(TFastEmulator(Epson_FX).Run(c.bytes).Error, out.Error);
    }
}

// Where two long texts part, with a little of each from there, so that a failure is read
// at a glance.
std::string Parting(const std::string& a, const std::string& b)
{
    // Comparing with both ends given copes with texts of different length: if one is the beginning
    // of the other, they part at the end of the shorter.
    const auto at = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    // Starts 80 bytes before the difference, or at 0 where subtracting would wrap around: a
    // difference at byte 200 shows bytes 120 to 279. The start never lies beyond either text, so
    // substr does not throw.
    const std::size_t from = at > 80 ? at - 80 : 0;
    return "at byte " + std::to_string(at) + ":\n" + a.substr(from, 160) + "\n---\n" + b.substr(from, 160);
}

// The text stream against the cell stream formatted piece by piece, the last piece with
// the end, as the tool used to show a job: the same text for every shape of line, in every
// piece size, and the same error where the reading stops.
TEST(FastEmulatorTextStream, ShowsEveryPieceAsTheCellsFormattedWouldShowIt)
{
    // Texts with a zero byte in them are built with an explicit length, 50 and 21 below, since a
    // literal alone would end at that byte. Changing such a text means counting its length again.
    // The adjacent literals keep a letter such as "C" from being read as part of the hex escape
    // before it.
    const struct {
        const char* name;
        TPrinterModel model;
        TCodePage codePage;
        std::string bytes;
    } cases[] = {
        {"plain lines, blank lines, trailing blanks", Epson_FX, TCodePage::CP437,
            "\x1b@\x1b"
            "C\x03"
            "ab\r\n\r\ncd   \r\nlast line, then page length\r\nnext page\r\n\f"},
        {"line feeds alone leave the head where it was", Epson_FX, TCodePage::CP437, "abc\ndef\n  g\r\nh\f"},
        {"a carriage return and a backspace overprint", Epson_FX, TCodePage::CP437,
            "abc\rxyz\r\nabc\r  Z\r\nab\b_\b\b\b\b__\r\n"},
        {"attributes begin and end within a line", Epson_FX, TCodePage::CP437,
            std::string("plain \x1b"
                        "Ebold\x1b"
                        "F plain\r\n\x1b-\x01under\x1b-\x00 \x1bW\x01wide\x1bW\x00 end\r\n",
                50)},
        {"compressed print leaves the head between columns", Epson_FX, TCodePage::CP437,
            "\x0f"
            "0123456789\x12N\r\n\x0f   \x12X\r\n"},
        {"bytes of 128 and more in CP437", IBM_Proprinter, TCodePage::CP437,
            "\xda\xc4\xc4\xbf \x80\xff\xa4\r\n\xb3 x \xb3   \r\n\f"},
        {"bytes of 128 and more in CP850", Epson_FX, TCodePage::CP850, "\xd5\xa4 x\r\n\xd5\x0f\xd5\r\n"},
        {"bytes of 128 and more in CP1252", Epson_FX, TCodePage::CP1252, "\x80\x9f\xe9t\xe9\r\n"},
        {"a line of blanks before the form feed is no line", Epson_FX, TCodePage::CP437, "text\r\n   \ftwo\r\n      "},
        {"a page printer ejects no empty sheet", HP_Laserjet, TCodePage::CP437,
            "\f\f\x1b&l66P\x1b(s3Bbold\x1b(s0B\r\n\f   \f\x1b"
            "C\x02one\ntwo\nthree"},
        {"a new page length ends the page begun", NEC_3500, TCodePage::CP437,
            "a\r\n\x1b"
            "C\x05"
            "b\r\n\x1b"
            "C\x07   \x1b"
            "C\x09"},
        {"sequences not understood between pages", Epson_FX, TCodePage::CP437,
            std::string("x\x1bZ\x07\r\n\f\x01y\x1b(s3B\x7f\r\n\x00\fz\x1b", 21)},
        {"a line longer than any page holds", Epson_FX, TCodePage::CP437, "first\r\n\f" + std::string(70000, 'x')},
        {"more lines than any page holds", Epson_FX, TCodePage::CP437, "first\r\n\f" + std::string(10050, '\n')},
    };
    for (const auto& c : cases) {
        std::string job = c.bytes;
        // Long enough that the pieces' ends fall in every kind of line.
        while (job.size() < 20000 && c.bytes.size() < 20000)
            job += c.bytes;
        // Repeated jobs stay well under 70000 bytes, so the last size hands them over in one
        // piece, where the last piece is also the first.
        for (const std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(4096), std::size_t(70000)}) {
            TFastEmulatorStream cells(c.model, c.codePage);
            TFastEmulatorTextStream text(c.model, c.codePage);
            std::string expected, shown, error;
            bool cellsOk = true, textOk = true;
            // Watching one reader is enough: the ASSERT below ends the test as soon as the two
            // disagree.
            for (std::size_t at = 0; at < job.size() && cellsOk; at += piece) {
                const std::string_view bytes = std::string_view(job).substr(at, piece);
                const bool last = at + piece >= job.size();
                // A fresh result for every piece, so that only newly ended pages are formatted;
                // the text reader instead appends to the one string throughout.
                TEmulation out;
                const std::size_t first = cells.PagesRead() + 1;
                cellsOk = cells.Feed(bytes, out) && (!last || cells.Finish(out));
                expected += TFastEmulator::FormatText(out, first);
                error = out.Error;
                // The text reader takes the last bytes and the end in one call, where the cell
                // reader needs Feed and then Finish.
                textOk = last ? text.Finish(bytes, shown) : text.Feed(bytes, shown);
                ASSERT_EQ(textOk, cellsOk) << c.name << ", pieces of " << piece << " at " << at;
            }
            // Compared as a truth value so that a failure prints the short extract from Parting,
            // not both texts in full.
            EXPECT_TRUE(shown == expected) << c.name << ", pieces of " << piece << ", " << Parting(shown, expected);
            EXPECT_EQ(text.Error(), error) << c.name;
            EXPECT_EQ(text.PagesRead(), cells.PagesRead()) << c.name;
            if (!textOk) {
                EXPECT_FALSE(text.Feed("more", shown)) << "nothing is read after the error";
                EXPECT_FALSE(text.Error().empty());
            }
        }
    }
}

TEST(FastEmulatorTextStream, ShowsALineAsItsCharactersWithoutTheBlanksAtItsEnd)
{
    TFastEmulatorTextStream stream(Epson_FX);
    std::string text;
    ASSERT_TRUE(stream.Feed("ab\r\n\r\n  cd   \r\n\f\xc4\xc4", text));
    // Ends page 2, which has neither a line end nor a form feed. The blanks before "cd" stay and
    // those after it go, while the empty line keeps its number.
    ASSERT_TRUE(stream.Finish(text));
    EXPECT_EQ(text,
        "--- page 1: no page length, ended by form feed ---\n"
        "  1 |ab\n"
        "  2 |\n"
        "  3 |  cd\n"
        "--- page 2: no page length, ended by end of data ---\n"
        "  1 |\u2500\u2500\n");
    EXPECT_EQ(stream.PagesRead(), 2u);
}

}  // namespace
