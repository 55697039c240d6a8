#pragma once

// The operator dialogs of the library. Each builds one TDialogRequest and hands it to the
// answerer in effect (TDialogAnswerer.h) on the main thread: called from a worker thread,
// the request is run there through Synchronize and the worker waits for the answer (so the
// main thread must be running its event loop or a CheckSynchronize loop meanwhile).

#include "platform/core/Export.h"
#include "platform/ui/DialogTypes.h"

#include <chrono>
#include <optional>
#include <string>

QMPRINT_PUBLIC_BEGIN

// A message with the icon of its type, the given buttons and the caption "Warning",
// "Error", "Information", "Confirm" or, for mtCustom, the application title. Enter presses
// OK, else Yes, else Retry, else the first button. Returns the modal result of the button
// pressed.
int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);

// A message with an OK button, no icon and the application title as caption.
void ShowMessage(const std::string& msg);

// The plain message box: the button group and icon from flags (MB_RETRYCANCEL |
// MB_ICONERROR ...); returns IDOK ... IDNO. Unknown button-group flags raise
// EInvalidOperation.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

// Asks for one line of text, starting from value. Returns true and updates value when the
// operator confirmed; value stays as it was otherwise.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);

// Lets pending window events run (on the main thread, when a QCoreApplication exists);
// does nothing otherwise.
void ProcessMessages();

// Lets pending window events run during a long piece of work on the main thread, at most
// every few milliseconds: asking the platform for them costs more than drawing or freeing a
// small item, so asking after every item would spend the work's time in the event loop. The
// first call always lets them run, so that what the operator did just before (a Cancel) is
// seen at once.
class TEventPacer {
public:
    // The least time between two runs of the pending events.
    static constexpr std::chrono::milliseconds Interval{5};
    // The clock is read on every this many calls only: reading it costs about as much as
    // drawing a short text item.
    static constexpr int CallsPerClockReading = 16;

    // Paces at `interval`: a window that only shows how far the work is needs no more
    // than the eye and a click do.
    explicit TEventPacer(std::chrono::milliseconds interval = Interval) : FInterval(interval) {}

    // Runs ProcessMessages when this is the first call or the interval has passed since
    // the last run; returns true when it ran.
    bool ProcessMessages();

private:
    std::chrono::milliseconds FInterval;
    std::optional<std::chrono::steady_clock::time_point> FLastRun;
    int FCallsSinceReading = 0;
};

// The caption of messages without a type of their own: the application's display name,
// else the program's name.
std::string ApplicationTitle();

QMPRINT_PUBLIC_END
