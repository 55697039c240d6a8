// The tray under the offscreen platform, which has no notification area: the icon is not
// shown, but the menu, its commands and the tip all work.
#include "spooler/TQmPrintTray.h"
#include "spooler/TSpoolerGlobals_p.h"

#include "engine/QmPrint.h"
#include "support/TempDir.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

class PrintTray : public ::testing::Test {
protected:
    PrintTray() { TSpoolerGlobals::ResetFlags(); }
    ~PrintTray() override { TSpoolerGlobals::ResetFlags(); }
    TComponent owner{nullptr};
};

TEST_F(PrintTray, MenuHoldsTheFourEntriesInOrder)
{
    TQmPrintTray tray(&owner);
    std::vector<std::string> texts;
    for (QAction* a : tray.PopupMenu()->actions())
        texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"Cancel Job", "Cancel All Jobs", "-", "Paused"}));
    EXPECT_TRUE(tray.PausedAction()->isCheckable());
    EXPECT_FALSE(tray.PausedAction()->isChecked());
    EXPECT_FALSE(tray.Icon().isNull());  // the PRINTER resource
    EXPECT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_FALSE(tray.TrayIcon()->isVisible());
}

TEST_F(PrintTray, CommandsSetTheProcessWideFlags)
{
    TQmPrinter printer(&owner);
    TQmPrintTray tray(&owner, &printer);
    tray.PopupMenu()->actions()[0]->trigger();
    EXPECT_TRUE(TSpoolerGlobals::CancelJobFlag());
    EXPECT_FALSE(TSpoolerGlobals::CancelAllFlag());
    tray.PopupMenu()->actions()[1]->trigger();
    EXPECT_TRUE(TSpoolerGlobals::CancelAllFlag());

    // The owner need not be a printer: the flags are the same for every worker.
    TSpoolerGlobals::ResetFlags();
    TQmPrintTray ofForm(&owner);
    ofForm.CancelClick();
    EXPECT_TRUE(TSpoolerGlobals::CancelJobFlag());
}

TEST_F(PrintTray, PausedTogglesThePauseAndTheTip)
{
    TSpoolerGlobals::SetCurrentJobName("Sales");
    TQmPrintTray tray(&owner);
    tray.PausedAction()->trigger();
    EXPECT_TRUE(TSpoolerGlobals::PausedFlag());
    EXPECT_TRUE(tray.PausedAction()->isChecked());
    EXPECT_EQ(tray.Tip(), "Paused: Sales");
    EXPECT_EQ(tray.TrayIcon()->toolTip().toStdString(), "Paused: Sales");
    tray.PauseClick();
    EXPECT_FALSE(TSpoolerGlobals::PausedFlag());
    EXPECT_FALSE(tray.PausedAction()->isChecked());
    EXPECT_EQ(tray.Tip(), "Printing: Sales");
    TSpoolerGlobals::SetCurrentJobName("");
}

TEST_F(PrintTray, LeftClickOpensTheMenuOtherClicksDoNothing)
{
    TQmPrintTray tray(&owner);
    for (auto reason : {QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick}) {
        emit tray.TrayIcon()->activated(reason);
        EXPECT_FALSE(tray.PopupMenu()->isVisible()) << reason;
    }
    EXPECT_EQ(tray.TrayIcon()->contextMenu(), nullptr);  // no menu of its own on a right click
    emit tray.TrayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(tray.PopupMenu()->isVisible());
    tray.PopupMenu()->hide();
    tray.DoPopup(2);
    EXPECT_FALSE(tray.PopupMenu()->isVisible());
}

TEST_F(PrintTray, TipIsSentOnlyWhenItChangesAndShownCutTo63Characters)
{
    TQmPrintTray tray(&owner);
    tray.SetTip("Printing: A");
    tray.SetTip("Printing: A");
    EXPECT_EQ(tray.TipUpdates(), 1);
    const std::string longTip = "Printing: " + std::string(60, 'x') + "ñ";
    tray.SetTip(longTip);
    EXPECT_EQ(tray.Tip(), longTip);  // kept whole
    const std::string shown = tray.TrayIcon()->toolTip().toStdString();
    EXPECT_EQ(shown, "Printing: " + std::string(52, 'x') + "…");
    EXPECT_EQ(TQmPrintTray::ShownTip(std::string(63, 'y')), std::string(63, 'y'));
    EXPECT_EQ(TQmPrintTray::ShownTip(std::string(62, 'y') + "ññ"), std::string(62, 'y') + "…");
}

TEST_F(PrintTray, TrayBelongsToThePrinterNotToItsForm)
{
    TempDir dir;
    auto* form = new TComponent(nullptr);
    auto* printer = new TQmPrinter(form);
    printer->StartDoc();
    for (int p = 0; p < 20; ++p) {
        printer->NewPage();
        printer->Write(1, 1, "page", {});
    }
    printer->SetFastPuerto(dir.File("out.prn"));
    printer->PrintAll();
    ASSERT_EQ(form->ComponentCount(), 1);
    ASSERT_NE(printer->PrintTray(), nullptr);
    // The form destroys the printer, whose spooler stops the worker before the tray goes:
    // the worker's tip updates never reach a tray that is gone.
    delete form;
    SUCCEED();
}

}  // namespace
