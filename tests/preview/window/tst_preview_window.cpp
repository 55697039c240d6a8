// The preview window driven by its controls' names under the offscreen platform.
#include "PreviewFixture.h"

#include "preview/PreviewWidgets_p.h"
#include "preview/PreviewZoom_p.h"
#include "preview/QmPrintV_p.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

using Window = PreviewFixture;

// The same five controls exist in two layouts, told apart by the V and H endings. Tests often
// click in one layout and read the label or state in the other, which checks that the two are
// updated together.
const char* const NavigationButtons[] = {"BtnPagPriV", "BtnPagAntV", "BtnPagSigV", "BtnPagUltV", "BtnImpActualV",
    "BtnPagPriH", "BtnPagAntH", "BtnPagSigH", "BtnPagUltH", "BtnImpActualH"};

}  // namespace

// Printing the whole document closes the window with Accepted, so that click has to be the last
// step of the script. What reached the fake printer is read after Preview returns.
TEST_F(Window, OnePageDocumentDisablesNavigationAndPrintsAll)
{
    WritePages(1);
    const int result = Preview([&](TPrintPreview& form) {
        for (const char* name : NavigationButtons)
            EXPECT_FALSE(Enabled(form, name)) << name;
        EXPECT_FALSE(Enabled(form, "BtnExcelV")) << "no export callback";
        // Page numbers are padded to two digits, so page 1 reads "01"; longer numbers keep their
        // length, as "300" does further down.
        EXPECT_EQ(Text(form, "LPagNV"), "01");
        EXPECT_EQ(Text(form, "LTotPagH"), "/ 01");
        EXPECT_EQ(Find<QPushButton>(form, "BtnCancelarH")->text().toStdString(), "&Cancel");
        EXPECT_EQ(form.Dialog()->windowTitle().toStdString(), "Print Preview");
        Click(form, "BtnImpTodoH");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(Fake(0).Documents().size(), 1u);
    EXPECT_EQ(Fake(0).Documents()[0].Pages.size(), 1u);
}

// Counts renders against cache loads. Page 1 is rendered on opening and page 2 on the first turn;
// going back to 1 is a load. The counts hold because the script never lets the window idle: a call
// to Idle() between the clicks would read further pages ahead and raise CachedPageCount.
TEST_F(Window, PagesRenderOnceAndComeBackFromTheCache)
{
    WritePages(5);
    Preview([&](TPrintPreview& form) {
        EXPECT_EQ(form.RenderedPages(), 1);
        EXPECT_FALSE(Enabled(form, "BtnPagPriH"));
        EXPECT_TRUE(Enabled(form, "BtnPagSigV"));
        EXPECT_EQ(Text(form, "LTotPagV"), "/ 05");

        Click(form, "BtnPagSigH");
        EXPECT_EQ(Text(form, "LPagNV"), "02");
        EXPECT_EQ(Text(form, "LPagNH"), "02");
        EXPECT_TRUE(Enabled(form, "BtnPagPriV"));
        Click(form, "BtnPagAntV");
        EXPECT_EQ(form.CurrentPage(), 1);
        EXPECT_EQ(form.RenderedPages(), 2);
        EXPECT_EQ(form.CachedLoads(), 1);
        EXPECT_EQ(form.CachedPageCount(), 2u);
        EXPECT_FALSE(Enabled(form, "BtnPagAntH"));

        Click(form, "BtnPagUltH");
        EXPECT_EQ(Text(form, "LPagNH"), "05");
        EXPECT_FALSE(Enabled(form, "BtnPagSigV"));
        EXPECT_FALSE(Enabled(form, "BtnPagUltH"));
        EXPECT_TRUE(Enabled(form, "BtnPagAntV"));
        // Page 1 is still held, so the jump back renders nothing. The third render counted below
        // is page 5, after 1 and 2.
        Click(form, "BtnPagPriV");
        EXPECT_EQ(form.CurrentPage(), 1);
        EXPECT_EQ(form.RenderedPages(), 3);
    });
}

TEST_F(Window, DocumentsOfMoreThan255PagesNavigateInFull)
{
    // 300 does not fit in eight bits (it would wrap to 44), so a page number or total narrowed to
    // a byte anywhere on the way shows up in these labels.
    WritePages(300);
    Preview([&](TPrintPreview& form) {
        EXPECT_EQ(Text(form, "LTotPagH"), "/ 300");
        Click(form, "BtnPagUltV");
        EXPECT_EQ(Text(form, "LPagNV"), "300");
        // A jump to the end renders the target alone: page 1 on opening, then page 300, with none
        // of the pages between.
        EXPECT_EQ(form.RenderedPages(), 2);
    });
}

TEST_F(Window, ZoomClicksStopAtTheLimits)
{
    WritePages(1);
    Preview([&](TPrintPreview& form) {
        QWidget* shower = Find<QWidget>(form, "Shower");
        form.SetZoom(380);
        // A left click adds 40 where there is room (300 becomes 340 in a later test). From 380
        // that would give 420, so the zoom is held at 400, and a second click there changes
        // nothing.
        Mouse(shower, Qt::LeftButton, {5, 5});
        EXPECT_EQ(form.Zoom(), 400);
        EXPECT_EQ(Find<QSpinBox>(form, "ZoomShowerH")->value(), 400);
        Mouse(shower, Qt::LeftButton, {5, 5});
        EXPECT_EQ(form.Zoom(), 400);
        form.SetZoom(50);
        // The right button zooms out. From 50 the result is the lower limit of 20, and the spin
        // box has to show the limited value as well.
        Mouse(shower, Qt::RightButton, {5, 5});
        EXPECT_EQ(form.Zoom(), 20);
        EXPECT_EQ(Find<QSpinBox>(form, "ZoomShowerV")->value(), 20);

        // The page area follows the zoom: the page plus its inset.
        const int width = form.PagePicture().Width();
        form.SetZoom(100);
        EXPECT_EQ(shower->width(), width + 10);
        // Editing the spin box of one layout drives the zoom, which in turn updates the spin box
        // of the other layout and the width of the page area.
        Find<QSpinBox>(form, "ZoomShowerH")->setValue(200);
        EXPECT_EQ(form.Zoom(), 200);
        EXPECT_EQ(Find<QSpinBox>(form, "ZoomShowerV")->value(), 200);
        EXPECT_EQ(shower->width(), qmprint::detail::ScreenExtent(width, 200) + 10);
    });
}

TEST_F(Window, ZoomButtonsFollowScreenAndScroller)
{
    WritePages(1);
    // The zoom mode is set on the printer before Preview, because the window works out its opening
    // zoom from it.
    printer->SetZoom(zReal);
    Preview([&](TPrintPreview& form) {
        const int screen = form.Dialog()->screen()->geometry().width();
        EXPECT_EQ(form.Zoom(), qmprint::detail::RealSizeZoom(screen)) << "zReal opens at 100%";
        // Moves away from the opening zoom first; otherwise the click on BtnRealH could do nothing
        // and the check would still pass.
        form.SetZoom(300);
        Click(form, "BtnRealH");
        // The button has a case of its own for a screen 800 wide, where it gives 110. On other
        // widths it agrees with the zoom that zReal opens with.
        EXPECT_EQ(form.Zoom(), screen == 800 ? 110 : qmprint::detail::RealSizeZoom(screen));
        auto* scroller = Find<QScrollArea>(form, "Scroller");
        Click(form, "BtnAnchoV");
        // The page and its inset fit the view beside the vertical bar; a step more would not.
        const int view = scroller->viewport()->width();
        EXPECT_LE(scroller->widget()->width(), view);
        EXPECT_GT(
            qmprint::detail::ScreenExtent(form.PagePicture().Width(), form.Zoom() + 1) + qmprint::detail::PageInset,
            view);
    });
}

// Answers are queued before the window opens and taken in order, one for each click on a page
// label. The document has 5 pages, so "0" is too low, "abc" is no number, "6" is past the end and
// "1" is the page already shown.
TEST_F(Window, GoToPageIgnoresWhatIsNotAnotherPage)
{
    WritePages(5);
    for (const char* text : {"0", "abc", "6", "1"})
        FAnswers->PushInput(true, text);
    FAnswers->PushInput(true, "4");
    Preview([&](TPrintPreview& form) {
        for (int i = 0; i < 4; ++i) {
            Mouse(Find<QWidget>(form, "LTotPagH"), Qt::LeftButton, {1, 1});
            EXPECT_EQ(form.CurrentPage(), 1);
        }
        // The four rejected answers must not cause a render either, not even the one naming the
        // current page.
        EXPECT_EQ(form.RenderedPages(), 1);
        Mouse(Find<QWidget>(form, "LPagNV"), Qt::LeftButton, {1, 1});
        EXPECT_EQ(form.CurrentPage(), 4);
        EXPECT_EQ(Text(form, "LPagNH"), "04");
        EXPECT_TRUE(Enabled(form, "BtnPagSigH"));
        EXPECT_TRUE(Enabled(form, "BtnPagPriV"));
    });
    const auto requests = FAnswers->Requests();
    // Five clicks give five requests: a rejected answer is dropped silently, with no message box
    // and no second question.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].Request.Caption, "Page change");
    EXPECT_EQ(requests[0].Request.Prompt, "Enter the page number you wish to go to:");
    EXPECT_EQ(requests[0].Request.Value, "");
}

TEST_F(Window, PageAndArrowKeysOnTheControls)
{
    WritePages(3);
    Preview([&](TPrintPreview& form) {
        // Keys are sent to controls, not to the dialog, to show that the window acts on them
        // before the control does.
        QWidget* button = Find<QWidget>(form, "BtnImpTodoH");
        Key(button, Qt::Key_End);
        EXPECT_EQ(form.CurrentPage(), 3);
        // False means the key was not used. On the last page there is nothing to turn to, so
        // PageDown is left to the control, and the page stays at 3.
        EXPECT_FALSE(form.BKeyDown(Qt::Key_PageDown, Qt::NoModifier)) << "passed on to the control";
        Key(button, Qt::Key_PageDown);
        EXPECT_EQ(form.CurrentPage(), 3);
        Key(Find<QWidget>(form, "ActualPrinterV"), Qt::Key_PageUp);
        EXPECT_EQ(form.CurrentPage(), 2);
        Key(button, Qt::Key_Home, Qt::ShiftModifier);
        EXPECT_EQ(form.CurrentPage(), 2) << "keys with Shift do nothing";

        // A large zoom makes the page taller than the view, so that there is something to scroll.
        // The range has to exceed 40, or the two steps of 20 below would be cut short by the end
        // of the bar.
        form.SetZoom(400);
        auto* scroller = Find<QScrollArea>(form, "Scroller");
        QScrollBar* vertical = scroller->verticalScrollBar();
        ASSERT_GT(vertical->maximum(), 40);
        Key(button, Qt::Key_Down);
        EXPECT_EQ(vertical->value(), 20);
        Key(Find<QWidget>(form, "ZoomShowerV"), Qt::Key_Down);
        EXPECT_EQ(vertical->value(), 40);
        EXPECT_EQ(form.Zoom(), 400) << "the spin did not see the key";
        // Three steps up from 40 go 20, 0 and 0 again: the last one stops at the top.
        Key(button, Qt::Key_Up);
        Key(button, Qt::Key_Up);
        Key(button, Qt::Key_Up);
        EXPECT_EQ(vertical->value(), 0);
        Key(button, Qt::Key_Right);
        // The horizontal range depends on the view's width and may be shorter than one step, hence
        // the smaller of 20 and the maximum.
        EXPECT_EQ(scroller->horizontalScrollBar()->value(), std::min(20, scroller->horizontalScrollBar()->maximum()));
    });
}

TEST_F(Window, PlusAndMinusZoomWhenNoControlHasTheFocus)
{
    WritePages(1);
    Preview([&](TPrintPreview& form) {
        form.SetZoom(100);
        // The focus has to be cleared first: with a button focused, '+' goes to that button and
        // the zoom stays as it is, as a later test checks.
        if (QWidget* focus = form.Dialog()->focusWidget())
            focus->clearFocus();
        Key(form.Dialog(), Qt::Key_Plus, Qt::NoModifier, "+");
        EXPECT_EQ(form.Zoom(), 120);
        Key(form.Dialog(), Qt::Key_Minus, Qt::NoModifier, "-");
        // Keys step by 20, not by the 40 of a mouse click: 100 to 120, then 100, then 80.
        Key(form.Dialog(), Qt::Key_Minus, Qt::NoModifier, "-");
        EXPECT_EQ(form.Zoom(), 80);
    });
}

// Only one of the two panels is visible at a time, but both follow the same page: the turn made in
// the V layout is read from the H label while that one is hidden. Escape sent to a button still
// closes the window, with Rejected.
TEST_F(Window, LayoutSwitchAndEscape)
{
    WritePages(2);
    const int result = Preview([&](TPrintPreview& form) {
        EXPECT_TRUE(Find<QWidget>(form, "PrinterPanelH")->isVisible());
        EXPECT_FALSE(Find<QWidget>(form, "PrinterPanelV")->isVisible());
        Click(form, "BtnVistaH");
        EXPECT_FALSE(Find<QWidget>(form, "PrinterPanelH")->isVisible());
        EXPECT_TRUE(Find<QWidget>(form, "PrinterPanelV")->isVisible());
        Click(form, "BtnPagSigV");
        EXPECT_EQ(Text(form, "LPagNH"), "02");
        Click(form, "BtnVistaV");
        EXPECT_TRUE(Find<QWidget>(form, "PrinterPanelH")->isVisible());
        Key(Find<QWidget>(form, "BtnPagAntH"), Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST_F(Window, PrintPageAndExport)
{
    WritePages(3);
    int exports = 0;
    printer->SetExportProc([&] { ++exports; });
    Preview([&](TPrintPreview& form) {
        Click(form, "BtnPagSigH");
        // Printing the current page leaves the window open and usable, unlike printing the whole
        // document, so the script can go on to export afterwards.
        Click(form, "BtnImpActualV");
        EXPECT_TRUE(form.Dialog()->isVisible());
        EXPECT_TRUE(form.Dialog()->isEnabled());
        Click(form, "BtnExcelH");
        EXPECT_EQ(exports, 1);
    });
    ASSERT_EQ(Fake(0).Documents().size(), 1u);
    // The single page goes out as a document of its own, with the page number added to the title.
    EXPECT_EQ(Fake(0).Documents()[0].Title, "Sales (Page Nº 2)");
}

// Page 2 is visited and left so that it sits in the cache while page 1 is shown; then its
// compressed data is cut in half in place. The first turn to it fails, reports and drops the
// entry; the second finds nothing cached and renders.
TEST_F(Window, DamagedCachedPageIsReportedDroppedAndRenderedAgain)
{
    WritePages(3);
    Preview([&](TPrintPreview& form) {
        Click(form, "BtnPagSigH");
        Click(form, "BtnPagAntH");
        QByteArray* stream = qmprint::detail::PageCacheOf(form).StreamOf(2);
        ASSERT_NE(stream, nullptr);
        stream->truncate(stream->size() / 2);
        // Taken before the failing turn, so the single extra render checked at the end covers both
        // turns: the failed one must not render.
        const int rendered = form.RenderedPages();

        Click(form, "BtnPagSigV");
        EXPECT_EQ(form.CurrentPage(), 1) << "the labels stay with the page shown";
        EXPECT_EQ(Text(form, "LPagNV"), "01");
        EXPECT_FALSE(Enabled(form, "BtnPagPriH"));
        EXPECT_TRUE(form.Dialog()->isEnabled());

        Click(form, "BtnPagSigV");
        EXPECT_EQ(form.CurrentPage(), 2);
        EXPECT_EQ(Text(form, "LPagNH"), "02");
        EXPECT_EQ(form.RenderedPages(), rendered + 1);
    });
    const auto requests = FAnswers->Requests();
    // One message for two turns: the second one renders the page without complaint.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Request.Type, mtError);
    // rfind with position 0 matches at the start only, which makes this a prefix test. The length
    // that follows in the text is left open.
    EXPECT_EQ(requests[0].Request.Text.rfind("Error Decompressing Buffer (Len = ", 0), 0u) << requests[0].Request.Text;
}

TEST_F(Window, ButtonPanelsHaveTheirSizesAndShowEveryCaptionWhole)
{
    WritePages(2);
    Preview([&](TPrintPreview& form) {
        for (const auto& [panel, size] :
            {std::pair{"ButtonPanelH", QSize(532, 61)}, {"ButtonPanelV", QSize(196, 144)}}) {
            SCOPED_TRACE(panel);
            // The V panel is hidden until the layout is switched, so it is brought up before its
            // sizes and button positions are measured.
            if (std::string(panel) == "ButtonPanelV")
                Click(form, "BtnVistaH");
            QWidget* buttons = Find<QWidget>(form, panel);
            EXPECT_EQ(buttons->size(), size);
            for (auto* button : buttons->findChildren<QPushButton*>()) {
                // The ampersand marks the shortcut letter and is not drawn, so "&Cancel" is
                // measured as "Cancel".
                const QString caption = button->text().remove('&');
                EXPECT_LT(button->fontMetrics().horizontalAdvance(caption), button->width()) << caption.toStdString();
                EXPECT_TRUE(buttons->rect().contains(button->geometry())) << caption.toStdString();
            }
        }
    });
}

// --- Through the window system ----------------------------------------------------------
// Keys and clicks below go to the window as the platform hands them over: Qt routes them to
// the control with the focus, gives focus on click, and keeps them from windows a modal
// window blocks.

namespace {

// The key goes to the native window instead of a widget, so Qt picks the receiver by focus. A
// top-level widget has no window handle until its native window is created, so `window` must have
// been shown.
void PressOnWindow(QWidget* window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}

// `at` is in the widget's own coordinates and is translated to those of its top-level window,
// whose handle receives the click. Qt then finds the widget under that point, as it does for a
// real click.
void ClickOnWindow(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    QTest::mouseClick(widget->window()->windowHandle(), button, Qt::NoModifier, widget->mapTo(widget->window(), at));
}

}  // namespace

// Qt takes the focus from a control when its window is disabled. Unless the focus is given back
// after each operation, the next key would no longer reach the control, so the test checks both
// the focus and the effect of a key.
TEST_F(Window, PageKeysKeepActingAfterEveryOperationThatDisablesTheWindow)
{
    WritePages(6);
    int exports = 0;
    printer->SetExportProc([&] { ++exports; });
    Preview([&](TPrintPreview& form) {
        QWidget* window = form.Dialog();
        QWidget* printAll = Find<QWidget>(form, "BtnImpTodoH");
        ASSERT_EQ(window->focusWidget(), printAll);
        for (int page = 2; page <= 4; ++page) {
            PressOnWindow(window, Qt::Key_PageDown);
            EXPECT_EQ(form.CurrentPage(), page);
            EXPECT_EQ(window->focusWidget(), printAll);
        }
        const double zoom = form.Zoom();
        QTest::keyClick(window->windowHandle(), Qt::Key_Plus, Qt::NoModifier);
        EXPECT_EQ(form.Zoom(), zoom) << "'+' went to the button";

        const std::pair<const char*, std::function<void()>> operations[] = {
            {"Prn.Page", [&] { Click(form, "BtnImpActualH"); }},
            {"Export", [&] { Click(form, "BtnExcelV"); }},
            {"mode switch",
                [&] { Find<qmprint::detail::TRadioGroup>(form, "ModoImpresionH")->Buttons()->button(0)->click(); }},
        };
        // The loop above ends on page 4, and each of the three operations is followed by one
        // PageUp, giving pages 3, 2 and 1. That leaves the window on page 1 for the End key below.
        int page = form.CurrentPage();
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(name);
            operation();
            EXPECT_EQ(window->focusWidget(), printAll);
            PressOnWindow(window, Qt::Key_PageUp);
            EXPECT_EQ(form.CurrentPage(), --page);
        }
        EXPECT_EQ(exports, 1);
        // Button 0 of the mode group selects pmFast, which confirms that the third operation
        // really switched the mode.
        EXPECT_EQ(printer->Mode(), pmFast);

        // The control with the focus turns itself off on the last page: the focus moves on
        // to the next control, and the keys go on acting.
        Find<QWidget>(form, "BtnPagSigH")->setFocus();
        PressOnWindow(window, Qt::Key_End);
        EXPECT_EQ(form.CurrentPage(), 6);
        PressOnWindow(window, Qt::Key_Home);
        EXPECT_EQ(form.CurrentPage(), 1);
    });
}

TEST_F(Window, AClickOnThePageLeavesTheKeysToTheControls)
{
    WritePages(3);
    Preview([&](TPrintPreview& form) {
        QWidget* window = form.Dialog();
        QWidget* printAll = Find<QWidget>(form, "BtnImpTodoH");
        // Enlarged so that the page overflows the view and the scroll bar has room to move.
        form.SetZoom(300);
        ClickOnWindow(Find<QWidget>(form, "Shower"), Qt::LeftButton, {40, 40});
        EXPECT_EQ(form.Zoom(), 340) << "the click zooms";
        EXPECT_EQ(window->focusWidget(), printAll);

        QScrollBar* vertical = Find<QScrollArea>(form, "Scroller")->verticalScrollBar();
        // Zooming may have moved the view, so it is put back at the top. PageDown must then leave
        // the bar at 0, and Down must bring it to exactly 20.
        vertical->setValue(0);
        PressOnWindow(window, Qt::Key_PageDown);
        EXPECT_EQ(form.CurrentPage(), 2);
        EXPECT_EQ(vertical->value(), 0) << "the view did not page";
        PressOnWindow(window, Qt::Key_Down);
        EXPECT_EQ(vertical->value(), 20);

        // Halfway across the bar and 30 pixels above its lower end, a point away from the slider,
        // which is near the top; a click there pages the view.
        ClickOnWindow(vertical, Qt::LeftButton, {vertical->width() / 2, vertical->height() - 30});
        EXPECT_GT(vertical->value(), 20) << "the scroll bar pages the view";
        EXPECT_EQ(window->focusWidget(), printAll) << "and leaves the keys where they were";
    });
}

// Cancels the render that takes place while the window opens. Forty lines on one page give it
// enough items for pending events to run partway through, which is when the click gets in.
TEST_F(Window, TheWaitWindowsCancelStopsTheFirstRenderUnderTheModalPreview)
{
    printer->StartDoc();
    for (int line = 1; line <= 40; ++line)
        printer->WriteStd(1, static_cast<std::uint8_t>(line), "line " + std::to_string(line));
    bool clicked = false;
    // Pending events run during the render (after its first item, then every few
    // milliseconds), with the wait window up.
    std::function<void()> clickCancel = [&] {
        QWidget* wait = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "FrmWait" && w->isVisible())
                wait = w;
        // The wait window may not be up yet, so the function queues itself again until it is. It
        // refers to itself and to `clicked` by reference, so both have to outlive the timers.
        if (!wait) {
            QTimer::singleShot(0, clickCancel);
            return;
        }
        EXPECT_NE(QApplication::activeModalWidget(), nullptr) << "the preview is modal";
        auto* cancel = wait->findChild<QPushButton*>("BtnCancelar");
        ClickOnWindow(cancel, Qt::LeftButton, cancel->rect().center());
        clicked = true;
    };
    // Queued before Preview, so that it fires from the event processing inside Preview. By the
    // time the script runs the first render is over, and the click must already have happened.
    QTimer::singleShot(0, clickCancel);
    Preview([&](TPrintPreview&) {
        EXPECT_TRUE(clicked);
        EXPECT_TRUE(printer->Cancelled());
    });
}

namespace {

// The window left alone for a while, as while the operator reads a page: what it does when
// idle gets its turn.
void Idle()
{
    // One pass handles what is pending at that moment, while idle work may queue its next step
    // only when the previous one is done. Twenty passes leave room for a chain of such steps.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

}  // namespace

TEST_F(Window, PagesNextToTheOneShownAreReadAheadAndTurnedToFromTheCache)
{
    WritePages(8);
    Preview([&](TPrintPreview& form) {
        Idle();
        // From page 1, forwards: the next page and two more.
        EXPECT_EQ(form.PrefetchedPages(), 3);
        // Page 1 as opened plus pages 2, 3 and 4 read ahead.
        EXPECT_EQ(form.CachedPageCount(), 4u);
        Click(form, "BtnPagSigH");
        Click(form, "BtnPagSigH");
        // Pages read ahead are counted by PrefetchedPages and not by RenderedPages, which is why
        // the latter stays at 1 after two turns.
        EXPECT_EQ(form.CurrentPage(), 3);
        EXPECT_EQ(form.RenderedPages(), 1) << "both turns found their page rendered";
        EXPECT_EQ(form.CachedLoads(), 2);
        EXPECT_EQ(Text(form, "LPagNV"), "03");

        // Backwards from the last page: the previous page, then further back.
        Click(form, "BtnPagUltV");
        Idle();
        const std::vector<std::size_t> held = qmprint::detail::PageCacheOf(form).PageNumbers();
        // After the jump to page 8 the reading goes backwards, to 7, 6 and 5, as there is nothing
        // further on.
        for (const std::size_t page : {5u, 6u, 7u})
            EXPECT_NE(std::find(held.begin(), held.end(), page), held.end()) << page;
        const int rendered = form.RenderedPages();
        Click(form, "BtnPagAntV");
        EXPECT_EQ(form.CurrentPage(), 7);
        EXPECT_EQ(form.RenderedPages(), rendered);
    });
}

// Each interruption comes before the window has had an idle moment, so reading ahead is still
// waiting and must be given up, leaving the count at 0. The zoom case picks 150 or 250 by the
// current value, so that it is a real change whatever the opening zoom.
TEST_F(Window, ReadingAheadStopsOnZoomAndOnANewRendering)
{
    WritePages(8);
    const std::pair<const char*, std::function<void(TPrintPreview&)>> interruptions[] = {
        {"zoom", [](TPrintPreview& form) { form.SetZoom(form.Zoom() >= 200 ? 150 : 250); }},
        {"cache cleared", [](TPrintPreview& form) { form.ClearPageCache(); }},
        {"mode switch",
            [](TPrintPreview& form) {
                Find<qmprint::detail::TRadioGroup>(form, "ModoImpresionH")->Buttons()->button(0)->click();
            }},
    };
    for (const auto& [name, interrupt] : interruptions) {
        SCOPED_TRACE(name);
        Preview([&](TPrintPreview& form) {
            interrupt(form);
            Idle();
            EXPECT_EQ(form.PrefetchedPages(), 0);
            // A turn reads ahead again.
            Click(form, "BtnPagSigH");
            Idle();
            EXPECT_GT(form.PrefetchedPages(), 0);
        });
        // The printer is shared by the three previews, and the mode switch leaves it in another
        // mode, so it is put back after each.
        printer->SetMode(pmWindows);
    }
}

TEST_F(Window, ReadingAheadStaysWithinTheCacheBoundAndKeepsThePagesSeen)
{
    WritePages(8);
    Preview([&](TPrintPreview& form) {
        qmprint::detail::TPageCache& cache = qmprint::detail::PageCacheOf(form);
        // With just page 1 held, CompressedBytes is the size of one page and serves as the unit
        // for the limit below.
        ASSERT_EQ(cache.Count(), 1u);
        // Room for the page shown and about one more.
        cache.SetMaxBytes(cache.CompressedBytes() * 2 + cache.CompressedBytes() / 2);
        // The limit is two and a half times page 1: at 1000 bytes it would be 2500, enough for two
        // pages of like size but not three. Reading ahead therefore has to stop before its usual
        // three pages.
        Idle();
        EXPECT_LE(cache.CompressedBytes(), cache.MaxBytes());
        EXPECT_TRUE(cache.Contains(1)) << "the page seen keeps its place";
        EXPECT_LT(form.PrefetchedPages(), 3);
        // A page the operator turns to still comes in, pushing out what was read ahead first.
        Click(form, "BtnPagUltH");
        EXPECT_TRUE(cache.Contains(8));
        EXPECT_LE(cache.CompressedBytes(), cache.MaxBytes());
    });
}

// Clearing the cache while a page is being rendered must also discard that page when it is
// finished, or a page of the old document would enter the new cache.
TEST_F(Window, APageBeingReadAheadWhenTheDocumentIsRenderedAnewIsNotKept)
{
    WritePages(8);
    Preview([&](TPrintPreview& form) {
        // Rendering lets window events run: this timer, started after the window's own,
        // comes due while page 2 is being read ahead.
        QTimer renderAnew;
        renderAnew.setSingleShot(true);
        QObject::connect(&renderAnew, &QTimer::timeout, [&] { form.ClearPageCache(); });
        renderAnew.start(0);
        Idle();
        EXPECT_EQ(form.PrefetchedPages(), 0);
        // Page 1 went when the cache was cleared, and page 2, in progress at that moment, was not
        // stored afterwards.
        EXPECT_EQ(form.CachedPageCount(), 0u) << "nothing of the document as it was";
    });
}

namespace {

// Pages of boxes and rules of both kinds and text in every attribute: at a small zoom the
// text is drawn as outlines, and the dotted margin's dots depend on where it is cut off.
void WriteStyledPages(TQmPrinter& printer, int pages)
{
    printer.StartDoc();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            printer.NewPage();
        // Odd pages get a single frame and even ones a double frame, so neighbouring pages differ
        // in more than their text and a wrong page would show up in a pixel comparison.
        printer.Box(1, 1, 78, 40, page % 2 ? ltSingle : ltDouble);
        printer.Box(5, 30, 40, 38, ltDouble);
        printer.HorizLine(2, 77, 20, ltSingle);
        printer.VerticalLine(50, 2, 39, ltDouble);
        for (int line = 2; line <= 28; ++line) {
            TFastFont font;
            if (line % 2)
                font.Include(TFontType::Bold);
            if (line % 3 == 0)
                font.Include(TFontType::Italic);
            if (line % 5 == 0)
                font.Include(TFontType::Underline);
            if (line == 7)
                font.Include(TFontType::Compress);
            if (line == 11)
                font.Include(TFontType::DobleWide);
            printer.Write(3, static_cast<std::uint8_t>(line),
                "Page " + std::to_string(page) + " line " + std::to_string(line) + " Año gjpqy", font);
            printer.WriteStd(52, static_cast<std::uint8_t>(line), "1,234.56");
        }
    }
}

QImage Screen(TPrintPreview& form)
{
    // repaint() draws at once instead of queueing an update, so pending changes are on the window
    // before it is grabbed. Converting to one fixed format lets images be compared pixel by pixel.
    form.Dialog()->repaint();
    return form.Dialog()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The window as it looks with the page played from its picture: a zoom away and back
// drops the images, and nothing is made ready again before the grab.
QImage Played(TPrintPreview& form)
{
    const int zoom = static_cast<int>(form.Zoom());
    // The detour must be a real change of zoom. At the maximum there is no way up, so it goes 20
    // down instead: 400, 380, 400.
    form.SetZoom(zoom < qmprint::detail::MaxZoom ? zoom + qmprint::detail::ZoomSpinStep : zoom - 20);
    form.SetZoom(zoom);
    return Screen(form);
}

int DifferentPixels(const QImage& a, const QImage& b)
{
    // Images of different sizes give -1, so a caller expecting 0 fails on them as well.
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

}  // namespace

// Draws the same page at the same zoom and scroll position in two ways, from the image made ready
// while idle and from its recorded picture, and requires identical pixels.
TEST_F(Window, APageTurnedToFromItsReadyImageLooksAsThePagePlayed)
{
    WriteStyledPages(*printer, 4);
    Preview([&](TPrintPreview& form) {
        const qmprint::detail::TReadyPages& ready = qmprint::detail::ReadyPagesOf(form);
        auto* scroller = Find<QScrollArea>(form, "Scroller");
        Idle();
        const struct {
            int zoom;
            bool scrolled;
        } cases[] = {{20, false}, {60, false}, {100, false}, {140, true}, {260, true}, {400, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.zoom);
            form.SetZoom(c.zoom);
            // From 140 up, the view is moved a third of the way down and half across, so that
            // copying part of an image is compared too, and not just its top left corner.
            scroller->verticalScrollBar()->setValue(c.scrolled ? scroller->verticalScrollBar()->maximum() / 3 : 0);
            scroller->horizontalScrollBar()->setValue(c.scrolled ? scroller->horizontalScrollBar()->maximum() / 2 : 0);
            // The change of zoom dropped the images, so idle time is needed here to make the
            // neighbour's image at the new zoom before the turn.
            Idle();
            const int paints = ready.ImagePaints();
            // Goes back and forth between pages 1 and 2, so the target is next to the page shown
            // in each case.
            Click(form, form.CurrentPage() == 1 ? "BtnPagSigH" : "BtnPagAntH");
            const QImage turned = Screen(form);
            // Without this check the comparison below could pass by playing the picture both
            // times, never having used an image.
            ASSERT_GT(ready.ImagePaints(), paints) << "the turn copied the page's image";
            EXPECT_EQ(DifferentPixels(turned, Played(form)), 0);
        }
    });
}

TEST_F(Window, ReadyImagesAreBoundedAndDroppedOnZoomAndOnANewRendering)
{
    WritePages(8);
    Preview([&](TPrintPreview& form) {
        qmprint::detail::TReadyPages& ready = qmprint::detail::ReadyPagesOf(form);
        Idle();
        // The page shown and its next three.
        EXPECT_EQ(ready.Count(), 4u);
        ASSERT_EQ(ready.ImageCount(), 4u);
        // The images share one size, so a quarter of the total is one image. A limit of two and a
        // half then leaves room for two of the four.
        const std::size_t one = ready.ImageBytes() / 4;
        ready.SetMaxImageBytes(2 * one + one / 2);
        // The new limit is tested on images made afresh: the zoom drops the four existing ones,
        // and idle time makes new ones up to the limit.
        form.SetZoom(static_cast<int>(form.Zoom()) + 20);
        EXPECT_EQ(ready.ImageCount(), 0u);
        Idle();
        EXPECT_EQ(ready.ImageCount(), 2u);
        EXPECT_LE(ready.ImageBytes(), ready.MaxImageBytes());
        // Turns past the images still show each page.
        for (int turn = 0; turn < 3; ++turn)
            Click(form, "BtnPagSigV");
        // Three turns from page 1 go beyond the two images the limit allows, so some of these
        // pages have to be drawn without one.
        EXPECT_EQ(form.CurrentPage(), 4);
        EXPECT_EQ(Text(form, "LPagNH"), "04");

        form.ClearPageCache();
        EXPECT_EQ(ready.Count(), 0u);
        // Window events run while the document is laid out anew (a report regenerating),
        // and the page area repaints meanwhile: the page shown then belongs to the
        // document as it was, and is not held for the turn back to it.
        form.Dialog()->update();
        Idle();
        // Taken after the idle time, so that the difference below counts the two turns alone. Page
        // 1 is rendered again on the way back, although it was on display when the cache was
        // cleared.
        const int rendered = form.RenderedPages();
        Click(form, "BtnPagSigH");
        Click(form, "BtnPagAntH");
        EXPECT_EQ(form.RenderedPages(), rendered + 2) << "both pages rendered anew";
    });
}
