#pragma once

// The small window every report operation shows while it runs: the operation's caption,
// a status line and a Cancel button that sets the report's cancel flag. Built anew for each
// run and destroyed at its end; a process without widgets (or a console host that turned
// it off) runs without it.

#include "platform/ui/Dialogs.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QWidget;

namespace qmprint::detail {

class TReportProgress {
public:
    // Shows the window at once, painted, with "Please wait..." as its status.
    TReportProgress(const char* caption, std::function<void()> cancel);
    ~TReportProgress();
    TReportProgress(const TReportProgress&) = delete;
    TReportProgress& operator=(const TReportProgress&) = delete;

    // Replaces the status text; it shows with the next pending events (Tick).
    void SetStatus(const std::string& text);
    // Lets pending window events run, which is where a click on Cancel is seen. Called
    // once per record; the events run at most every ProgressInterval, so that a loop over
    // a hundred thousand records is not spent polling the event queue and repainting the
    // bar, and the window still answers a click faster than the eye can tell.
    void Tick() { FEvents.ProcessMessages(); }
    // Adds a bar 8 pixels high along the window's bottom edge, from 0 to 100 ("ProgressBar").
    void ShowBar();
    // Moves the bar to `percent`; shown with the next pending events.
    void SetBar(int percent)
    {
        if (FBar && percent != FBarValue)
            MoveBar(percent);
    }
    bool Visible() const { return FWindow != nullptr; }

private:
    std::unique_ptr<QWidget> FWindow;
    QLabel* FStatus = nullptr;
    QProgressBar* FBar = nullptr;
    int FBarValue = 0;
    // Forty frames a second: each run repaints the bar, which costs as much as a few
    // hundred records.
    static constexpr std::chrono::milliseconds ProgressInterval{25};
    TEventPacer FEvents{ProgressInterval};

    void MoveBar(int percent);
    // Fixes the status label at the size the window's layout gives it now.
    void KeepStatusSize();
};

}  // namespace qmprint::detail
