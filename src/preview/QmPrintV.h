#pragma once

// The print preview window of a TQmPrinter: shows the document's pages one at a time as
// pictures, with zoom (20 to 400 percent, "&100%", "&Width", "&Full", clicks on the page,
// '+' and '-'), page navigation (buttons, the page keys, a go-to dialog from a click on
// the page labels), printing of the page shown or of all pages, export through the
// printer's export callback, and a printer panel for mode, printer, paper and copies.
// The controls exist twice, in a strip across the top (H, shown at start) and in a
// column at the left (V); both always show the same state. Every control's objectName is
// its role and layout ("BtnPagSigV", "ZoomShowerH"), so hosts and tests find them.
//
// Each page shown is rendered once with TQmPrinter::BuildPage and kept compressed, so
// turning back to it costs only an inflate; the window never changes the document. While
// the operator reads, the window renders the pages next to the one shown and holds them,
// and the page shown, ready as images of the page area at the zoom shown (a few pages and
// megabytes at most), so that a turn to one of them is a copy of pixels.
// Operator problems go through the dialog answerer (platform/ui); errors of rendering,
// printing and export raise from the operations below, and from the window's own
// controls they are shown to the operator as error messages.

#include "platform/components/TForm.h"
#include "platform/core/Export.h"

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <memory>

QMPRINT_PUBLIC_BEGIN

class TPrintPreview;
namespace qmprint::detail {
class TPageCache;
class TReadyPages;
TPageCache& PageCacheOf(TPrintPreview& form);
TReadyPages& ReadyPagesOf(TPrintPreview& form);
}  // namespace qmprint::detail

class QDialog;
class QWidget;
class TMetafile;
class TQmPrinter;

class TPrintPreview : public TForm {
    QM_COMPONENT(TPrintPreview)
public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TPrintPreview(TComponent* AOwner);
    ~TPrintPreview() override;

    // The document to show; the printer stays the caller's and must outlive the window.
    void SetPrinter(TQmPrinter* printer);
    TQmPrinter* Printer() const;

    // Shows the window maximised, runs the show sequence (page 1, panel, initial zoom) and
    // runs the window modally; returns the QDialog result (Accepted after Prn.All).
    // Errors of the first render raise from here. With a show-modal hook installed, the
    // hook runs in place of the modal loop once the show sequence is done and its result
    // is returned: headless hosts and tests drive the shown window from it.
    int ShowModal();
    // Runs in place of the modal loop and returns its result.
    using TShowModalHook = std::function<int(TPrintPreview& Form)>;
    // Installs the hook for every preview window (empty: the modal loop); returns the one
    // installed before.
    static TShowModalHook SetShowModalHook(TShowModalHook hook);
    // Whether a hook is installed: a preview window then never waits for an operator.
    static bool HasShowModalHook();

    // The window itself.
    QDialog* Dialog() const;

    // --- Operations ------------------------------------------------------------------
    // The show sequence; ShowModal runs it. Needs a printer.
    void FormShow();
    // Loads the picture of page `Page` (1-based) into `Metafile`, from the cache or by
    // rendering it; a page rendered here enters the cache. A cached page that does not
    // decompress raises EReadError and is dropped from the cache.
    void GetHoja(int Page, TMetafile& Metafile, bool FirstShow);
    // Zoom in percent, kept within 20..400 as the zoom spins keep it.
    void SetZoom(int Value);
    // Forgets every cached page; the printer panel calls it when printer, mode or paper change.
    void ClearPageCache();

    // --- Event handlers (each control of both layouts is wired to its role's handler) -
    // Paints the page at the current zoom.
    void ShowerPaint();
    // The zoom spin changed.
    void ZoomShowerVChange(QWidget* Sender);
    // 100%, Width and Full: the page at its real size, as wide or as high as the window.
    void BtnRealVClick();
    void BtnAnchoVClick();
    void BtnCompletaVClick();
    // A click on the page: the left button zooms in there, the right one out.
    void ShowerMouseDown(Qt::MouseButton Button, int X, int Y);
    // First, Prior, Next and Last page.
    void BtnPagPriVClick();
    void BtnPagAntVClick();
    void BtnPagSigVClick();
    void BtnPagUltVClick();
    // A click on the page count of the horizontal layout: asks for a page to go to.
    void LTotPagHClick();
    // A key pressed on a button, spin or printer list; true when it was consumed.
    bool BKeyDown(int Key, Qt::KeyboardModifiers Shift);
    // A character the window itself received; true when it was consumed.
    bool FormKeyPress(char Key);
    // Prn.Page prints the page shown; Prn.All prints every page and closes the window.
    void BtnImpActualVClick();
    void BtnImpTodoVClick();
    // Export to Excel: runs the report's export callback, when it has one.
    void BtnExcelVClick();
    // Cancel: closes the window.
    void BtnCancelarVClick();
    // View: shows the printer panel of the other layout and hides this one's.
    void BtnVistaHClick();
    void BtnVistaVClick();
    // The printer panel.
    void ModoImpresionVClick(QWidget* Sender);
    // Another printer chosen in the list.
    void ActualPrinterVChange(QWidget* Sender);
    // Properties: the named printer's configuration in Fast mode with named printers, else
    // the system printer's settings.
    void BtnPropiedadesVClick();
    // The copies spin changed: both spins and the printer's Copies follow it.
    void CopiasVChange(QWidget* Sender);
    // Shows the current printer's paper size.
    void EscribirTamanioPapel();

    // --- State ---------------------------------------------------------------------
    // The page shown, from 1.
    int CurrentPage() const;
    // The document's full page count.
    int PageCount() const;
    double Zoom() const;
    const TMetafile& PagePicture() const;
    // Pages rendered through BuildPage, and pages shown from the cache, since creation.
    int RenderedPages() const;
    int CachedLoads() const;
    // Pages rendered ahead of a visit while the window was idle (not in RenderedPages).
    int PrefetchedPages() const;
    // Pages cached and their compressed bytes.
    std::size_t CachedPageCount() const;
    std::size_t CachedBytes() const;

private:
    friend qmprint::detail::TPageCache& qmprint::detail::PageCacheOf(TPrintPreview& form);
    friend qmprint::detail::TReadyPages& qmprint::detail::ReadyPagesOf(TPrintPreview& form);
    class Impl;
    std::unique_ptr<Impl> d;
};

QMPRINT_PUBLIC_END
