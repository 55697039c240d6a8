// The printer panel of the preview window on fake printers, without named printers.
#include "../window/PreviewFixture.h"

#include "platform/text/FormatSettings.h"

#include <QComboBox>
#include <QSpinBox>

#include "preview/PreviewWidgets_p.h"

namespace {

// Adds helpers that read and drive the panel's controls, which exist twice, in a set ending in H
// and a set ending in V. The tests act on one set and then check the other, the printer and the
// fake platform, so a handler that updates just its own side fails here.
class Panel : public PreviewFixture {
protected:
    static std::vector<std::string> Items(TPrintPreview& form, const char* list)
    {
        std::vector<std::string> items;
        auto* combo = Find<QComboBox>(form, list);
        for (int i = 0; i < combo->count(); ++i)
            items.push_back(combo->itemText(i).toStdString());
        return items;
    }
    static int Mode(TPrintPreview& form, const char* group)
    {
        return Find<qmprint::detail::TRadioGroup>(form, group)->ItemIndex();
    }
    static void Choose(TPrintPreview& form, const char* list, int index)
    {
        auto* combo = Find<QComboBox>(form, list);
        combo->setCurrentIndex(index);
        // Setting the index alone does not emit activated in Qt, and the window would not hear of
        // the choice.
        emit combo->activated(index);
    }
};

}  // namespace

TEST_F(Panel, PaperTextOfTheCurrentPrinter)
{
    struct Case {
        const char* name;
        TPrinterMetrics metrics;
        TPrinterOrientation orientation;
        bool comma;
        const char* text;
    } const cases[] = {
        {"A4 at 600 dpi", TFakePrinterDevice::A4At600(), poPortrait, false, "A4 (8,27\" x 11,68\")"},
        {"A4 landscape", TFakePrinterDevice::A4At600(), poLandscape, false, "A4 (8,27\" x 11,68\")"},
        {"Letter", MetricsOf(300, 8.5, 11), poPortrait, false, "Letter (8,5\" x 11\")"},
        {"5.83 x 8.27, comma locale", MetricsOf(100, 5.83, 8.27), poPortrait, true, "Otro (5,83\" x 8,27\")"},
    };
    // The settings are shared by the whole program, so they are put back after the loop for the
    // tests that follow.
    const TFormatSettings saved = FormatSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFormatSettings settings = saved;
        // Only the "Otro" text follows this separator. The Letter case runs with a dot and still
        // expects "8,5", as the named sheets carry a comma in their fixed text.
        settings.DecimalSeparator = c.comma ? "," : ".";
        SetFormatSettings(settings);
        Fake(0).SetMetrics(c.metrics);
        Fake(0).SetOrientation(c.orientation);
        WritePages(1);
        Preview([&](TPrintPreview& form) {
            EXPECT_EQ(Text(form, "LSize"), c.text);
            EXPECT_EQ(Text(form, "LSizeV"), c.text);
        });
    }
    SetFormatSettings(saved);
}

TEST_F(Panel, ModeSwitchReplacesTheListsAndRendersAgain)
{
    printer->SetMode(pmFast);
    printer->SetModel(HP_Laserjet);
    WritePages(2);
    Preview([&](TPrintPreview& form) {
        TStrings models;
        TQmPrinter::GetModels(models);
        EXPECT_EQ(Items(form, "ActualPrinterH"), models);
        // The model list is in the order of the enum, so a model's value serves as its index in
        // the combo.
        EXPECT_EQ(Find<QComboBox>(form, "ActualPrinterV")->currentIndex(), static_cast<int>(HP_Laserjet));
        EXPECT_EQ(Mode(form, "ModoImpresionH"), 0);
        // Taken once the window is open, so that the later check counts only what the mode switch
        // itself renders: one page, although the document has two.
        const int rendered = form.RenderedPages();

        Find<qmprint::detail::TRadioGroup>(form, "ModoImpresionV")->Buttons()->button(1)->click();
        EXPECT_EQ(printer->Mode(), pmWindows);
        EXPECT_EQ(Mode(form, "ModoImpresionH"), 1);
        const std::vector<std::string> installed{"Fake Letter", "Fake A4"};
        EXPECT_EQ(Items(form, "ActualPrinterH"), installed);
        EXPECT_EQ(Items(form, "ActualPrinterV"), installed);
        EXPECT_EQ(Find<QComboBox>(form, "ActualPrinterH")->currentIndex(), Platform().PrinterIndex());
        EXPECT_EQ(form.RenderedPages(), rendered + 1);
        EXPECT_EQ(form.CachedPageCount(), 1u) << "the cache was emptied first";
    });
}

