#pragma once

// The list window of the printer configuration ("Printers configuration"): the entry names
// in a list (EntryList) under the buttons BtnAdd, BtnEdit, BtnDel and BtnClose, with a status
// bar. The buttons call back into the list component; the window holds no entries itself.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QListWidget;

namespace qmprint::detail {

class TQmPrintersForm : public QDialog {
public:
    struct Handlers {
        std::function<void()> add, edit, del;
    };
    TQmPrintersForm(const std::vector<std::string>& names, Handlers handlers);

    QListWidget* EntryList() const { return FEntryList; }

private:
    QListWidget* FEntryList;
};

}  // namespace qmprint::detail
