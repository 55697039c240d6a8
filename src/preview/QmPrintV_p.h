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

#include "engine/QmPrint.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include <QSignalBlocker>

#include <QTimer>

#include <array>
#include <deque>
#include <memory>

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
    qmprint::detail::TPageCache Cache;
    bool FShown = false;  // the show sequence has finished
    int Rendered = 0;
    int Loaded = 0;
    int Prefetched = 0;
    // The pages to render ahead while the operator reads, the first next; one is rendered
    // each time the window has nothing else to do.
    std::deque<int> FPrefetch;
    QTimer* FPrefetchTimer = nullptr;
    // Counts the cancellations: a page being read ahead when the operator zooms or the
    // document is rendered anew (rendering lets window events run) is not kept.
    unsigned FPrefetchGeneration = 0;
    // Queues the neighbours of `page` (the next, the previous, then two more in the
    // direction of travel, +1 or -1, turned back at either end) that the cache does not hold.
    void SchedulePrefetch(int page, int direction);
    // Tells where a PDF printed since `notice` went.
    void TellPdf(const qmprint::detail::TOutputNotice& notice);
    void CancelPrefetch();
    void PrefetchOne();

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
}  // namespace qmprint::detail
