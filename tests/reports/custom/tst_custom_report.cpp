// The host-written report: its missing-link messages, the output its Preview chooses, and
// the printer's callbacks and settings given back.
#include "reports/ReportFixture.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "preview/QmPrintG.h"
#include "preview/QmPrintV.h"
#include "support/ModalScript.h"

namespace {

// Runs a TQmCustomReport whose content comes from host callbacks and checks which window opens and
// what the printer looks like afterwards. SetUp links the report to the fixture's printer and
// gives it a generator that writes one line and counts its runs. Run calls Execute, catching the
// page preview through its show hook and other windows through a modal script, so no test waits
// for a user. The tests then compare the printer's callbacks and settings with those it had before
// Execute.
class CustomReportTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        custom_ = new TQmCustomReport(&form_);
        custom_->SetPrinter(printer_);
        custom_->SetTitle("Letters");
        custom_->OnGenerate = [this] {
            ++generated_;
            printer_->StartDoc();
            printer_->Write(1, 1, "Dear host", {});
        };
    }
    // Runs Execute; the window it opened ("PrintPreview", "GridForm") or "".
    std::string Run()
    {
        std::string seen;
        // The hook takes the place of the preview's modal loop and returns at once. It refers to
        // the local seen, so the previous hook must be put back before this function ends.
        const auto previous = TPrintPreview::SetShowModalHook([&](TPrintPreview&) {
            seen = "PrintPreview";
            return 0;
        });
        TModalScript script;
        script.Then([&](QWidget* w) {
            seen = w->objectName().toStdString();
            TModalScript::Close(w);
        });
        custom_->Execute();
        TPrintPreview::SetShowModalHook(previous);
        return seen;
    }
    TQmCustomReport* custom_ = nullptr;
    int generated_ = 0;
};

TEST_F(CustomReportTest, MissingLinksAreToldAndChangeNothing)
{
    auto answerer = std::make_shared<TScriptedAnswerer>();
    TScopedAnswerer scope(answerer);
    custom_->OnGenerate.Reset();
    // Set to a known value so the last check can tell whether a refused run altered the printer.
    printer_->SetPreview(ppNo);
    custom_->Execute();
    custom_->SetPrinter(nullptr);
    // The generator is still missing in this second run, yet the printer message is the one given:
    // the printer link is checked first, and a run reports one problem at a time.
    custom_->Execute();
    const auto requests = answerer->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Request.Text, "You must link a report generation procedure.");
    EXPECT_EQ(requests[1].Request.Text, "You must link the report with a TQmPrinter.");
    EXPECT_EQ(requests[0].Request.Type, mtError);
    // The report's own title is "Letters", so an empty title means that nothing was lent to the
    // printer before the links were checked.
    EXPECT_EQ(printer_->Title(), "");
    EXPECT_EQ(printer_->Preview(), ppNo);
}

TEST_F(CustomReportTest, PreviewChoosesTheOutputAndThePrinterGetsItsOwnBack)
{
    // In the first three cases the printer's preview disagrees with the report's, so a run that
    // followed the wrong one would open another window or build the wrong number of grids.
    struct Case {
        const char* name;
        TQmPreviewType preview;
        TQmPrinterPreview printerPreview;
        bool buildGrid;
        const char* window;
    };
    const Case cases[] = {
        {"pYes previews", pYes, ppGrid, true, "PrintPreview"},
        {"pGrid with a grid builder shows the grid", pGrid, ppYes, true, "GridForm"},
        {"pGrid without one previews", pGrid, ppYes, false, "PrintPreview"},
        {"pDefault: the printer's own preview decides", pDefault, ppGrid, true, "GridForm"},
    };
    // Two callbacks are set and the third is left null, so giving back is checked for a filled
    // slot as well as for an empty one.
    const TQmProcedure own = [] {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer_->SetGenerateProc(own);
        printer_->SetExportProc(own);
        printer_->SetBuildGridProc(nullptr);
        printer_->SetMode(pmFast);
        printer_->SetPreview(c.printerPreview);
        printer_->SetPageSize(pzA4);
        custom_->SetPreview(c.preview);
        custom_->SetModoImpresion(rmWindows);
        custom_->SetPageSize(pzLetter);
        int grids = 0;
        if (c.buildGrid)
            custom_->OnBuildGrid = [&](TQmPrintGrid& grid) {
                ++grids;
                grid.SetCells(1, 1, "row");
                // Checked inside the callback, while the report's settings are on loan; after Run
                // the printer must be back at pmFast and pzA4.
                EXPECT_EQ(printer_->Mode(), pmWindows);
                EXPECT_EQ(printer_->PageSize(), pzLetter);
            };
        else
            custom_->OnBuildGrid.Reset();
        EXPECT_EQ(Run(), c.window);
        EXPECT_EQ(grids, std::string(c.window) == "GridForm" ? 1 : 0);
        EXPECT_TRUE(printer_->GenerateProc() && printer_->ExportProc());
        EXPECT_FALSE(printer_->BuildGridProc());
        EXPECT_EQ(printer_->Mode(), pmFast);
        EXPECT_EQ(printer_->Preview(), c.printerPreview);
        EXPECT_EQ(printer_->PageSize(), pzA4);
        EXPECT_EQ(printer_->Title(), "Letters");  // kept
    }
    // Four cases and four generator runs in total, even though two of the cases show the grid.
    EXPECT_EQ(generated_, 4);
}

TEST_F(CustomReportTest, TheHostSeesCancelAndItsFailuresAreDropped)
{
    bool sawCancel = false;
    custom_->OnGenerate = [&] {
        // The page is begun and written before the cancel and the exception, so there is something
        // left to preview.
        printer_->StartDoc();
        printer_->Write(1, 1, "partial", {});
        PressCancel();
        // Handles pending events after the click and before Cancelled is read.
        ProcessMessages();
        sawCancel = custom_->Cancelled();
        // Execute drops this exception and goes on to the preview, where the line written earlier
        // still counts as one page.
        throw EDatabaseError("lost connection");
    };
    custom_->SetPreview(pYes);
    std::size_t pages = 0;
    const auto previous = TPrintPreview::SetShowModalHook([&](TPrintPreview&) {
        pages = printer_->PageCount();
        return 0;
    });
    EXPECT_NO_THROW(custom_->Execute());
    TPrintPreview::SetShowModalHook(previous);
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(pages, 1u);
    EXPECT_EQ(ProgressWindow(), nullptr);
    // The report must clear its link when the printer dies, or it would hold a dangling pointer.
    // printer_ itself is not reset, so nothing may use it after this line.
    delete printer_;
    EXPECT_EQ(custom_->Printer(), nullptr);
}

}  // namespace
