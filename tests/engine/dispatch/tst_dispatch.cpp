// Print and the two preview entry points, run against real windows under the offscreen
// platform: which window opens for each setting, and what the grid window holds when shown.
#include "engine/QmPrint.h"
#include "platform/core/Exceptions.h"
#include "preview/QmPrintG.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include <optional>
#include <string>

namespace {

// What the script saw of the one modal window the call opened.
struct TSeen {
    bool IsGrid = false;
    int RowCount = 0;
    int FixedRows = 0;
    std::string Title;
    std::string Caption;
};

// A window counts as the grid when it has a TStringGrid child named Grid; otherwise the row counts
// stay 0 and the title stays empty. A grid window must also hold a QLabel named Title, since the
// lookup is dereferenced at once.
TSeen Inspect(QWidget* modal)
{
    TSeen seen;
    seen.Caption = modal->windowTitle().toStdString();
    if (auto* grid = modal->findChild<TStringGrid*>(QStringLiteral("Grid"))) {
        seen.IsGrid = true;
        seen.RowCount = grid->RowCount();
        seen.FixedRows = grid->FixedRows();
        seen.Title = modal->findChild<QLabel*>(QStringLiteral("Title"))->text().toStdString();
    }
    return seen;
}

class DispatchTest : public ::testing::Test {
protected:
    // Runs `call` with a script that inspects and closes the first modal window.
    std::optional<TSeen> RunAndClose(const std::function<void()>& call)
    {
        // Stays empty when no modal window appears, which callers test before they read it.
        std::optional<TSeen> seen;
        // The script must exist before the call and outlive it: the call blocks in the modal
        // window's event loop, and the script's timer is what closes that window from inside.
        TModalScript script;
        script.Then([&](QWidget* modal) {
            seen = Inspect(modal);
            // Noted before the close, so that a test can later see the QPointer turn null once the
            // window is destroyed.
            window_ = modal;
            TModalScript::Close(modal);
        });
        call();
        EXPECT_EQ(script.Unexpected(), 0);
        return seen;
    }

    TQmPrinter printer_{nullptr};
    QPointer<QWidget> window_;
};

TEST_F(DispatchTest, PrintOpensTheWindowThePreviewSettingAsksFor)
{
    struct Case {
        const char* name;
        TQmPrinterPreview preview;
        bool buildGrid;
        std::optional<bool> expectGrid;  // none: no window at all
    };
    // The grid opens only for ppGrid together with a builder; the third row shows the setting
    // alone falling back to the page preview.
    const Case cases[] = {
        {"ppYes opens the page preview", ppYes, true, false},
        {"ppGrid with a grid builder opens the grid", ppGrid, true, true},
        {"ppGrid without a grid builder opens the page preview", ppGrid, false, false},
        {"ppNo prints at once, without a window", ppNo, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer_.SetPreview(c.preview);
        int builds = 0;
        // One printer serves the four cases, so the builder is set or cleared each time and none
        // is left over from the case before.
        printer_.SetBuildGridProc(c.buildGrid ? TQmBuildGridProcedure([&](TQmPrintGrid&) { ++builds; }) : nullptr);
        TModalScript script;
        std::optional<bool> openedGrid;
        script.Then([&](QWidget* modal) {
            openedGrid = Inspect(modal).IsGrid;
            TModalScript::Close(modal);
        });
        printer_.Print();
        EXPECT_EQ(openedGrid, c.expectGrid);
        // An empty expectGrid does not equal true, so the ppNo case expects 0 builds, as the page
        // preview cases do.
        EXPECT_EQ(builds, c.expectGrid == true ? 1 : 0);
        EXPECT_EQ(script.Unexpected(), 0);
    }
}

TEST_F(DispatchTest, PreviewGridWithoutBuilderShowsTwoRowsOneFixedUnderTheTitle)
{
    printer_.SetTitle("Ventas del año");
    // Called directly, PreviewGrid opens the grid even without a builder, where Print with ppGrid
    // would choose the page preview.
    const auto seen = RunAndClose([&] { printer_.PreviewGrid(); });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->IsGrid);
    EXPECT_EQ(seen->RowCount, 2);
    EXPECT_EQ(seen->FixedRows, 1);
    EXPECT_EQ(seen->Title, "Ventas del año");
    EXPECT_EQ(seen->Caption, "Grid preview");
    // The window is destroyed when its run ends.
    EXPECT_TRUE(window_.isNull());
}

TEST_F(DispatchTest, GridOfOneRowGetsASecondRowAndOneFixedRow)
{
    printer_.SetBuildGridProc([](TQmPrintGrid& grid) {
        ASSERT_NE(grid.GetGridForm(), nullptr);
        grid.SetColCount(3);
        // One row leaves no room for a fixed row above a normal one, so the count drops to 0 here.
        // The preview then brings the grid to two rows and one fixed row after the builder
        // returns, as checked below.
        grid.SetRowCount(1);  // takes the fixed row away with it
        EXPECT_EQ(grid.GetFixedRows(), 0);
        grid.SetCells(1, 0, "Customer");
        grid.SetTitle("set by the report, replaced by the printer's title");
    });
    printer_.SetTitle("Customers");
    const auto seen = RunAndClose([&] { printer_.PreviewGrid(); });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->RowCount, 2);
    EXPECT_EQ(seen->FixedRows, 1);
    EXPECT_EQ(seen->Title, "Customers");
}

TEST_F(DispatchTest, GridFilledByTheBuilderKeepsItsRows)
{
    printer_.SetBuildGridProc([](TQmPrintGrid& grid) {
        grid.SetColCount(2);
        // A report writes its rows first and sizes the grid last.
        for (int row = 1; row <= 40; ++row)
            grid.SetCells(0, row, std::to_string(row));
        // Row 0 is the heading, so 40 data rows need a count of 41. Rows written beyond the
        // current count must survive until this call.
        grid.SetRowCount(41);
    });
    std::string last;
    TModalScript script;
    script.Then([&](QWidget* modal) {
        // The cell is read while the window is open, because the grid is gone once PreviewGrid
        // returns.
        last = modal->findChild<TStringGrid*>(QStringLiteral("Grid"))->Cells(0, 40);
        TModalScript::Close(modal);
    });
    printer_.PreviewGrid();
    EXPECT_EQ(last, "40");
}

TEST_F(DispatchTest, BuilderFailureLeavesNoWindowBehind)
{
    printer_.SetBuildGridProc([](TQmPrintGrid&) { throw EPrinterError("The printing couldn't be generated."); });
    // A script without steps acts as a guard: a modal window that did open would be closed and
    // counted instead of blocking the test.
    TModalScript script;
    EXPECT_THROW(printer_.PreviewGrid(), EPrinterError);
    // The grid window is built before the builder runs, so the exception must free it on its way
    // out and leave the printer owning no component.
    EXPECT_EQ(printer_.ComponentCount(), 0);
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(DispatchTest, PreviewRealShowsThePreviewOwnedByThePrinterAndFreesIt)
{
    // No component count can be -1, so the check below also fails if the step never ran.
    int ownedWhileOpen = -1;
    TModalScript script;
    script.Then([&](QWidget* modal) {
        ownedWhileOpen = printer_.ComponentCount();
        EXPECT_FALSE(Inspect(modal).IsGrid);
        TModalScript::Close(modal);
    });
    printer_.PreviewReal();
    EXPECT_EQ(ownedWhileOpen, 1);
    EXPECT_EQ(printer_.ComponentCount(), 0);
}

}  // namespace