TEST_F(Panel, FastModelChoiceSetsTheModel)
{
    printer->SetMode(pmFast);
    WritePages(1);
    Preview([&](TPrintPreview& form) {
        Choose(form, "ActualPrinterH", static_cast<int>(IBM_Proprinter));
        EXPECT_EQ(printer->FastPrinter(), IBM_Proprinter);
        EXPECT_EQ(Find<QComboBox>(form, "ActualPrinterV")->currentIndex(), static_cast<int>(IBM_Proprinter));
    });
}

TEST_F(Panel, PrinterChangeMeasuresAndABrokenDriverFallsBack)
{
    // Becomes device 2, after the fixture's Letter (0) and A4 (1). Its metrics are left at their
    // defaults, which the panel treats as a driver that does not work.
    Platform().AddDevice(std::make_unique<TFakePrinterDevice>("Broken", TPrinterMetrics{}));
    WritePages(1);
    Preview([&](TPrintPreview& form) {
        Choose(form, "ActualPrinterV", 1);
        EXPECT_EQ(Platform().PrinterIndex(), 1);
        EXPECT_EQ(Text(form, "LSize"), "A4 (8,27\" x 11,68\")");
        EXPECT_EQ(Find<QComboBox>(form, "ActualPrinterH")->currentIndex(), 1);
        EXPECT_EQ(printer->LinesPerPage(), 66);  // Trunc(11.69 * 6) - 4
        EXPECT_EQ(printer->DeviceName(), "Fake A4");

        // The choice is undone: the platform returns to device 1, the printer used just before and
        // not the first one, and both combos go back with it.
        Choose(form, "ActualPrinterH", 2);
        EXPECT_EQ(Platform().PrinterIndex(), 1);
        EXPECT_EQ(Find<QComboBox>(form, "ActualPrinterH")->currentIndex(), 1);
        EXPECT_EQ(Find<QComboBox>(form, "ActualPrinterV")->currentIndex(), 1);
        EXPECT_EQ(printer->DeviceName(), "Fake A4");
    });
    // The answerer belongs to the fixture and outlives the window, so its requests can be read
    // here. The single request shows that changing to the A4 printer raised no message.
    const auto requests = FAnswers->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Request.Type, mtError);
    EXPECT_EQ(requests[0].Request.Text,
        "The printer driver for the selected printer is not working properly. You "
        "should reinstall the printer driver.");
}

TEST_F(Panel, CopiesSpinsFollowEachOther)
{
    printer->SetCopies(3);
    WritePages(1);
    Preview([&](TPrintPreview& form) {
        EXPECT_EQ(Find<QSpinBox>(form, "CopiasH")->value(), 3);
        EXPECT_EQ(Find<QSpinBox>(form, "CopiasV")->value(), 3);
        Find<QSpinBox>(form, "CopiasH")->setValue(7);
        EXPECT_EQ(Find<QSpinBox>(form, "CopiasV")->value(), 7);
        EXPECT_EQ(printer->Copies(), 7);
        // The other spin and the printer both end at 500, so a value above the limit is cut down
        // to it and not refused; a refusal would have left 7.
        Find<QSpinBox>(form, "CopiasV")->setValue(900);
        EXPECT_EQ(Find<QSpinBox>(form, "CopiasH")->value(), 500);
        EXPECT_EQ(printer->Copies(), 500);
    });
}

TEST_F(Panel, NewPaperLengthLaysTheDocumentOutAgain)
{
    // Letter holds 62 lines; the setup dialog turns the paper into a half sheet of 5.5 inches.
    int generated = 0;
    // Runs when the new sheet changes the line count. It writes the document anew with two pages
    // in place of the five.
    printer->SetGenerateProc([&] {
        ++generated;
        WritePages(2);
    });
    // Takes the place of the system's setup dialog: it changes the sheet of device 0 while the
    // window is open, then returns true.
    Platform().SetDialogHandler([&](TPrinter&, TPrinterDialog, QWidget*) {
        Fake(0).SetMetrics(MetricsOf(300, 8.5, 5.5));
        return true;
    });
    WritePages(5);
    Preview([&](TPrintPreview& form) {
        Click(form, "BtnPagUltH");
        Click(form, "BtnPropiedadesV");
        EXPECT_EQ(generated, 1);
        // 5.5 inches are 33 sixths of an inch, less 4 gives 29 lines, which differs from the 62 of
        // the Letter sheet and so triggers the new layout.
        EXPECT_EQ(printer->LinesPerPage(), 29);
        EXPECT_EQ(Text(form, "LTotPagH"), "/ 02");
        EXPECT_EQ(Text(form, "LTotPagV"), "/ 02");
        // The window stood on page 5, which is gone, so it moves to the new last page. Next and
        // Last are off there.
        EXPECT_EQ(Text(form, "LPagNV"), "02");
        EXPECT_FALSE(Enabled(form, "BtnPagSigH"));
        EXPECT_FALSE(Enabled(form, "BtnPagUltV"));
        EXPECT_EQ(Text(form, "LSize").substr(0, 7), "Otro (5") << "the short side first";
        EXPECT_EQ(form.PagePicture().Width() > 0, true);

        // The same paper again changes nothing.
        Click(form, "BtnPropiedadesH");
        // The handler sets the same half sheet, the count stays 29, and the document is not
        // generated a second time.
        EXPECT_EQ(generated, 1);
    });
}

