// The printer panel when the previewed printer is linked to a list of named printers.
#include "../window/PreviewFixture.h"

#include "preview/PreviewWidgets_p.h"
#include "printers/TQmPrinters.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Links the fixture's printer to a list of two entries: "Office", a fast one tied to the fake
// Letter printer, and "Laser", a Windows one tied to the fake A4. The second is spelled "fake a4",
// so reaching its sheet depends on a lookup that ignores case. Items and Mode read the shown panel
// back for the tests.
class NamedPanel : public PreviewFixture {
protected:
    NamedPanel()
    {
        list = std::make_unique<TQmPrinters>(nullptr);
        list->SetSaveMode(smNoSave);
        list->Clear();
        list->AddPrinter(
            std::make_unique<TQmPrn>(TQmPrn{"Office", "EPSON FX/LX/LQ", "Fake Letter", "LPT1", 0, 0, pmFast}));
        list->AddPrinter(std::make_unique<TQmPrn>(TQmPrn{"Laser", "HP LaserJet", "fake a4", "LPT2", 0, 0, pmWindows}));
        printer->SetPrinters(list.get());
        // Needs the list linked first. It selects "Office", so the panel opens in fast mode
        // although the base fixture had set pmWindows.
        printer->SetPrinterIndex(0);
    }
    // The list is a member here and dies before the base's printer, so the printer must let go of
    // it in this body, which runs before either is destroyed.
    ~NamedPanel() override { printer->SetPrinters(nullptr); }

    static std::vector<std::string> Items(TPrintPreview& form, const char* name)
    {
        std::vector<std::string> items;
        auto* combo = Find<QComboBox>(form, name);
        for (int i = 0; i < combo->count(); ++i)
            items.push_back(combo->itemText(i).toStdString());
        return items;
    }
    static int Mode(TPrintPreview& form, const char* group)
    {
        return Find<qmprint::detail::TRadioGroup>(form, group)->ItemIndex();
    }

    TempDir config;
    std::unique_ptr<TQmPrinters> list;
};

}  // namespace

TEST_F(NamedPanel, ChoosingAWindowsEntryMovesBothModeGroups)
{
    WritePages(2);
    Preview([&](TPrintPreview& form) {
        const std::vector<std::string> names{"Office", "Laser"};
        EXPECT_EQ(Items(form, "ActualPrinterH"), names);
        EXPECT_EQ(Items(form, "ActualPrinterV"), names);
        EXPECT_EQ(Mode(form, "ModoImpresionH"), 0);
        EXPECT_EQ(Mode(form, "ModoImpresionV"), 0);
        EXPECT_EQ(Platform().PrinterIndex(), 0) << "the entry's Windows printer became current";

        auto* combo = Find<QComboBox>(form, "ActualPrinterH");
        combo->setCurrentIndex(1);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is raised by hand.
        emit combo->activated(1);
        EXPECT_EQ(printer->PrinterIndex(), 1);
        EXPECT_EQ(printer->Mode(), pmWindows);
        EXPECT_EQ(Mode(form, "ModoImpresionH"), 1);
        EXPECT_EQ(Mode(form, "ModoImpresionV"), 1);
        EXPECT_EQ(Find<QComboBox>(form, "ActualPrinterV")->currentIndex(), 1);
        EXPECT_EQ(Items(form, "ActualPrinterV"), names) << "named lists stay as they are";
        EXPECT_EQ(Text(form, "LSizeV"), "A4 (8,27\" x 11,68\")");
    });
}

TEST_F(NamedPanel, PropertiesInFastModeEditsTheEntryAndTheListsShowItAtOnce)
{
    WritePages(1);
    Preview([&](TPrintPreview& form) {
        TModalScript script;
        // Registered before the click, because the click returns only after the modal dialog has
        // closed. The handler renames the entry and accepts.
        script.On(QStringLiteral("FormPrinter"), [](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("EdName")->setText("Front desk");
            dialog->findChild<QPushButton*>("BtnOk")->click();
        });
        Click(form, "BtnPropiedadesV");
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
        EXPECT_EQ(Items(form, "ActualPrinterH"), (std::vector<std::string>{"Front desk", "Laser"}));
        EXPECT_EQ(Items(form, "ActualPrinterV"), (std::vector<std::string>{"Front desk", "Laser"}));
        EXPECT_EQ(Find<QComboBox>(form, "ActualPrinterV")->currentIndex(), 0);
    });
    // Read after the window is gone: the new name is in the list's own entry, not just in the
    // combos.
    EXPECT_EQ(list->GetPrinter(0)->Name, "Front desk");
}
