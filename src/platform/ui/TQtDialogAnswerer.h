#pragma once

// Real dialogs: a QMessageBox (objectName "MessageDlg") for messages and a QInputDialog
// (objectName "InputQuery") for input, both application-modal, with the buttons' texts and
// order of the desktop dialogs. Needs a QApplication; called off the main thread it hands
// the request to the main thread and waits.

#include "platform/core/Export.h"
#include "platform/ui/TDialogAnswerer.h"

QMPRINT_PUBLIC_BEGIN

class TQtDialogAnswerer : public TDialogAnswerer {
public:
    TDialogAnswer Answer(const TDialogRequest& request) override;
};

QMPRINT_PUBLIC_END
