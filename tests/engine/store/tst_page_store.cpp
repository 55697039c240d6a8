// The document store of TQmPrinter: defaults, writing order, rules, pages and their count.
#include "engine/QmPrint.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Checks the pages TQmPrinter keeps in memory: what each writing call stores, in which order, and
// how pages are counted and released. StartDoc must come before any write, since it makes the
// first page; NewPage adds the next one and EndDoc drops them. The helper here flattens a page's
// items, in stored order, into line, column and text, so one comparison covers both content and
// order. Its tuples put the line first, whereas Write takes the column first. The last tests cover
// Loaded, which takes the margins off the line count.
std::vector<std::tuple<int, int, std::string>> Positions(const TPage& page)
{
    std::vector<std::tuple<int, int, std::string>> out;
    for (const TWrite& w : page.Items)
        out.emplace_back(w.Line, w.Col, w.Text);
    return out;
}

}  // namespace

TEST(PageStore, NewComponentHasTheDocumentedDefaults)
{
    TQmPrinter p(nullptr);
    EXPECT_EQ(p.FastPrinter(), Epson_FX);
    // The Epson FX sequences are there from construction, before any call to SetModel.
    EXPECT_EQ(p.Sequences().Init, "27 64");
    EXPECT_EQ(p.Sequences().Normal, "27 70 27 53");
    EXPECT_EQ(p.Sequences().CompressOff, "18");
    EXPECT_EQ(p.FastPort(), "LPT1");
    EXPECT_EQ(p.Copies(), 1);
    EXPECT_EQ(p.PageContinuousJump(), 5);
    EXPECT_EQ(p.PageSize(), pzLegal);
    EXPECT_TRUE(p.Transliterate());
    EXPECT_EQ(p.WinFont(), "Courier New");
    EXPECT_EQ(p.GetPaginas(), 0);
    EXPECT_EQ(p.Columnas(), 80);
    EXPECT_EQ(p.Zoom(), zWidth);
    EXPECT_EQ(p.Preview(), ppGrid);
    EXPECT_EQ(p.Mode(), pmFast);
    EXPECT_TRUE(p.FastFont().Empty());
}

TEST(PageStore, WritingWithoutAPageIsIgnored)
{
    TQmPrinter p(nullptr);
    // Each kind of writing call is tried with no page open; it must neither fail nor create a page
    // to hold its item.
    p.Write(1, 1, "lost", {});
    p.WriteStd(1, 1, "lost");
    p.HorizLine(1, 10, 2, ltSingle);
    p.VerticalLine(1, 1, 5, ltSingle);
    p.Box(1, 1, 5, 5, ltDouble);
    p.DrawMetafile(TMetafile(10, 10), 1, 1);
    EXPECT_EQ(p.GetPaginas(), 0);
    EXPECT_EQ(p.PageCount(), 0u);
}

TEST(PageStore, ItemsKeepLineColumnThenWritingOrder)
{
    TQmPrinter p(nullptr);
    p.StartDoc();
    p.Write(20, 3, "a", {});
    p.Write(5, 3, "b", {});
    p.Write(40, 1, "c", {});
    p.Write(5, 3, "d", {TFontType::Bold});
    p.Write(5, 2, "e", {});
    p.Write(5, 3, "f", {});
    using T = std::tuple<int, int, std::string>;
    EXPECT_EQ(Positions(p.Page(0)),
        (std::vector<T>{{1, 40, "c"}, {2, 5, "e"}, {3, 5, "b"}, {3, 5, "d"}, {3, 5, "f"}, {3, 20, "a"}}));
    EXPECT_EQ(p.Page(0).LastLine, 3);
    // Item 3 is "d", the one written in bold: the font has to move with its text when the items
    // are put in order.
    EXPECT_TRUE(p.Page(0).Items[3].Font.Contains(TFontType::Bold));
}

TEST(PageStore, WriteStdUsesTheFastFontOfTheMoment)
{
    TQmPrinter p(nullptr);
    p.StartDoc();
    p.SetFastFont({TFontType::Compress});
    p.WriteStd(1, 1, "x");
    // Clearing the font after the first write shows that the item holds the font it was written
    // with, not a view of the current setting.
    p.SetFastFont({});
    p.WriteStd(1, 2, "y");
    EXPECT_EQ(p.Page(0).Items[0].Font, TFastFont{TFontType::Compress});
    EXPECT_TRUE(p.Page(0).Items[1].Font.Empty());
}

