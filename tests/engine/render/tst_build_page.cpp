// Page pictures on the character grid: where every text rectangle, rule, picture and frame
// of a page lands, for the printer and for the screen, and how Cancel stops a preview.
#include "FakePrinter.h"

#include "engine/QmPrint.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/TRecordingCanvas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

// Found by argument lookup when a rectangle differs.
std::ostream& operator<<(std::ostream& out, const TRect& r)
{
    // Defined outside the unnamed namespace because argument lookup searches the namespace of
    // TRect, which is the global one.
    return out << "{" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << "}";
}

namespace {

using Font = TFastFont;
constexpr TFontType Compress = TFontType::Compress;
constexpr TFontType DobleWide = TFontType::DobleWide;

std::string Chars(int count)
{
    // The tests that use this depend on the number of characters, not on the letters: the expected
    // rectangles follow from the length alone.
    return std::string(static_cast<std::size_t>(count), 'X');
}

// The defaulted equality lets whole vectors of segments be compared in one check. From and To are
// kept apart, so a rule drawn upwards differs from the same rule drawn downwards.
struct Segment {
    TPoint From, To;
    friend bool operator==(const Segment&, const Segment&) = default;
};

std::ostream& operator<<(std::ostream& out, const Segment& s)
{
    return out << "(" << s.From.X << "," << s.From.Y << ")-(" << s.To.X << "," << s.To.Y << ")";
}

std::vector<Segment> Lines(const TRecordingCanvas& canvas)
{
    // Segments keep the order in which they were recorded, so a comparison with an expected list
    // also checks the drawing order.
    std::vector<Segment> out;
    for (const TCanvasOp& op : canvas.Ops(TCanvasOpKind::Line))
        out.push_back({op.From, op.To});
    return out;
}

// A document of one page on a fake A4 printer at 600 dpi (66 lines; 100-pixel border, so
// 13 picture units of margin on screen).
class BuildPageTest : public ::testing::Test {
protected:
    // Declared before the printer on purpose: members are built in this order, and the printer
    // measures the device that is current when it is made. On destruction the printer goes first,
    // while the fake is still in place.
    FakePrinter fake;
    TQmPrinter printer{nullptr};

    void SetUp() override
    {
        printer.SetMode(pmWindows);  // lines per page from the system printer's A4 page: 66
        printer.StartDoc();
    }

    // Draws page 1 on a new canvas, so one test can render the same document several times and
    // compare the results. With showProgress left false there is no wait window, and a cancelled
    // state from an earlier render is not cleared.
    TRecordingCanvas Render(bool forPrinter, TPrinterMode mode = pmWindows, bool showProgress = false)
    {
        TRecordingCanvas canvas;
        printer.BuildPage(1, canvas, forPrinter, mode, showProgress);
        return canvas;
    }
};

// --- Text rectangles --------------------------------------------------------------------

struct TextCase {
    const char* name;
    TFastFont base;  // FastFont: decides the grid
    TFastFont font;  // the item's attributes
    int col, line, length;
    int marginTop;
    bool forPrinter;
    TRect expected;
};

class TextRectangles : public BuildPageTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextRectangles, LandWhereTheGridPutsThem)
{
    const TextCase& c = GetParam();
    printer.SetFastFont(c.base);
    printer.SetWinMarginTop(c.marginTop);
    // Columns and lines are passed as bytes, so the values in the table must stay within 0 to 255.
    printer.Write(static_cast<std::uint8_t>(c.col), static_cast<std::uint8_t>(c.line), Chars(c.length), c.font);
    const TRecordingCanvas canvas = Render(c.forPrinter);
    const auto texts = canvas.Ops(TCanvasOpKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    // Compressed items on the normal grid are scaled to the whole picture's width. Fourteen
    // characters take 64 of the printer's 640 units, but on screen the picture is 666 wide, so
    // they take 64 * 666 / 640 = 66.6, rounded to 67, and end at 13 + 67 = 80.
    EXPECT_EQ(texts[0].Rect, c.expected);
    EXPECT_EQ(texts[0].Text, Chars(c.length));
    // Written on white: one fill of the text's line, after the page's background.
    const auto fills = canvas.Ops(TCanvasOpKind::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].Rect, (TRect{c.expected.Left, c.expected.Top + 1, c.expected.Right, c.expected.Bottom - 1}));
    EXPECT_EQ(fills[1].Brush, clWhite);
}