TEST_F(Panel, PageLengthRuleChangesOnlyTheTotalThePageShownAndNextAndLast)
{
    // The page shown afterwards is the smaller of the old page and the new total: page 3 of a
    // document now one page long becomes 1, while page 2 of five stays 2. Next and Last are worked
    // out from that page and the new total. First, Prior and the print button keep their earlier
    // state, so after one page grows into three they are still off.
    struct Case {
        const char* name;
        int pages, shown, regenerated;
        const char* total;
        const char* number;
        bool forward;       // Next and Last afterwards
        bool backAndPrint;  // First, Prior and Prn.Page: as they were on the page shown
    } const cases[] = {
        {"one page laid out into three", 1, 1, 3, "/ 03", "01", true, false},
        {"last of three laid out into one", 3, 3, 1, "/ 01", "01", false, true},
        {"second of three laid out into five", 3, 2, 5, "/ 05", "02", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer->SetLinesPerPage(62);  // a Letter sheet's, as the last case left a half sheet's
        printer->SetGenerateProc([&] { WritePages(c.regenerated); });
        Platform().SetDialogHandler([&](TPrinter&, TPrinterDialog, QWidget*) {
            Fake(0).SetMetrics(MetricsOf(300, 8.5, 5.5));
            return true;
        });
        WritePages(c.pages);
        Preview([&](TPrintPreview& form) {
            // The window opens on page 1, so reaching page n takes n - 1 clicks.
            for (int page = 1; page < c.shown; ++page)
                Click(form, "BtnPagSigH");
            Click(form, "BtnPropiedadesH");
            EXPECT_EQ(form.CurrentPage(), std::stoi(c.number));
            for (const char* set : {"H", "V"}) {
                // Builds a control's name for the current set, such as "LTotPagH". The temporary
                // string lives until the end of the full expression, long enough for the c_str()
                // passed below.
                const auto name = [set](const char* role) { return std::string(role) + set; };
                EXPECT_EQ(Text(form, name("LTotPag").c_str()), c.total);
                EXPECT_EQ(Text(form, name("LPagN").c_str()), c.number);
                EXPECT_EQ(Enabled(form, name("BtnPagSig").c_str()), c.forward);
                EXPECT_EQ(Enabled(form, name("BtnPagUlt").c_str()), c.forward);
                EXPECT_EQ(Enabled(form, name("BtnPagPri").c_str()), c.backAndPrint);
                EXPECT_EQ(Enabled(form, name("BtnPagAnt").c_str()), c.backAndPrint);
                EXPECT_EQ(Enabled(form, name("BtnImpActual").c_str()), c.backAndPrint);
            }
        });
    }
}

// In Fast mode the job's own paper gives the lines, so a new sheet in the system printer
// lays nothing out again; on pzDefault the system printer's sheet counts.
TEST_F(Panel, FastPaperKeepsItsLinesWhenTheSystemPaperChanges)
{
    struct Case {
        TPageSize size;
        int lines;
        int generated;
    };
    for (const Case c : {Case{pzLetter, 62, 0}, Case{pzDefault, 29, 1}}) {
        // Back to Letter, since the dialog of the case before left a half sheet in the device.
        Fake(0).SetMetrics(MetricsOf(300, 8.5, 11));
        // A new printer has not had the fixture's SetMode(pmWindows), so it runs in the mode it is
        // created with.
        printer = std::make_unique<TQmPrinter>(nullptr);
        printer->SetPageSize(c.size);
        int generated = 0;
        printer->SetGenerateProc([&] {
            ++generated;
            WritePages(1);
        });
        Platform().SetDialogHandler([&](TPrinter&, TPrinterDialog, QWidget*) {
            Fake(0).SetMetrics(MetricsOf(300, 8.5, 5.5));
            return true;
        });
        WritePages(1);
        Preview([&](TPrintPreview& form) {
            EXPECT_EQ(printer->LinesPerPage(), 62);
            Click(form, "BtnPropiedadesV");
            // The dialog puts in the same half sheet both times. With pzLetter the job's own 11
            // inches still give 66 - 4 = 62 lines and nothing is generated; with pzDefault the
            // sheet's 5.5 inches give 33 - 4 = 29 and the document is generated once.
            EXPECT_EQ(printer->LinesPerPage(), c.lines) << PageSizeNames()[c.size];
            EXPECT_EQ(generated, c.generated) << PageSizeNames()[c.size];
        });
    }
}