TEST(PageStore, BoxAddsFourRulesInOrder)
{
    TQmPrinter p(nullptr);
    p.StartDoc();
    p.Box(2, 3, 40, 10, ltDouble);
    const TPage& page = p.Page(0);
    ASSERT_EQ(page.VertLines.size(), 2u);
    ASSERT_EQ(page.HorizLines.size(), 2u);
    EXPECT_EQ(std::make_tuple(page.VertLines[0].Col, page.VertLines[0].LineFrom, page.VertLines[0].LineTo),
        std::make_tuple(2, 3, 10));
    EXPECT_EQ(std::make_tuple(page.VertLines[1].Col, page.VertLines[1].LineFrom, page.VertLines[1].LineTo),
        std::make_tuple(40, 3, 10));
    EXPECT_EQ(std::make_tuple(page.HorizLines[0].ColFrom, page.HorizLines[0].ColTo, page.HorizLines[0].Line),
        std::make_tuple(2, 40, 3));
    EXPECT_EQ(std::make_tuple(page.HorizLines[1].ColFrom, page.HorizLines[1].ColTo, page.HorizLines[1].Line),
        std::make_tuple(2, 40, 10));
    EXPECT_EQ(page.VertLines[0].LineType, ltDouble);
    EXPECT_EQ(page.LastLine, 10);
}

TEST(PageStore, LastLineFollowsTheLastLineGivenAndIgnoresPictures)
{
    TQmPrinter p(nullptr);
    p.StartDoc();
    p.DrawMetafile(TMetafile(100, 50), 3.5f, 20.25f);
    EXPECT_EQ(p.Page(0).LastLine, 0);
    EXPECT_EQ(p.Page(0).Metafiles.size(), 1u);
    EXPECT_FLOAT_EQ(p.Page(0).Metafiles[0].Y, 20.25f);
    p.VerticalLine(5, 9, 4, ltSingle);
    EXPECT_EQ(p.Page(0).LastLine, 4);
    p.HorizLine(1, 80, 7, ltSingle);
    EXPECT_EQ(p.Page(0).LastLine, 7);
}

TEST(PageStore, DrawMetafileKeepsAPrivateCopy)
{
    TQmPrinter p(nullptr);
    p.StartDoc();
    TMetafile mine(30, 20);
    p.DrawMetafile(mine, 1, 1);
    // Resizing the caller's picture after the call would show in the page if the two shared one
    // picture.
    mine.SetSize(1, 1);
    EXPECT_EQ(p.Page(0).Metafiles[0].Picture->Width(), 30);
    EXPECT_EQ(p.Page(0).Metafiles[0].Picture->Height(), 20);
}

TEST(PageStore, StartDocNewPageAndEndDoc)
{
    TQmPrinter p(nullptr);
    p.StartDoc();
    p.Write(1, 1, "page one", {});
    p.NewPage();
    p.Write(1, 1, "page two", {});
    // GetPaginas counts pages while PageIndex is the zero-based position of the current one, so
    // two pages give 2 and 1.
    EXPECT_EQ(p.GetPaginas(), 2);
    EXPECT_EQ(p.PageIndex(), 1u);
    EXPECT_EQ(p.Page(1).Items[0].Text, "page two");
    // StartDoc without an EndDoc before it drops both old pages and leaves a single empty one.
    p.StartDoc();
    EXPECT_EQ(p.PageCount(), 1u);
    EXPECT_TRUE(p.Page(0).Items.empty());
    p.EndDoc();
    EXPECT_EQ(p.PageCount(), 0u);
}

// Releasing lets pending window events run, and a handler among them may start the next
// document of the same printer (a second click on the host's print button).
TEST(PageStore, ADocumentStartedWhileTheOldOneIsReleasedIsKept)
{
    TQmPrinter p(nullptr);
    p.StartDoc();
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            p.NewPage();
        for (int line = 1; line <= 40; ++line)
            p.Write(1, static_cast<std::uint8_t>(line), "old " + std::to_string(page), {});
    }
    int handled = 0;
    // A zero timer fires only when events are processed. The test runs no event loop of its own,
    // so the handler can run only inside EndDoc, and handled being 1 proves that it did.
    QTimer::singleShot(0, [&] {
        ++handled;
        p.StartDoc();
        p.Write(1, 1, "new", {});
    });
    p.EndDoc();
    EXPECT_EQ(handled, 1);
    // The page started by the handler must outlive the rest of EndDoc: clearing the store after
    // the events have run would lose it.
    ASSERT_EQ(p.PageCount(), 1u);
    EXPECT_EQ(p.PageIndex(), 0u);
    EXPECT_EQ(Positions(p.Page(0)), (std::vector<std::tuple<int, int, std::string>>{{1, 1, "new"}}));
    p.Write(2, 2, "more", {});
    EXPECT_EQ(p.Page(0).Items.size(), 2u);
}