// The normal grid divides 640 units by 81: column 5 starts at 39.51, rounded to 40, and ten
// characters end at 15 * 640 / 81 = 118.52, rounded to 119. The double-wide grid divides by 42, so
// column 2 starts at 30 and three characters end at 5 * 640 / 42, rounded to 76. A double-wide
// item on the normal grid starts at the normal 16 and adds the wide width, 3 * 640 / 42 rounded to
// 46, to reach 62. On screen the border adds 13 to both axes.
const TextCase textCases[] = {
    {"PlainTenCharsAtColumn5Span40To119", {}, {}, 5, 1, 10, 0, true, {40, -1, 119, 13}},
    {"CompressedGridDrawsCompressedItemsAtGridWidth", Font{Compress}, Font{Compress}, 0, 2, 14, 0, true,
        {0, 11, 66, 25}},
    {"CompressedItemOnNormalGridIsNarrowedTo64", {}, Font{Compress}, 0, 2, 14, 0, true, {0, 11, 64, 25}},
    {"DoubleWideItemOnNormalGridIsWidened", {}, Font{DobleWide}, 2, 1, 3, 0, true, {16, -1, 62, 13}},
    {"DoubleWideGridHas42Columns", Font{DobleWide}, Font{DobleWide}, 2, 1, 3, 0, true, {30, -1, 76, 13}},
    {"WinMarginTop24MovesTextDownTwoLines", {}, {}, 5, 1, 10, 24, true, {40, 23, 119, 37}},
    {"LineThreeWithoutMarginMatchesLineOneWithIt", {}, {}, 5, 3, 10, 0, true, {40, 23, 119, 37}},
    {"ScreenAddsThePaperBorder", {}, {}, 5, 1, 10, 0, false, {53, 12, 132, 26}},
    {"ScreenNarrowsAgainstThePictureWidthWithMargins", {}, Font{Compress}, 0, 1, 14, 0, false, {13, 12, 80, 26}},
    {"ScreenAddsBorderAndMarginTop", {}, {}, 5, 2, 10, 24, false, {53, 48, 132, 62}},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Grid, TextRectangles, ::testing::ValuesIn(textCases), [](const auto& row) { return std::string(row.param.name); });

TEST_F(BuildPageTest, TextTakesItsStyleInWinFontAtSize18)
{
    printer.SetWinFont("Courier New");
    printer.Write(1, 1, "Bold", Font{TFontType::Bold});
    printer.Write(1, 2, "Slanted and underlined", Font{TFontType::Italic, TFontType::Underline});
    printer.Write(1, 3, "Año", {});
    const auto texts = Render(true).Ops(TCanvasOpKind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].Font.Name, "Courier New");
    EXPECT_EQ(texts[0].Font.Size, 18);
    EXPECT_TRUE(texts[0].Font.FixedPitch);
    EXPECT_TRUE(texts[0].Font.Bold);
    EXPECT_FALSE(texts[0].Font.Italic);
    // Attributes belong to the item they were written with: the bold of the first text must not
    // carry over to the second.
    EXPECT_FALSE(texts[1].Font.Bold);
    EXPECT_TRUE(texts[1].Font.Italic);
    EXPECT_TRUE(texts[1].Font.Underline);
    EXPECT_FALSE(texts[2].Font.Bold || texts[2].Font.Italic || texts[2].Font.Underline);
    // Three characters wide, not four bytes.
    EXPECT_EQ(texts[2].Rect.Right, 32);  // Round(4 * 640 / 81)
}

TEST_F(BuildPageTest, TextBelowTheLastLineOrOnLineZeroIsNotDrawn)
{
    ASSERT_EQ(printer.LinesPerPage(), 66);
    printer.Write(1, 0, "above the grid", {});
    printer.Write(1, 66, "last line", {});
    printer.Write(1, 67, "below the page", {});
    const auto texts = Render(true).Ops(TCanvasOpKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "last line");
}

// --- Rules ------------------------------------------------------------------------------

struct RuleCase {
    const char* name;
    // A callback rather than plain coordinates, so that a row can draw a vertical rule, a
    // horizontal rule or a box, or several rules in turn.
    std::function<void(TQmPrinter&)> write;
    int linesPerPage;
    int marginTop;
    bool forPrinter;
    std::vector<Segment> expected;
};

