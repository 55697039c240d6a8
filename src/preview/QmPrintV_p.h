#pragma once

// The inside of the preview window, shared by the window's sources (QmPrintV.cpp for the
// page, zoom and navigation; QmPrintVPanel.cpp for the printer panel).

#include "preview/QmPrintV.h"

#include "preview/OutputNotice_p.h"
#include "preview/PreviewControlSet_p.h"
#include "preview/PreviewDevice_p.h"
#include "preview/PreviewWidgets_p.h"
#include "preview/PreviewZoom_p.h"
#include "preview/TPageCache_p.h"
#include "preview/TReadyPages_p.h"

#include "engine/QmPrint.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include <QSignalBlocker>

#include <QTimer>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class TPrintPreview::Impl {
public:
    explicit Impl(TPrintPreview* form);

    TPrintPreview* Form;
    qmprint::detail::TPreviewDialog* Dialog;
    qmprint::detail::TPreviewControlSet V;
    qmprint::detail::TPreviewControlSet H;
    QScrollArea* Scroller = nullptr;
    qmprint::detail::TShower* Shower = nullptr;
    QLabel* Status = nullptr;  // where an export went, when no application opened it

    TQmPrinter* FPrinter = nullptr;
    int FCurrentPage = 1;
    double FZoom = qmprint::detail::MinZoom;
    std::unique_ptr<TMetafile> FPage;
    // FPage is a page of the document as it is: false from a new rendering's start (the
    // page cache cleared) until the page shown is rendered again.
    bool FPageCurrent = false;
    qmprint::detail::TPageCache Cache;
    bool FShown = false;  // the show sequence has finished
    int Rendered = 0;
    int Loaded = 0;
    int Prefetched = 0;
    // The pages to render ahead while the operator reads, the first next; one is rendered
    // each time the window has nothing else to do.
    std::deque<int> FPrefetch;
    // The neighbours of the page shown, in the order they are made ready.
    std::vector<int> FNeighbours;
    QTimer* FPrefetchTimer = nullptr;
    // Counts the cancellations: a page being read ahead when the operator zooms or the
    // document is rendered anew (rendering lets window events run) is not kept.
    unsigned FPrefetchGeneration = 0;
    // The page shown and its neighbours, loaded and drawn for the page area as it is.
    qmprint::detail::TReadyPages Ready;
    // Renders in progress: they let window events run, and the window does nothing idle meanwhile.
    int FRendering = 0;
    // Marks a render in progress for as long as it lasts; the idle work resumes after it.
    class TRendering {
    public:
        explicit TRendering(Impl& window) : FWindow(window) { ++FWindow.FRendering; }
        ~TRendering()
        {
            if (--FWindow.FRendering == 0)
                FWindow.RequestReadyWork();
        }
        TRendering(const TRendering&) = delete;
        TRendering& operator=(const TRendering&) = delete;

    private:
        Impl& FWindow;
    };
    // Takes the neighbours of `page` (the next, the previous, then two more in the direction
    // of travel, +1 or -1, turned back at either end) and queues those the cache does not
    // hold to be rendered ahead.
    void SchedulePrefetch(int page, int direction);
    // Tells where a PDF printed since `notice` went.
    void TellPdf(const qmprint::detail::TOutputNotice& notice);
    void CancelPrefetch();
    // One piece of the window's idle work: a page rendered ahead, or a neighbour or the page
    // shown made ready; the next piece follows when the window is idle again.
    void PrefetchOne();
    bool ReadyOne();
    // Loads a neighbour from the cache into the pages held ready, or renders it ahead when
    // it is queued; Stop when the document changed meanwhile.
    enum class THold { Held, Nothing, Stop };
    THold HoldNeighbour(int page);
    // Asks for the idle work to run again (the page area changed and its images are old).
    void RequestReadyWork();
    // Where the page area was last painted: the device's rect in the page area's coordinates.
    std::optional<QRect> FPaintDevice;
    // The view the page area shows now on `device`, when ready images can show it as a
    // paint would.
    std::optional<qmprint::detail::TReadyView> ReadyView(const std::optional<QRect>& device) const;

    std::array<qmprint::detail::TPreviewControlSet*, 2> Sets() { return {&V, &H}; }
    // Applies `apply` to the control `member` of both sets with its signals blocked, so
    // that a state the window sets on the vertical and the horizontal twin alike does not
    // come back as an operator's change.
    template <class W, class Apply>
    void Mirror(W* qmprint::detail::TPreviewControlSet::*member, Apply apply)
    {
        for (qmprint::detail::TPreviewControlSet* s : Sets()) {
            const QSignalBlocker block(s->*member);
            apply(*(s->*member));
        }
    }
    qmprint::detail::TPreviewControlSet& Other(QWidget* sender);
    int PageCount() const;

    // Writes the page labels, the totals and the navigation buttons of both layouts from
    // the current page and the page count: the one place the window resyncs them.
    void SyncPageControls();
    void SetZoomSpins(int value);
    void ResizeShower();
    void ChangePage(int page);
    void Navigate(int operation);
    // The inside of the page area beside its vertical scroll bar, for the Width zoom.
    int PageViewWidth() const;
    int ScreenWidth() const;

    // Runs a control's handler; an error reaches the operator as an error message, as a
    // host's unhandled error would, instead of crossing the Qt event loop.
    void Guarded(const std::function<void()>& handler);
    void Wire();

    // Printer panel (QmPrintVPanel.cpp).
    bool HasNamedPrinters() const;
    void FillPrinterLists();
    void InitPrinterPanel();
    void MeasurePage(bool linesPerPage, bool orientation);
    void ApplyPageLengthRule();
    void NewPagePicture();
    void RenderCurrent();
    void NewPagePictureAndRender();
};

// Guards the window against a second operation while one runs. Qt takes the keyboard
// focus from a window it disables and does not give it back, so the control that had it
// gets it again: the page keys then go on acting from where the operator pressed them.
class TDisabledWindow {
public:
    explicit TDisabledWindow(QWidget* window) : FWindow(window), FFocus(window->focusWidget())
    {
        FWindow->setEnabled(false);
    }
    ~TDisabledWindow()
    {
        FWindow->setEnabled(true);
        if (FFocus && FFocus->isEnabled() && FFocus->isVisible())
            FFocus->setFocus(Qt::OtherFocusReason);
    }
    TDisabledWindow(const TDisabledWindow&) = delete;
    TDisabledWindow& operator=(const TDisabledWindow&) = delete;

private:
    QWidget* FWindow;
    QPointer<QWidget> FFocus;
};

namespace qmprint::detail {
// The window's page cache, for tests that damage an entry.
TPageCache& PageCacheOf(TPrintPreview& form);
// The pages the window holds ready, for tests and benchmarks that look at them.
TReadyPages& ReadyPagesOf(TPrintPreview& form);
}  // namespace qmprint::detail
