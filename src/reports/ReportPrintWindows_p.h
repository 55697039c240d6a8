#pragma once

// A report printed without a preview hands its pages to the printer's output a window at a
// time while it lays them out, as the parts of one print (TQmPrinter::PrintAllPart), so
// that the printer and the spooler hold a bounded number of pages whatever the number of
// records: the window being laid out, and in Fast mode the one printing and one waiting.
// The bytes on the port and the pages on the paper are those of the whole document printed
// at once. A print the preview shows, or in more than one copy (collated copies need every
// page), holds the whole document as before.

#include "engine/QmPrint.h"

#include <cstddef>
#include <exception>
#include <functional>

namespace qmprint::detail {

class TReportPrintWindows {
public:
    // The pages `printer` is given from now on are printed in windows, when its output can
    // be made in parts; until the object goes.
    explicit TReportPrintWindows(TQmPrinter& printer);
    ~TReportPrintWindows();
    TReportPrintWindows(const TReportPrintWindows&) = delete;
    TReportPrintWindows& operator=(const TReportPrintWindows&) = delete;

    // The windows `printer`'s pages go out in now; null when it holds its document whole.
    static TReportPrintWindows* Of(const TQmPrinter& printer);

    // Called where a report would open its next page: with a full window held, hands it to
    // the printer's output as the print's next part and begins an empty document, whose first
    // page is the new page. Returns whether it did (the caller then opens no page). With two
    // parts in the spooler it waits for the first to print, unless `cancelled` (the report's
    // Cancel) says the run is ending. Raises when the print stopped (a part failed or was
    // cancelled in the spooler, or the platform printer failed): the pages to come would not
    // be printed.
    bool NextPage(const std::function<bool()>& cancelled);
    // After the report laid its pages out: prints what the printer holds as the print's last
    // part, or the whole document as PrintAll does when no part went. After a failed layout
    // (`laidOut` false) a print begun is dropped, its target as it was. A failure of the
    // platform printer met while a part was drawn is raised here, as PrintAll raises it.
    void Finish(bool laidOut);

    // The size of a window: pages, and bytes of text items held, whichever is reached first.
    static std::size_t WindowPages();
    static std::size_t WindowBytes();
    // Changes both, for tests that print more than one window of a small report; 0 puts
    // back the defaults.
    static void SetWindowLimits(std::size_t pages, std::size_t bytes);

private:
    // Waits while the spooler has more than one part queued, running the worker's calls to
    // the main thread (the operator's questions) and the application's events meanwhile.
    void WaitForSpooler(const std::function<bool()>& cancelled);
    // A part this print queued ended without all its pages sent.
    bool PartStopped() const;

    TQmPrinter& FPrinter;
    bool FInParts;
    std::size_t FParts = 0;
    std::size_t FBytes = 0;       // of the window held, up to its last page
    std::size_t FResultsBefore;   // the printer's job results when the print began
    std::exception_ptr FFailure;  // the platform printer's, from a part
};

}  // namespace qmprint::detail