class Rules : public BuildPageTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(Rules, CrossTheMiddleOfTheirCells)
{
    const RuleCase& c = GetParam();
    // Replaces the 66 lines set up by the fixture. This is the limit at which vertical rules are
    // cut and below which horizontal ones are dropped.
    printer.SetLinesPerPage(static_cast<std::uint8_t>(c.linesPerPage));
    printer.SetWinMarginTop(c.marginTop);
    c.write(printer);
    // The whole list is compared, so an extra segment, another order or swapped ends fails the
    // case.
    EXPECT_EQ(Lines(Render(c.forPrinter)), c.expected);
}

const RuleCase ruleCases[] = {
    {"VerticalRuleIsCutAtLine62", [](TQmPrinter& p) { p.VerticalLine(10, 3, 200, ltSingle); }, 62, 0, true,
        {{{83, 30}, {83, 738}}}},
    {"DoubleVerticalRuleIsOneUnitEachSide", [](TQmPrinter& p) { p.VerticalLine(10, 3, 5, ltDouble); }, 66, 0, true,
        {{{82, 30}, {82, 54}}, {{84, 30}, {84, 54}}}},
    {"HorizontalRuleIsCutAtTheLastColumn", [](TQmPrinter& p) { p.HorizLine(5, 200, 4, ltSingle); }, 66, 0, true,
        {{{43, 42}, {644, 42}}}},
    {"DoubleHorizontalRuleIsOneUnitAboveAndBelow", [](TQmPrinter& p) { p.HorizLine(1, 3, 2, ltDouble); }, 66, 0, true,
        {{{12, 17}, {28, 17}}, {{12, 19}, {28, 19}}}},
    {"BoxDrawsVerticalsThenHorizontals", [](TQmPrinter& p) { p.Box(2, 3, 40, 10, ltSingle); }, 66, 0, true,
        {{{20, 30}, {20, 114}}, {{320, 30}, {320, 114}}, {{20, 30}, {320, 30}}, {{20, 114}, {320, 114}}}},
    {"BottomUpRuleKeepsItsDirection", [](TQmPrinter& p) { p.VerticalLine(5, 9, 4, ltSingle); }, 66, 0, true,
        {{{43, 102}, {43, 42}}}},
    {"RuleEndOnLineZeroIsDrawnFromLineOne", [](TQmPrinter& p) { p.VerticalLine(0, 0, 2, ltSingle); }, 66, 0, true,
        {{{4, 6}, {4, 18}}}},
    {"RulesWhollyOnLineZeroAreNotDrawn",
        [](TQmPrinter& p) {
            p.VerticalLine(3, 0, 0, ltSingle);
            p.HorizLine(1, 5, 0, ltDouble);
        },
        66, 0, true, {}},
    {"RulesWhollyPastThePageAreNotDrawn",
        [](TQmPrinter& p) {
            // Column 82 is the first one dropped. Column 81 is still drawn, at x 644, although the
            // printer's picture is 640 units wide.
            p.VerticalLine(82, 1, 5, ltSingle);   // right of the last column
            p.VerticalLine(5, 70, 80, ltSingle);  // below the last line
            p.HorizLine(1, 5, 63, ltSingle);
            p.HorizLine(90, 100, 5, ltSingle);
        },
        62, 0, true, {}},
    {"RuleInColumnCplIsStillDrawn", [](TQmPrinter& p) { p.VerticalLine(81, 1, 2, ltSingle); }, 66, 0, true,
        {{{644, 6}, {644, 18}}}},
    {"WinMarginTop24MovesRulesDownTwoLines", [](TQmPrinter& p) { p.VerticalLine(10, 1, 2, ltSingle); }, 66, 24, true,
        {{{83, 30}, {83, 42}}}},
    {"ScreenAddsThePaperBorder", [](TQmPrinter& p) { p.VerticalLine(10, 3, 5, ltSingle); }, 66, 0, false,
        {{{96, 43}, {96, 67}}}},
};

INSTANTIATE_TEST_SUITE_P(
    Grid, Rules, ::testing::ValuesIn(ruleCases), [](const auto& row) { return std::string(row.param.name); });

TEST_F(BuildPageTest, RulesAreDrawnOverTheTextWithTheDefaultPen)
{
    printer.Write(1, 1, "under the rule", {});
    printer.HorizLine(1, 10, 1, ltSingle);
    const TRecordingCanvas canvas = Render(false);
    const auto& ops = canvas.Ops();
    ASSERT_GE(ops.size(), 2u);
    // The text's white fill comes before the text itself, so a rule recorded last cannot be
    // covered by it.
    EXPECT_EQ(ops[ops.size() - 2].Kind, TCanvasOpKind::Text);
    EXPECT_EQ(ops.back().Kind, TCanvasOpKind::Line);
    EXPECT_EQ(ops.back().Pen, (TPen{psSolid, clBlack}));
}

