#pragma once

// Every operator dialog of the library (MessageDlg, MessageBox, InputQuery, ShowMessage)
// is one request to one replaceable answerer. A host with widgets gets real dialogs; tests
// and headless hosts install a TScriptedAnswerer and check the exact texts asked.

#include "platform/core/Export.h"
#include "platform/ui/DialogTypes.h"

#include <memory>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

enum class TDialogKind { MessageDlg, MessageBox, InputQuery, ShowMessage };

// A dialog the library asks of the operator, as an answerer sees it.
struct TDialogRequest {
    TDialogKind Kind = TDialogKind::MessageDlg;  // which dialog function asked
    std::string Text;                            // the message; empty for an input query
    std::string Caption;              // the window title, already resolved ("Confirm", the application title ...)
    TMsgDlgType Type = mtCustom;      // for a message box: taken from its icon flag (none: mtCustom)
    TMsgDlgButtons Buttons;           // an input query: {mbOK, mbCancel}
    TMsgDlgBtn DefaultButton = mbOK;  // the one Enter presses
    unsigned Flags = 0;               // a message box's flags as given
    int HelpCtx = 0;                  // the help context given, if any
    std::string Prompt;               // input query only
    std::string Value;                // input query only: the initial value

    // The buttons in the order they are shown: enumeration order, except that a message
    // box shows Retry before Cancel.
    std::vector<TMsgDlgBtn> ButtonOrder() const;
};

// What the operator (or an answerer in their place) answered.
struct TDialogAnswer {
    TModalResult Result = mrNone;  // the button pressed
    bool Ok = false;               // input query: the operator confirmed
    std::string Value;             // input query: the value to hand back when Ok
};

// Answers the library's dialogs: Qt's dialogs, the console, or a script in tests.
class TDialogAnswerer {
public:
    virtual ~TDialogAnswerer() = default;
    // Called on the main thread only (the dialog functions marshal requests of workers).
    virtual TDialogAnswer Answer(const TDialogRequest& request) = 0;
};

// The answer given when nobody answers: for an input query, Cancel (value unchanged); for
// a message, the Cancel button, else No, else Abort, else the last button shown (Help never),
// so that a single OK answers OK; no button at all gives mrNone.
TDialogAnswer DefaultAnswer(const TDialogRequest& request);

// Installs the answerer of every dialog and returns the one installed before (nullptr when
// the automatic choice was in effect). nullptr restores the automatic choice: real Qt
// dialogs when a QApplication exists on a platform that has a screen, otherwise the console
// (a QApplication on the "offscreen" or "minimal" platform has no operator who could answer
// a modal dialog, so it would block for ever).
std::shared_ptr<TDialogAnswerer> SetDialogAnswerer(std::shared_ptr<TDialogAnswerer> answerer);

// The answerer in effect, never null.
std::shared_ptr<TDialogAnswerer> DialogAnswerer();

// Installs an answerer for the life of a scope and restores the previous one afterwards.
class TScopedAnswerer {
public:
    // Installs `answerer` until the scope ends.
    explicit TScopedAnswerer(std::shared_ptr<TDialogAnswerer> answerer)
        : FPrevious(SetDialogAnswerer(std::move(answerer)))
    {
    }
    ~TScopedAnswerer() { SetDialogAnswerer(std::move(FPrevious)); }
    TScopedAnswerer(const TScopedAnswerer&) = delete;
    TScopedAnswerer& operator=(const TScopedAnswerer&) = delete;

private:
    std::shared_ptr<TDialogAnswerer> FPrevious;
};

QMPRINT_PUBLIC_END
