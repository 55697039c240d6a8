// The arithmetic behind the preview window's zoom, navigation and keys, without a window.
#include "preview/PreviewNavigation_p.h"
#include "preview/PreviewZoom_p.h"

#include <gtest/gtest.h>

using namespace qmprint::detail;

// The width is matched exactly, not by range: 801 gives 154 and not the 110 of its neighbour 800,
// the same as the larger screens.
TEST(PreviewZoom, RealSizeByScreenWidth)
{
    const std::pair<int, int> table[] = {{640, 88}, {800, 110}, {1024, 138}, {1280, 154}, {1920, 154}, {801, 154}};
    for (auto [width, zoom] : table)
        EXPECT_EQ(RealSizeZoom(width), zoom) << width;
}

// A click moves the zoom by 40 and is held between 20 and 400, so 380 goes to 400 and 50 to 20. At
// a limit there is no new zoom at all, which differs from returning the same one. A fraction is
// rounded after the step: 87.5 + 40 = 127.5 gives 128.
TEST(PreviewZoom, ClicksStopAtTheSpinLimits)
{
    struct Case {
        double zoom;
        TMouseZoom direction;
        std::optional<int> expected;
    } const cases[] = {
        {100, TMouseZoom::In, 140},
        {380, TMouseZoom::In, 400},
        {360, TMouseZoom::In, 400},
        {400, TMouseZoom::In, std::nullopt},
        {50, TMouseZoom::Out, 20},
        {60, TMouseZoom::Out, 20},
        {20, TMouseZoom::Out, std::nullopt},
        {110, TMouseZoom::Out, 70},
        {87.5, TMouseZoom::In, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClickZoom(c.zoom, c.direction), c.expected) << c.zoom;
}

TEST(PreviewZoom, FitsAndScreenExtents)
{
    // A Letter page is 680 x 880 units.
    EXPECT_EQ(PictureExtent(8.5), 680);
    // An inch is 80 units, so 11 inches make 880.
    EXPECT_EQ(PictureExtent(11.0), 880);
    EXPECT_EQ(PictureExtent(8.26875), 662);  // 661.5 rounds to the even neighbour
    // Ten units of the view are kept free: (690 - 10) * 100 / 680 = 100. One unit less gives
    // 99.85, which is cut to 99, as rounding up would make the page too wide. A page width of 0
    // counts as 1, hence 490 * 100 = 49000 below.
    EXPECT_EQ(FitWidthZoom(690, 680), 100);
    EXPECT_EQ(FitWidthZoom(689, 680), 99);            // never wider than the view
    EXPECT_EQ(FitPageZoom(710, 880, 680, 880), 100);  // width limits: 100 < 111
    EXPECT_EQ(FitPageZoom(2000, 400, 680, 880), 50);  // height limits: 400 * 111 / 880 = 50.45
    EXPECT_EQ(FitWidthZoom(500, 0), 49000);           // unmeasured page: finite, the spin clamps it
    EXPECT_EQ(ScreenExtent(680, 50), 340);
    EXPECT_EQ(ScreenExtent(5, 50), 2);  // 2.5 -> 2
}

TEST(PreviewZoom, ClickScrollsTheClickToTheMiddle)
{
    // The click less half of the smaller extent is the new position, never below 0: 500 - 400 / 2
    // = 300. With 1200 against 1001 the half comes from 1001, so 500 stays at 0 and 501 moves by
    // 1.
    EXPECT_EQ(ScrollAfterClick(100, 400, 1000), 0);  // left of the half view
    EXPECT_EQ(ScrollAfterClick(500, 400, 1000), 300);
    EXPECT_EQ(ScrollAfterClick(500, 1200, 1001), 0);  // 500 < 1001 * 0.5
    EXPECT_EQ(ScrollAfterClick(501, 1200, 1001), 1);
}

TEST(PreviewZoom, ArrowStepsStayInRange)
{
    // A step past either end stops at the end: 90 + 20 gives 100 and 10 - 20 gives 0.
    EXPECT_EQ(ScrollStep(0, 100, 20), 20);
    EXPECT_EQ(ScrollStep(90, 100, 20), 100);
    EXPECT_EQ(ScrollStep(100, 100, 20), 100);
    EXPECT_EQ(ScrollStep(10, 100, -20), 0);
    EXPECT_EQ(ScrollStep(0, 100, -20), 0);
}

TEST(PreviewNavigation, ButtonsAndTargets)
{
    // The first two flags are for going back, the next two for going forward, and the fifth for
    // printing the page shown, which is off when the document has a single page.
    EXPECT_EQ(ButtonsOnPage(1, 1), (TNavigationButtons{false, false, false, false, false}));
    EXPECT_EQ(ButtonsOnPage(1, 5), (TNavigationButtons{false, false, true, true, true}));
    EXPECT_EQ(ButtonsOnPage(3, 5), (TNavigationButtons{true, true, true, true, true}));
    EXPECT_EQ(ButtonsOnPage(5, 5), (TNavigationButtons{true, true, false, false, true}));

    EXPECT_EQ(NavigationTarget(TNavigation::Next, 5, 5), std::nullopt);
    EXPECT_EQ(NavigationTarget(TNavigation::Prior, 1, 5), std::nullopt);
    EXPECT_EQ(NavigationTarget(TNavigation::Last, 2, 300), 300u);
    // Page numbers must not be held in a byte, so this step crosses 256.
    EXPECT_EQ(NavigationTarget(TNavigation::Next, 256, 300), 257u);
    EXPECT_EQ(NavigationTarget(TNavigation::First, 3, 5), 1u);
}

TEST(PreviewNavigation, GoToAcceptsOnlyAnotherPageOfTheDocument)
{
    // The current page is 2 of 5. The text must be a number as a whole: spaces around it and a
    // plus sign are accepted, but "3x" is refused, as is a number too large to hold. The current
    // page gives no target either, so nothing is shown again.
    struct Case {
        const char* text;
        std::optional<std::size_t> expected;
    } const cases[] = {
        {"0", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"6", std::nullopt},
        {"2", std::nullopt} /* current */,
        {"-3", std::nullopt},
        {"3x", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"4", 4u},
        {" 5 ", 5u},
        {"+1", 1u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GoToTarget(c.text, 2, 5), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(GoToTarget("280", 1, 300), 280u);
}

TEST(PreviewNavigation, PageTexts)
{
    // Padded to at least two digits, while longer numbers are never cut.
    EXPECT_EQ(PageNumberText(1), "01");
    EXPECT_EQ(PageNumberText(12), "12");
    EXPECT_EQ(PageNumberText(123), "123");
    EXPECT_EQ(PageTotalText(5), "/ 05");
    EXPECT_EQ(PageTotalText(300), "/ 300");
}

TEST(PreviewKeys, TableOfControlKeys)
{
    // The buttons decide whether a page key acts: all are on at page 2 of 3, while Next and Last
    // are off at page 3. A page key whose button is off is not consumed and can go on to other
    // handlers. The arrows scroll whatever the buttons say. The keypad flag is ignored, but Shift
    // or Control turns the key into one the window leaves alone.
    const TNavigationButtons middle = ButtonsOnPage(2, 3);
    const TNavigationButtons last = ButtonsOnPage(3, 3);
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        TNavigationButtons buttons;
        TPreviewKey action;
        bool consumed;
    } const cases[] = {
        {Qt::Key_PageDown, Qt::NoModifier, middle, TPreviewKey::Next, true},
        {Qt::Key_PageDown, Qt::NoModifier, last, TPreviewKey::None, false},
        {Qt::Key_PageUp, Qt::NoModifier, middle, TPreviewKey::Prior, true},
        {Qt::Key_Home, Qt::NoModifier, middle, TPreviewKey::First, true},
        {Qt::Key_End, Qt::NoModifier, last, TPreviewKey::None, false},
        {Qt::Key_Down, Qt::KeypadModifier, last, TPreviewKey::ScrollDown, true},
        {Qt::Key_Up, Qt::NoModifier, last, TPreviewKey::ScrollUp, true},
        {Qt::Key_Left, Qt::NoModifier, last, TPreviewKey::ScrollLeft, true},
        {Qt::Key_Right, Qt::NoModifier, last, TPreviewKey::ScrollRight, true},
        {Qt::Key_Down, Qt::ShiftModifier, last, TPreviewKey::None, false},
        {Qt::Key_PageDown, Qt::ControlModifier, middle, TPreviewKey::None, false},
        {Qt::Key_A, Qt::NoModifier, middle, TPreviewKey::None, false},
    };
    for (const Case& c : cases) {
        const TKeyDecision d = DecideKey(c.key, c.modifiers, c.buttons);
        EXPECT_EQ(d.Action, c.action) << c.key;
        EXPECT_EQ(d.Consumed, c.consumed) << c.key;
    }
}