// --- The page and its frame ---------------------------------------------------------------

TEST_F(BuildPageTest, PrinterPictureIsTheBareGrid)
{
    const TRecordingCanvas canvas = Render(true);
    EXPECT_EQ(canvas.Width(), 640);
    // The picture has 68 rows of 12 units, two more than the 66 lines that can hold text.
    EXPECT_EQ(canvas.Height(), 68 * 12);
    ASSERT_EQ(canvas.Ops().size(), 1u);
    EXPECT_EQ(canvas.Ops()[0].Kind, TCanvasOpKind::FillRect);
    // The background's right and bottom are the picture's size less one: 639 and 815 here, and 665
    // and 841 for the 666 by 842 screen picture.
    EXPECT_EQ(canvas.Ops()[0].Rect, (TRect{0, 0, 639, 815}));
    EXPECT_EQ(canvas.Ops()[0].Brush, clWhite);
}

TEST_F(BuildPageTest, ScreenPictureAddsTheBorderAndOutlinesThePrintableArea)
{
    printer.SetWinMarginTop(24);
    printer.SetWinMarginBottom(12);
    const TRecordingCanvas canvas = Render(false);
    EXPECT_EQ(canvas.Width(), 640 + 2 * 13);
    EXPECT_EQ(canvas.Height(), 816 + 2 * 13);
    const auto outlines = canvas.Ops(TCanvasOpKind::Rectangle);
    ASSERT_EQ(outlines.size(), 1u);
    // The outline lies two units outside the printable area on three sides: left 13 - 2 = 11, top
    // 13 + 24 - 2 = 35, right 13 + 640 + 2 = 655. The bottom is 816 less the bottom margin of 12,
    // which is 804.
    EXPECT_EQ(outlines[0].Rect, (TRect{11, 35, 655, 804}));
    EXPECT_EQ(outlines[0].Pen, (TPen{psDot, clSilver}));
    EXPECT_EQ(canvas.Ops(TCanvasOpKind::FillRect)[0].Rect, (TRect{0, 0, 665, 841}));
}

TEST(BuildPageMargins, NarrowBorderIsOutlinedOnItsEdgeAndHalvesRoundToEven)
{
    // 160 dpi: an offset of 5 pixels is 2.5 units (rounded to 2), of 7 pixels 3.5 (to 4).
    TPrinterMetrics metrics{160, 160, 1323, 1871, 7, 5, 1309, 1861};
    // This test makes its own pair instead of using the fixture, whose device is fixed at 600 dpi.
    // The device again comes before the printer that measures it.
    FakePrinter fake(metrics);
    TQmPrinter printer(nullptr);
    printer.StartDoc();
    TRecordingCanvas canvas;
    printer.BuildPage(1, canvas, false, pmWindows, false);
    EXPECT_EQ(canvas.Width(), 640 + 2 * 4);
    // Rounding halves upwards would turn 2.5 into 3 and give a height of 822 instead of 820.
    EXPECT_EQ(canvas.Height(), 816 + 2 * 2);
    const auto outlines = canvas.Ops(TCanvasOpKind::Rectangle);
    ASSERT_EQ(outlines.size(), 1u);
    // Here the outline starts at the border itself, 4 and 2, without the two units that the wider
    // 13-unit border leaves room for. The right side is 4 + 640 = 644.
    EXPECT_EQ(outlines[0].Rect, (TRect{4, 2, 644, 816}));
}

// --- Pictures -----------------------------------------------------------------------------

class PicturesOnAPage : public BuildPageTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because it starts the document that the picture and the text
        // are added to.
        BuildPageTest::SetUp();
        TMetafile logo(10, 10);
        QPainter painter(&logo.Picture());
        painter.fillRect(0, 0, 10, 10, Qt::black);
        // Painting must be finished before the logo is handed over, so that its recording is
        // complete.
        painter.end();
        printer.DrawMetafile(logo, 2.5f, 3.0f);
        printer.Write(1, 1, "after the picture", {});
    }
};