TEST(PageStore, MoreThan255PagesKeepTheirOwnWrites)
{
    TQmPrinter p(nullptr);
    p.StartDoc();
    // Starts at 2 because StartDoc has already made page 1, which stays empty. Page i sits at
    // index i - 1 and holds its own number as text.
    for (int i = 2; i <= 300; ++i) {
        p.NewPage();
        p.Write(1, 1, std::to_string(i), {});
    }
    EXPECT_EQ(p.PageCount(), 300u);
    // GetPaginas wraps as a byte: 300 pages read as 44, while PageCount gives the full number.
    // Index 256, read below, would fall on the empty first page if the index wrapped too.
    EXPECT_EQ(p.GetPaginas(), 300 % 256);
    EXPECT_TRUE(p.Page(0).Items.empty());
    EXPECT_EQ(p.Page(256).Items.at(0).Text, "257");
    EXPECT_EQ(p.Page(299).Items.at(0).Text, "300");
}

TEST(PageStore, NonAsciiTextIsKeptAsWritten)
{
    TQmPrinter p(nullptr);
    p.StartDoc();
    // Transliterate is on by default, yet the store keeps the text unchanged.
    p.Write(1, 1, "Año ─│", {});
    EXPECT_EQ(p.Page(0).Items[0].Text, "Año ─│");
}

// A page keeps its own copy of every text: the caller's string may change or go at once,
// texts of any length (past the page's first blocks too) stay whole, and a copy of the
// page holds its texts after the page is gone.
TEST(PageStore, PagesKeepTheirTextsWhateverTheLengthAndOrder)
{
    const std::vector<std::tuple<int, int, std::string>> written = {
        {3, 1, std::string(5000, 'x')},
        {1, 5, ""},
        {1, 1, "first"},
        {2, 9, std::string(300, 'y') + "ñ"},
        {2, 1, std::string(1021, 'z')},
    };
    auto page = std::make_unique<TPage>();
    for (const auto& [line, col, text] : written) {
        std::string scratch = text;
        // AddItem takes the column before the line, the reverse of the tuple.
        page->AddItem(static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(line), {}, scratch);
        // Overwriting the string at the same length would put exclamation marks in the page if it
        // still pointed at the caller's text.
        scratch.assign(scratch.size(), '!');
    }
    const std::vector<std::tuple<int, int, std::string>> expected = {
        {1, 1, "first"},
        {1, 5, ""},
        {2, 1, std::string(1021, 'z')},
        {2, 9, std::string(300, 'y') + "ñ"},
        {3, 1, std::string(5000, 'x')},
    };
    EXPECT_EQ(Positions(*page), expected);
    // TextBytes counts bytes, not characters: with the ñ taking two in UTF-8, the sum is 5000 + 0
    // + 5 + 302 + 1021 = 6328.
    std::size_t bytes = 0;
    for (const auto& item : written)
        bytes += std::get<2>(item).size();
    EXPECT_EQ(page->TextBytes(), bytes);
    const TPage copy = page->CopyWithoutPictures();
    // The original goes before the copy is read, so a copy that still leaned on the page's text
    // blocks could not pass reliably.
    page.reset();
    EXPECT_EQ(Positions(copy), expected);
    EXPECT_EQ(copy.TextBytes(), bytes);
}

TEST(PageStore, LoadedTakesWholeMarginLinesOffOnce)
{
    TQmPrinter p(nullptr);
    p.SetLinesPerPage(60);
    p.SetWinMarginTop(30);
    p.SetWinMarginBottom(25);
    // Loaded is the step that applies the margins: together they take four lines off, 60 - 4 = 56.
    // It has to come after the setters, since a margin set later is not counted.
    p.Loaded();
    EXPECT_EQ(p.LinesPerPage(), 56);
    p.SetWinMarginTop(120);
    EXPECT_EQ(p.LinesPerPage(), 56);  // margins set at run time change nothing
}

TEST(PageStore, LoadedWrapsTheLineCountAsAByte)
{
    TQmPrinter p(nullptr);
    p.SetLinesPerPage(0);
    p.SetWinMarginTop(24);
    p.Loaded();
    // A margin of 24 takes two lines off, and 0 - 2 wraps to 254 in a byte.
    EXPECT_EQ(p.LinesPerPage(), 254);
}
