// The configuration windows of a TQmPrinters list.
#include "printers/TQmPrinters.h"

#include "engine/QmPrint.h"
#include "platform/print/InstalledPrinters_p.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Dialogs.h"
#include "printers/TQmPrintersForm_p.h"
#include "printers/TQmPrnForm_p.h"

#include <QApplication>
#include <QListWidget>

namespace {

// Shared by AddClick and ConfigPrinter, so both refuse a duplicate with the same words.
const char* const DuplicateName = "You couldn't have two printers with the same name.";
const char* const SelectPrinterFirst = "You must select first the printer in the list.";

// The row the operator selected in the list window, or -1.
int SelectedRow(const QListWidget* list)
{
    if (!list || list->count() == 0)
        return -1;
    const QListWidgetItem* item = list->currentItem();
    // The current item can exist without being selected, so its row counts only when the item is
    // selected too.
    return item && item->isSelected() ? list->currentRow() : -1;
}

// Picks the parent of the entry window: the list window while Config runs, else the active modal
// dialog, else the active window. The result may be null, and the entry window then centres on the
// primary screen.
QWidget* ParentWindow(QListWidget* list)
{
    if (list)
        return list->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

}  // namespace

// The window gets a copy of the names in the order of FList, and the click handlers change both
// lists together. A row number in the window must stay a valid index into FList, because EditClick
// and DelClick use it as one.
void TQmPrinters::Config()
{
    if (!LinkedPrinter()) {
        MessageDlg("You must link the QmPrinters component with a QmPrinter component.", mtError, {mbOK});
        return;
    }
    std::vector<std::string> names;
    for (const auto& entry : FList)
        names.push_back(entry->Name);
    {
        qmprint::detail::TQmPrintersForm form(
            names, {[this] { AddClick(); }, [this] { EditClick(); }, [this] { DelClick(); }});
        // Set only while the form exists. It must be null again before the form destroys its list
        // widget, since ConfigPrinter also runs without the list window and tests this pointer.
        FEntryList = form.EntryList();
        form.exec();
        FEntryList = nullptr;
    }
    // Runs whichever way the window was closed, as the result of exec is not looked at.
    Save();
}

void TQmPrinters::AddClick()
{
    std::vector<std::string> models;
    // Without a linked printer the model list stays empty, but the operator can still type a model
    // into the combo box.
    if (LinkedPrinter())
        TQmPrinter::GetModels(models);
    qmprint::detail::TQmPrnForm form(
        ParentWindow(FEntryList), "Adding a new printer", qmprint::detail::InstalledPrinterNames(), models);
    if (form.exec() != QDialog::Accepted)
        return;
    const TQmPrn entry = form.Entry();
    for (const auto& other : FList) {
        if (SameText(other->Name, entry.Name)) {
            ShowMessage(DuplicateName);
            return;
        }
    }
    if (FEntryList)
        FEntryList->addItem(QString::fromStdString(entry.Name));
    // Both lists append at the end, which keeps the new row equal to the new index.
    FList.push_back(std::make_unique<TQmPrn>(entry));
}

void TQmPrinters::EditClick()
{
    const int row = SelectedRow(FEntryList);
    if (row < 0 || row >= GetPrinterCount()) {
        MessageDlg(SelectPrinterFirst, mtError, {mbOK});
        return;
    }
    ConfigPrinter(row);
}

void TQmPrinters::DelClick()
{
    const int row = SelectedRow(FEntryList);
    if (row < 0 || row >= GetPrinterCount()) {
        MessageDlg("You must select first a valid printer.", mtError, {mbOK});
        return;
    }
    const std::string name = FEntryList->item(row)->text().toStdString();
    if (MessageDlg("Are you sure you want to delete this printer: " + name, mtConfirmation, {mbYes, mbNo}) != mrYes)
        return;
    // The same row leaves both lists. takeItem hands the item over to the caller, hence the
    // delete. Nothing is stored here; Config saves after the window closes.
    FList.erase(FList.begin() + row);
    delete FEntryList->takeItem(row);
}

void TQmPrinters::ConfigPrinter(int Index)
{
    // A bad index gives a message here, where GetPrinter raises for a negative one.
    if (Index < 0 || Index >= GetPrinterCount()) {
        MessageDlg(SelectPrinterFirst, mtError, {mbOK});
        return;
    }
    std::vector<std::string> models;
    if (LinkedPrinter())
        TQmPrinter::GetModels(models);
    qmprint::detail::TQmPrnForm form(
        ParentWindow(FEntryList), "Editing a printer", qmprint::detail::InstalledPrinterNames(), models);
    form.Fill(*FList[static_cast<std::size_t>(Index)]);
    if (form.exec() != QDialog::Accepted)
        return;
    const TQmPrn entry = form.Entry();
    // The entry being edited is skipped, so keeping its own name is no duplicate.
    for (int i = 0; i < GetPrinterCount(); ++i) {
        if (i != Index && FList[static_cast<std::size_t>(i)]->Name == entry.Name) {
            ShowMessage(DuplicateName);
            return;
        }
    }
    *FList[static_cast<std::size_t>(Index)] = entry;
    if (FEntryList && Index < FEntryList->count())
        FEntryList->item(Index)->setText(QString::fromStdString(entry.Name));
}