TEST_F(PicturesOnAPage, AreDrawnUnscaledBeforeTheText)
{
    const TRecordingCanvas canvas = Render(true);
    const auto pictures = canvas.Ops(TCanvasOpKind::Draw);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].From, (TPoint{20, 36}));
    EXPECT_EQ(pictures[0].Picture->Width(), 10);
    // Operation 0 is the page's background. The picture follows it, and the text's own fill comes
    // after the picture, which is what lets a text hide the picture beneath it.
    EXPECT_EQ(canvas.Ops()[1].Kind, TCanvasOpKind::Draw);
    EXPECT_EQ(canvas.Ops()[2].Kind, TCanvasOpKind::FillRect);
    EXPECT_EQ(canvas.Ops()[3].Kind, TCanvasOpKind::Text);
}

// The page as pixels, `scale` pixels to the picture unit.
QImage Pixels(const TMetafile& picture, int scale)
{
    QImage image(picture.Width() * scale, picture.Height() * scale, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled first; white then stands for places
    // where the page draws nothing.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Scaling the painter rather than the finished image draws the glyphs at the higher
    // resolution, which gives the pixel counts finer detail.
    painter.scale(scale, scale);
    picture.Draw(painter, QPointF(0, 0));
    return image;
}

// The dark and the light pixels inside `rect` (picture units), one unit in from its edges.
std::pair<int, int> DarkAndLight(const QImage& image, const TRect& rect, int scale)
{
    // A box of 10 by 14 units at scale 4 has 8 by 12 units inside, so 32 * 48 = 1536 pixels are
    // examined. A box two units wide or high, or smaller, gives 0 and 0.
    int dark = 0, light = 0;
    for (int y = (rect.Top + 1) * scale; y < (rect.Bottom - 1) * scale; ++y)
        for (int x = (rect.Left + 1) * scale; x < (rect.Right - 1) * scale; ++x) {
            const int gray = qGray(image.pixel(x, y));
            // Grays from 64 to 192 count as neither, so the smoothed edges of glyphs do not blur
            // the result.
            dark += gray < 64;
            light += gray > 192;
        }
    return {dark, light};
}

TEST_F(PicturesOnAPage, TextHidesWhatLiesUnderItsRectangle)
{
    TMetafile black(300, 80);
    {
        // The inner block ends the painter before the picture is used below.
        QPainter painter(&black.Picture());
        painter.fillRect(0, 0, 300, 80, Qt::black);
    }
    printer.DrawMetafile(black, 0.0f, 0.0f);
    printer.Write(5, 3, "XXXX", {});
    printer.Write(5, 9, "Old text", {});
    // Blanks over the old text at the same place: they draw no ink, so only their white fill can
    // remove what was there.
    printer.Write(5, 9, "        ", {});
    for (const bool forPrinter : {false, true}) {
        SCOPED_TRACE(forPrinter ? "printer" : "screen");
        std::vector<TRect> rects;
        for (const TCanvasOp& op : Render(forPrinter).Ops(TCanvasOpKind::Text))
            rects.push_back(op.Rect);
        // The items come back in the order they were written: 0 is the fixture's text, 1 the text
        // on black, 2 the old text and 3 the blanks that replace it.
        ASSERT_EQ(rects.size(), 4u);
        TMetafile page;
        // The rectangles came from a recording canvas, but pixels need a real picture, so the same
        // page is built a second time.
        printer.BuildPage(1, page, forPrinter, pmWindows, false);
        const QImage image = Pixels(page, 4);

        const auto [glyphs, around] = DarkAndLight(image, rects[1], 4);
        EXPECT_GT(glyphs, 0) << "black glyphs";
        EXPECT_GT(around, glyphs) << "on white, over the black picture";
        // On the printer the text ends at 71, so this box spans 73 to 83 and its inner part 74 to
        // 82. That is well inside the black picture, which is 300 units wide and 80 high.
        const TRect beside{rects[1].Right + 2, rects[1].Top, rects[1].Right + 12, rects[1].Bottom};
        EXPECT_EQ(DarkAndLight(image, beside, 4).second, 0) << "the picture beside the text stays black";
        EXPECT_EQ(DarkAndLight(image, rects[3], 4).first, 0) << "blanks replace the text under them";
    }
}

TEST_F(BuildPageTest, TextOnTheNextLineKeepsTheDescendersAbove)
{
    // The bottom unit of line 3 (y 35 to 36 on the printer's grid), where the box of a
    // text on line 4 begins: the same ink with and without that text.
    const TRect band{40, 34, 79, 37};
    int ink[2] = {};
    for (const bool nextLine : {false, true}) {
        // Starts the document afresh in each pass, so the second one does not inherit the first
        // one's text.
        printer.StartDoc();
        printer.Write(5, 3, "gjpqy", {});
        if (nextLine)
            printer.Write(5, 4, "XXXXX", {});
        TMetafile page;
        printer.BuildPage(1, page, true, pmWindows, false);
        // The bool serves as the index: 0 holds the ink without the next line and 1 the ink with
        // it. The helper drops one unit at each edge, so the band from 34 to 37 is measured from
        // 35 to 36, four rows of pixels.
        ink[nextLine] = DarkAndLight(Pixels(page, 4), band, 4).first;
    }
    EXPECT_GT(ink[0], 0) << "the descenders reach that far";
    EXPECT_EQ(ink[1], ink[0]);
}

TEST_F(PicturesOnAPage, MoveByTheBorderOnScreen)
{
    const auto pictures = Render(false).Ops(TCanvasOpKind::Draw);
    ASSERT_EQ(pictures.size(), 1u);
    // Here x is 20 + 13 = 33, while y is 50, which is 14 more than the printer's 36. The screen's
    // point therefore cannot be worked out by adding 13 to both values.
    EXPECT_EQ(pictures[0].From, (TPoint{33, 50}));
}

TEST_F(PicturesOnAPage, MoveDownTwoLinesWithWinMarginTop24)
{
    printer.SetWinMarginTop(24);
    const auto printed = Render(true).Ops(TCanvasOpKind::Draw);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].From, (TPoint{20, 60}));
    const auto shown = Render(false).Ops(TCanvasOpKind::Draw);
    ASSERT_EQ(shown.size(), 1u);
    // The margin is added unscaled on screen as well: 50 + 24 = 74.
    EXPECT_EQ(shown[0].From, (TPoint{33, 74}));
}

TEST_F(PicturesOnAPage, AreLeftOutOfAFastModePreview)
{
    // The mode is an argument of the render; the printer itself stays in pmWindows, and its
    // document still holds the picture.
    const TRecordingCanvas canvas = Render(false, pmFast);
    EXPECT_TRUE(canvas.Ops(TCanvasOpKind::Draw).empty());
    EXPECT_EQ(canvas.Ops(TCanvasOpKind::Text).size(), 1u);
}

// --- Cancel -------------------------------------------------------------------------------

QWidget* WaitWindow()
{
    // Found by object name among the visible top-level windows. The visibility test keeps a hidden
    // window from being taken for one that is still showing.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FrmWait" && w->isVisible())
            return w;
    return nullptr;
}

class CancelledPreview : public BuildPageTest {
protected:
    void SetUp() override
    {
        BuildPageTest::SetUp();
        // Five texts, and then a box of four segments, give the full counts that the test compares
        // a cancelled render with.
        for (int line = 1; line <= 5; ++line)
            printer.Write(1, static_cast<std::uint8_t>(line), "line " + std::to_string(line), {});
        printer.Box(1, 1, 20, 5, ltSingle);
    }
};

TEST_F(CancelledPreview, StopsAtTheNextItemAndStaysCancelledUntilTheNextWaitWindow)
{
    std::string caption, panel, button;
    QSize size;
    bool onTop = false;
    // Runs when the render lets pending events through after its first text item.
    QTimer::singleShot(0, [&] {
        QWidget* wait = WaitWindow();
        // A failed assertion here leaves just the lambda; the captured strings then stay empty and
        // the checks after the render fail too.
        ASSERT_NE(wait, nullptr);
        caption = wait->windowTitle().toStdString();
        size = wait->size();
        onTop = wait->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        panel = wait->findChild<QLabel*>("PnlWait")->text().toStdString();
        auto* cancel = wait->findChild<QPushButton*>("BtnCancelar");
        button = cancel->text().toStdString();
        cancel->click();
    });
    // The timer's callback runs inside this call, which is why what it captured is read only
    // afterwards.
    const TRecordingCanvas cancelled = Render(false, pmWindows, true);
    EXPECT_EQ(caption, "Generating preview...");
    EXPECT_EQ(panel, "Please wait...");
    EXPECT_EQ(button, "&Cancel");
    EXPECT_EQ(size, QSize(160, 100));
    EXPECT_TRUE(onTop);
    // The wait window must be gone by the time the render returns, after a cancel too.
    EXPECT_EQ(WaitWindow(), nullptr);

    // Partly drawn: the background, its frame and the first item only.
    EXPECT_EQ(cancelled.Ops(TCanvasOpKind::Text).size(), 1u);
    EXPECT_TRUE(cancelled.Ops(TCanvasOpKind::Line).empty());
    EXPECT_EQ(cancelled.Ops(TCanvasOpKind::Rectangle).size(), 1u);
    EXPECT_TRUE(printer.Cancelled());

    // The flag stays: a render without the wait window draws no item at all...
    const TRecordingCanvas empty = Render(false, pmWindows, false);
    EXPECT_TRUE(empty.Ops(TCanvasOpKind::Text).empty());
    EXPECT_TRUE(empty.Ops(TCanvasOpKind::Line).empty());
    // ...but printing is never cancelled...
    const TRecordingCanvas printed = Render(true);
    EXPECT_EQ(printed.Ops(TCanvasOpKind::Text).size(), 5u);
    EXPECT_EQ(printed.Ops(TCanvasOpKind::Line).size(), 4u);
    // ...and a render with the wait window clears it.
    const TRecordingCanvas again = Render(false, pmWindows, true);
    EXPECT_FALSE(printer.Cancelled());
    EXPECT_EQ(again.Ops(TCanvasOpKind::Text).size(), 5u);
    EXPECT_EQ(again.Ops(TCanvasOpKind::Line).size(), 4u);
}

// Rendering lets pending window events run while it draws, and a handler among them may
// go on writing to the document or end it.
TEST_F(BuildPageTest, APageChangedWhileItRendersIsDrawnAsItWasWhenTheRenderBegan)
{
    const std::function<void()> changes[] = {
        [&] {
            // These writes go to the page being drawn; one of them showing up in this render would
            // break the count of 40 below.
            for (int i = 0; i < 200; ++i)
                printer.Write(30, 2, "written meanwhile", {});
        },
        [&] { printer.EndDoc(); },
        [&] {
            printer.StartDoc();
            printer.Write(1, 1, "next document", {});
        },
    };
    for (std::size_t c = 0; c < std::size(changes); ++c) {
        SCOPED_TRACE(c);
        // Gives each pass a new document, whatever the previous change did: added items, ended the
        // document or started another.
        printer.StartDoc();
        for (int line = 1; line <= 40; ++line)
            printer.Write(1, static_cast<std::uint8_t>(line), "line " + std::to_string(line), {});
        printer.Box(1, 1, 20, 40, ltSingle);
        // Queued rather than called, so the change happens when the render lets events through and
        // not before it begins.
        QTimer::singleShot(0, changes[c]);
        const TRecordingCanvas canvas = Render(true);
        const auto texts = canvas.Ops(TCanvasOpKind::Text);
        ASSERT_EQ(texts.size(), 40u);
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i].Text, "line " + std::to_string(i + 1));
        // The rules are drawn after the texts, so the box's four segments also have to come from
        // the page as it was at the start.
        EXPECT_EQ(canvas.Ops(TCanvasOpKind::Line).size(), 4u);
    }
}

// --- The picture itself -------------------------------------------------------------------

TEST_F(BuildPageTest, MetafileTakesThePictureSizeAndTheDrawing)
{
    printer.Write(1, 1, "Total", {});
    // The initial 5 by 5 size is deliberately wrong: the render must replace it with 640 + 26 by
    // 816 + 26.
    TMetafile picture(5, 5);
    printer.BuildPage(1, picture, false, pmWindows, false);
    EXPECT_EQ(picture.Width(), 666);
    EXPECT_EQ(picture.Height(), 842);
    EXPECT_FALSE(picture.IsEmpty());
}

TEST_F(BuildPageTest, APageThatDoesNotExistIsAnError)
{
    TRecordingCanvas canvas;
    // Pages count from 1 and the document has one page, so 0 and 2 are the nearest numbers outside
    // the range.
    EXPECT_THROW(printer.BuildPage(0, canvas, true, pmWindows, false), EPrinterError);
    EXPECT_THROW(printer.BuildPage(2, canvas, true, pmWindows, false), EPrinterError);
    // The page number is checked before drawing starts, so not even the background reaches the
    // canvas.
    EXPECT_TRUE(canvas.Ops().empty());
}

}  // namespace
