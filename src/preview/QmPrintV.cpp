/*
 * Runs the modal preview window: two control sets and a scrolled page area show one recorded page
 * at a time, which the operator can zoom, turn, print or export. A turn goes through ChangePage to
 * GetHoja, which tries the pages held ready, then the cache, and renders through the printer when
 * both miss. A timer afterwards prepares the neighbouring pages and their images piece by piece.
 * Either control set works the same state, so both are kept in step. A printer must be set before
 * ShowModal, and rendering can let window events run in between.
 */
#include "preview/QmPrintV.h"

#include "preview/OutputNotice_p.h"
#include "preview/PreviewCursor_p.h"
#include "preview/PreviewNavigation_p.h"
#include "preview/PreviewZoom_p.h"
#include "preview/QmPrintV_p.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace qmprint::detail;

const TClassInfo& TPrintPreview::StaticClass()
{
    static const TClassInfo info = TClassBuilder<TPrintPreview>("TPrintPreview", &TForm::StaticClass()).Build();
    return info;
}

namespace {
// The comma expression registers the class while statics are initialised and leaves a value for
// the constant.
const bool registered = (RegisterClass(TPrintPreview::StaticClass()), true);

// Kept inside a function so that the hook exists at its first use, whatever the order in which
// statics are set up. One hook serves all preview windows.
TPrintPreview::TShowModalHook& ShowModalHook()
{
    static TPrintPreview::TShowModalHook hook;
    return hook;
}

void SetCloseCaption(const TPreviewControlSet& s, const char* caption)
{
    s.BtnCancelar->setText(caption);
}

}  // namespace

// --- Creation -------------------------------------------------------------------------

TPrintPreview::Impl::Impl(TPrintPreview* form) : Form(form), Dialog(static_cast<TPreviewDialog*>(form->Window()))
{
    Dialog->setObjectName("PrintPreview");
    // With an interval of 0 the timer fires once pending events are handled. It is single-shot,
    // and PrefetchOne starts it again while work remains, so input gets its turn between two
    // pieces.
    FPrefetchTimer = new QTimer(Dialog);
    FPrefetchTimer->setSingleShot(true);
    FPrefetchTimer->setInterval(0);
    QObject::connect(FPrefetchTimer, &QTimer::timeout, Dialog, [this] { PrefetchOne(); });
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    Dialog->setFont(font);

    auto* outer = new QHBoxLayout(Dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Both sets exist for the life of the window and are kept in step, so changing the view only
    // swaps which panel is visible.
    V = BuildPreviewControlSet(TPreviewLayout::Vertical, Dialog);
    H = BuildPreviewControlSet(TPreviewLayout::Horizontal, Dialog);
    outer->addWidget(V.PrinterPanel);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    outer->addLayout(right, 1);
    right->addWidget(H.PrinterPanel);
    V.PrinterPanel->hide();

    Scroller = new QScrollArea(Dialog);
    Scroller->setObjectName("Scroller");
    // The page area keeps the size ResizeShower gives it, and the bars appear when that is larger
    // than the view.
    Scroller->setWidgetResizable(false);
    Scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A click on the page zooms and scrolls; taking the keyboard too would leave the page
    // keys to the scroll area, which pages and steps the view by its own measures.
    Scroller->setFocusPolicy(Qt::NoFocus);
    right->addWidget(Scroller, 1);
    // Where an export went when no application opened it.
    Status = new QLabel(Dialog);
    Status->setObjectName("LStatus");
    Status->setTextFormat(Qt::PlainText);
    Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Status->setContentsMargins(4, 2, 4, 2);
    Status->hide();
    right->addWidget(Status);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    Shower = new TShower(nullptr);
    Shower->setObjectName("Shower");
    QFont courier("Courier");
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    courier.setPixelSize(13);
    Shower->setFont(courier);
    Shower->setCursor(ZoomCursor());
    Scroller->setWidget(Shower);

    // The window starts a little smaller than the screen, at its corner, and then opens
    // maximised, so that un-maximising leaves a sensible size.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        Dialog->setGeometry(0, 0, g.width() - 30, g.height() - 30);
    }
    Dialog->setWindowState(Qt::WindowMaximized);
    Dialog->setWindowTitle("Print Preview");
    // Wire connects both control sets and the page area, so it has to follow their creation.
    Wire();
}

// The base class gets the dialog first, because Impl's constructor fetches it back through
// Window().
TPrintPreview::TPrintPreview(TComponent* AOwner) : TForm(AOwner, new TPreviewDialog), d(std::make_unique<Impl>(this)) {}

TPrintPreview::~TPrintPreview()
{
    // The pointer is read before anything is released. The dialog goes last, so its widgets still
    // exist while the components and Impl are torn down.
    QDialog* dialog = Dialog();
    DestroyComponents();
    d.reset();
    delete dialog;
}

void TPrintPreview::SetPrinter(TQmPrinter* printer)
{
    d->FPrinter = printer;
}

TQmPrinter* TPrintPreview::Printer() const
{
    return d->FPrinter;
}

QDialog* TPrintPreview::Dialog() const
{
    // Before Impl exists and after it is gone, the form's own window is the answer.
    return d ? d->Dialog : static_cast<QDialog*>(Window());
}

// Returns the hook it replaces, so that a caller can put it back; an empty hook brings back the
// normal modal loop.
TPrintPreview::TShowModalHook TPrintPreview::SetShowModalHook(TShowModalHook hook)
{
    TShowModalHook previous = std::move(ShowModalHook());
    ShowModalHook() = std::move(hook);
    return previous;
}

bool TPrintPreview::HasShowModalHook()
{
    return static_cast<bool>(ShowModalHook());
}

int TPrintPreview::ShowModal()
{
    if (!d->FPrinter)
        throw EInvalidOperation("The preview window has no printer");
    // The show sequence measures the page area, so the window is laid out first; it is
    // made modal before it shows, as a window already showing keeps its modality.
    d->Dialog->setWindowModality(Qt::ApplicationModal);
    d->Dialog->show();
    if (d->Dialog->layout())
        d->Dialog->layout()->activate();
    FormShow();
    // A hook runs in place of the modal loop, on a window that is already shown and filled, and
    // its result becomes ShowModal's. Without one, exec waits until the dialog is accepted or
    // rejected.
    if (const TShowModalHook& hook = ShowModalHook()) {
        const int result = hook(*this);
        d->Dialog->hide();
        return result;
    }
    return d->Dialog->exec();
}

void TPrintPreview::Impl::Wire()
{
    // Both sets are connected to the same handlers. Where a value matters the changed control is
    // passed along, so that the handler can copy it to the other set.
    for (TPreviewControlSet* s : Sets()) {
        auto click = [this](QPushButton* b, void (TPrintPreview::*handler)()) {
            QObject::connect(
                b, &QPushButton::clicked, Dialog, [this, handler] { Guarded([&] { (Form->*handler)(); }); });
        };
        click(s->BtnReal, &TPrintPreview::BtnRealVClick);
        click(s->BtnAncho, &TPrintPreview::BtnAnchoVClick);
        click(s->BtnCompleta, &TPrintPreview::BtnCompletaVClick);
        click(s->BtnPagPri, &TPrintPreview::BtnPagPriVClick);
        click(s->BtnPagAnt, &TPrintPreview::BtnPagAntVClick);
        click(s->BtnPagSig, &TPrintPreview::BtnPagSigVClick);
        click(s->BtnPagUlt, &TPrintPreview::BtnPagUltVClick);
        click(s->BtnImpActual, &TPrintPreview::BtnImpActualVClick);
        click(s->BtnImpTodo, &TPrintPreview::BtnImpTodoVClick);
        click(s->BtnExcel, &TPrintPreview::BtnExcelVClick);
        click(s->BtnCancelar, &TPrintPreview::BtnCancelarVClick);
        click(s->BtnPropiedades, &TPrintPreview::BtnPropiedadesVClick);
        // The view button is the exception: each set's handler brings up the other set's panel.
        click(s->BtnVista, s == &V ? &TPrintPreview::BtnVistaVClick : &TPrintPreview::BtnVistaHClick);

        QSpinBox* zoom = s->ZoomShower;
        QObject::connect(
            zoom, &QSpinBox::valueChanged, Dialog, [this, zoom] { Guarded([&] { Form->ZoomShowerVChange(zoom); }); });
        QSpinBox* copies = s->Copias;
        QObject::connect(
            copies, &QSpinBox::valueChanged, Dialog, [this, copies] { Guarded([&] { Form->CopiasVChange(copies); }); });
        QComboBox* list = s->ActualPrinter;
        // `activated` reports the operator's choice alone, so filling or selecting in the list
        // from code does not run the handler.
        QObject::connect(
            list, &QComboBox::activated, Dialog, [this, list] { Guarded([&] { Form->ActualPrinterVChange(list); }); });
        s->ModoImpresion->OnClick = [this](TRadioGroup* group) { Guarded([&] { Form->ModoImpresionVClick(group); }); };

        for (QWidget* label :
            {static_cast<QWidget*>(s->LPag), static_cast<QWidget*>(s->LPagN), static_cast<QWidget*>(s->LTotPag)})
            OnLabelClick(label, [this] { Guarded([&] { Form->LTotPagHClick(); }); });
        for (QWidget* control : s->KeyControls())
            OnKeyDown(control, [this](QKeyEvent& e) {
                // Stays false when the handler throws, so the key then goes on to the control.
                bool consumed = false;
                Guarded([&] { consumed = Form->BKeyDown(e.key(), e.modifiers()); });
                return consumed;
            });
    }
    Shower->OnPaint = [this](QPainter& painter, const QRegion& exposed) {
        if (!FPage || FPage->Width() <= 0 || FPage->Height() <= 0)
            return;
        // An image holds the pixels a raster paint of the page gives; any other device (a
        // printer's, a GL surface) gets the page played.
        const QPaintEngine* engine = painter.paintEngine();
        const QTransform& placed = painter.deviceTransform();
        const int scale = qRound(placed.m11());
        // A held image fits only an unrotated paint at a whole scale whose offset lies on whole
        // window pixels. At scale 2 an offset of 6 becomes 3, while 5 would fall between two
        // pixels, so the page is played instead.
        if (engine && engine->type() == QPaintEngine::Raster && engine->paintDevice()
            && placed.type() <= QTransform::TxScale && scale >= 1 && placed.m11() == scale && placed.m22() == scale
            && std::fmod(placed.dx(), scale) == 0 && std::fmod(placed.dy(), scale) == 0) {
            const QPaintDevice& target = *engine->paintDevice();
            const QPoint at(qRound(placed.dx()) / scale, qRound(placed.dy()) / scale);
            // The device's rectangle in the page area's own coordinates: with the area placed at
            // -100, it starts at 100. ReadyOne uses the stored value later to prepare images for
            // the same place.
            FPaintDevice = QRect(-at, QSize(target.width() / scale, target.height() / scale));
            if (const std::optional<TReadyView> view = ReadyView(FPaintDevice)) {
                if (Ready.Paint(painter, static_cast<std::size_t>(FCurrentPage), *FPage, *view, exposed))
                    return;
                // No image could be used, so this paint plays the page and the timer is asked to
                // prepare one for a later paint.
                RequestReadyWork();
            }
        }
        PaintPagePicture(painter, *FPage, FZoom);
    };
    Shower->OnMouseDown = [this](Qt::MouseButton button, QPoint at) {
        Guarded([&] { Form->ShowerMouseDown(button, at.x(), at.y()); });
    };
    Dialog->OnKeyPress = [this](const QString& text) {
        bool consumed = false;
        // FormKeyPress takes a single char, so longer texts and characters beyond ASCII are left
        // to the dialog.
        if (text.size() == 1 && text[0].unicode() < 128)
            Guarded([&] { consumed = Form->FormKeyPress(static_cast<char>(text[0].unicode())); });
        return consumed;
    };
}

void TPrintPreview::Impl::Guarded(const std::function<void()>& handler)
{
    // Exceptions must not pass through Qt's event handling, so a failed handler ends here with a
    // message and the window stays open.
    try {
        handler();
    } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, {mbOK});
    }
}

// --- Show sequence ----------------------------------------------------------------------

int TPrintPreview::Impl::PageCount() const
{
    return FPrinter ? static_cast<int>(FPrinter->PageCount()) : 0;
}

int TPrintPreview::Impl::PageViewWidth() const
{
    // The vertical bar is counted whether it shows or not: a page as wide as the view is
    // taller than it, and the bar then appears.
    const int bar = Scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Scroller);
    // A scroller 1000 wide with a frame of 1 and a bar of 16 gives 982.
    return Scroller->width() - 2 * Scroller->frameWidth() - bar;
}

int TPrintPreview::Impl::ScreenWidth() const
{
    const QScreen* screen = Dialog->screen() ? Dialog->screen() : QGuiApplication::primaryScreen();
    // Without any screen a width of 800 is assumed, so RealSizeZoom still has a value to work
    // from.
    return screen ? screen->geometry().width() : 800;
}

void TPrintPreview::FormShow()
{
    if (!d->FPrinter)
        throw EInvalidOperation("The preview window has no printer");
    TQmPrinter& printer = *d->FPrinter;
    // While this is false, RequestReadyWork and PrefetchOne do nothing, so no reading ahead starts
    // before the first page is in place.
    d->FShown = false;
    d->FCurrentPage = 1;
    d->Ready.Clear();
    // A blank picture of the paper's size gives the zoom calculations below a width and height
    // even when the document has no pages.
    d->NewPagePicture();

    d->InitPrinterPanel();
    EscribirTamanioPapel();

    const bool canExport = static_cast<bool>(printer.ExportProc());
    d->V.BtnExcel->setEnabled(canExport);
    d->H.BtnExcel->setEnabled(canExport);

    const QFontMetrics metrics(d->Shower->font());
    // A provisional size of 80 characters by 66 lines; ShowerPaint below sets the real one from
    // page and zoom.
    d->Shower->resize(80 * metrics.horizontalAdvance('X') + 20, 66 * metrics.height() + 20);

    d->SyncPageControls();
    if (PageCount() > 0) {
        // Rendering lets window events run, so the page area may paint meanwhile: it must
        // never play a picture that is still being recorded.
        TMetafile first(d->FPage->Width(), d->FPage->Height());
        GetHoja(1, first, true);
        *d->FPage = std::move(first);
        // Only now does FPage hold the page it stands for, which lets ReadyOne keep it among the
        // ready pages.
        d->FPageCurrent = true;
    }

    const int screenWidth = d->ScreenWidth();
    const int pw = d->FPage->Width(), ph = d->FPage->Height();
    // Any printer zoom other than zWidth and zHeight opens at the zoom of the 100% button.
    int zoom = RealSizeZoom(screenWidth);
    if (printer.Zoom() == zWidth)
        zoom = FitWidthZoom(d->PageViewWidth(), pw);
    else if (printer.Zoom() == zHeight)
        zoom = FitPageZoom(screenWidth, d->Scroller->viewport()->height(), pw, ph);
    d->SetZoomSpins(zoom);
    // Needed even if the spins already held this zoom, because the picture may have another size
    // than before.
    ShowerPaint();

    d->Mirror(&TPreviewControlSet::Copias, [&](QSpinBox& copies) { copies.setValue(printer.Copies()); });
    (d->H.PrinterPanel->isVisibleTo(d->Dialog) ? d->H.BtnImpTodo : d->V.BtnImpTodo)->setFocus();

    // The hidden set gets its texts too, as the view button can bring it up at any time.
    for (TPreviewControlSet* s : d->Sets()) {
        s->ModoImpresion->setTitle("Printing mode");
        s->ModoImpresion->SetItems({"Fast", "Windows"});
        s->LPrinter->setText("Selected printer");
        s->LTamanio->setText("Paper size");
        s->BtnPropiedades->setText("Propertie&s");
        s->LCopias->setText("Copies");
        s->LPag->setText("Page");
        s->BtnPagPri->setText("&First");
        s->BtnPagAnt->setText("&Prior");
        s->BtnPagSig->setText("&Next");
        s->BtnPagUlt->setText("&Last");
        s->BtnExcel->setText("Export to &Excel");
        s->BtnVista->setText("&View");
        s->BtnReal->setText("&100%");
        s->BtnAncho->setText("&Width");
        s->BtnCompleta->setText("&Full");
        s->BtnImpActual->setText("Prn.Pa&ge");
        s->BtnImpTodo->setText("Prn.&All");
    }
    d->Dialog->setWindowTitle("Print Preview");
    // The close buttons' final caption is the last step: from here on the panel renders.
    SetCloseCaption(d->V, "&Cancel");
    SetCloseCaption(d->H, "&Cancel");
    // From here on the timer may work; a document with pages starts reading ahead from page 1,
    // going forward.
    d->FShown = true;
    if (PageCount() > 0)
        d->SchedulePrefetch(1, 1);
}

void TPrintPreview::Impl::NewPagePicture()
{
    // The new picture is still blank, so it must not count as the current page until a page has
    // been put into it.
    FPageCurrent = false;
    FPage = std::make_unique<TMetafile>(
        PictureExtent(FPrinter->PageWidthInches()), PictureExtent(FPrinter->PageHeightInches()));
}

// --- Page cache -------------------------------------------------------------------------

void TPrintPreview::GetHoja(int Page, TMetafile& Metafile, bool FirstShow)
{
    if (!d->FPrinter)
        throw EInvalidOperation("The preview window has no printer");
    const auto page = static_cast<std::size_t>(Page);
    // The cheapest source comes first. Loaded counts hits here and in the cache alike, Rendered
    // only the pages that had to be built.
    if (const TMetafile* ready = d->Ready.Picture(page)) {
        Metafile = *ready;
        // A visit, as a load from the cache is; a page the cache let go of meanwhile comes back.
        if (!d->Cache.MarkUsed(page))
            d->Cache.Store(page, Metafile);
        ++d->Loaded;
        return;
    }
    if (d->Cache.Load(page, Metafile)) {
        ++d->Loaded;
        return;
    }
    TQmPrinter& printer = *d->FPrinter;
    if (!FirstShow)
        d->Dialog->setWindowTitle("Print Preview - Generating page ");
    // A guard object, so that the normal caption comes back even when BuildPage throws. On the
    // first show the caption was not changed and is left alone.
    struct RestoreCaption {
        QDialog* dialog;
        bool restore;
        ~RestoreCaption()
        {
            if (restore)
                dialog->setWindowTitle("Print Preview");
        }
    } restoreCaption{d->Dialog, !FirstShow};
    {
        // The block limits this object's life to the BuildPage call, whether that returns or
        // throws.
        const Impl::TRendering rendering(*d);
        printer.BuildPage(Page, Metafile, false, printer.Mode(), FirstShow);
    }
    ++d->Rendered;
    // Reached only when BuildPage succeeded, so a failed page is not stored and the next visit
    // renders it again.
    d->Cache.Store(static_cast<std::size_t>(Page), Metafile);
}

// A neighbour being rendered at this moment is not stored when it finishes, because CancelPrefetch
// raises the generation. The picture on the screen stays until it is replaced but no longer counts
// as current, so ReadyOne will not keep it.
void TPrintPreview::ClearPageCache()
{
    // Pages queued ahead, and those held ready, belong to the document as it was.
    d->CancelPrefetch();
    d->Cache.Clear();
    d->Ready.Clear();
    d->FPageCurrent = false;
}

// Replaces the earlier plan. FNeighbours lists the pages to hold ready, nearest first, and
// FPrefetch those among them that are not in the cache and have to be rendered.
void TPrintPreview::Impl::SchedulePrefetch(int page, int direction)
{
    FPrefetch.clear();
    FNeighbours.clear();
    const int count = PageCount();
    // At either end of the document the only way on is back.
    if (page + direction < 1 || page + direction > count)
        direction = -direction;
    // A turn forward to page 5 of 9 gives 6, 4, 7, 8, and a turn back to it gives 6, 4, 3, 2. On
    // page 1 of 3 only 2 and 3 remain.
    for (const int p : {page + 1, page - 1, page + 2 * direction, page + 3 * direction})
        if (p >= 1 && p <= count && p != page
            && std::find(FNeighbours.begin(), FNeighbours.end(), p) == FNeighbours.end())
            FNeighbours.push_back(p);
    // The shown page is kept along with its neighbours, since ReadyOne prepares an image for it as
    // well.
    std::vector<std::size_t> kept{static_cast<std::size_t>(page)};
    for (const int p : FNeighbours) {
        kept.push_back(static_cast<std::size_t>(p));
        if (!Cache.Contains(static_cast<std::size_t>(p)))
            FPrefetch.push_back(p);
    }
    Ready.Retain(kept);
    FPrefetchTimer->start();
}

void TPrintPreview::Impl::CancelPrefetch()
{
    // A render already under way cannot be stopped, but HoldNeighbour compares this number
    // afterwards and drops the page. FNeighbours stays as it is, so neighbours already in the
    // cache can still be made ready.
    ++FPrefetchGeneration;
    FPrefetch.clear();
    FPrefetchTimer->stop();
}

void TPrintPreview::Impl::RequestReadyWork()
{
    // Called while painting, so it only starts the timer and leaves the work to a later tick.
    if (FShown && !FPrefetchTimer->isActive())
        FPrefetchTimer->start();
}

void TPrintPreview::Impl::PrefetchOne()
{
    // A render in progress lets this timer run; the work waits until the render is done.
    if (FRendering > 0 || !FShown || !FPage)
        return;
    // One piece of work a tick. When ReadyOne finds nothing more, the timer rests until a page
    // turn or a paint starts it again.
    if (ReadyOne())
        FPrefetchTimer->start();
}

// Gets the picture of one neighbour, from the cache or by rendering it. Held means this tick has
// done its work, Nothing that the caller may try the next page, and Stop that the plan was
// cancelled during the render.
TPrintPreview::Impl::THold TPrintPreview::Impl::HoldNeighbour(int page)
{
    const auto key = static_cast<std::size_t>(page);
    TMetafile picture;
    if (Cache.Contains(key)) {
        try {
            // Made ready is not seen: the pages the operator has seen keep their places.
            Cache.Load(key, picture, TMarkUsed::No);
        } catch (const std::exception&) {
            // The cache let go of the damaged page: the turn to it renders it again.
            return THold::Nothing;
        }
        return Ready.Keep(key, picture) ? THold::Held : THold::Nothing;
    }
    // A page neither cached nor queued was given up earlier, by a cancel, a full cache or an
    // error, and is not rendered here.
    const auto queued = std::find(FPrefetch.begin(), FPrefetch.end(), page);
    if (queued == FPrefetch.end())
        return THold::Nothing;
    // Taken off the queue before the render, so a page that fails is not tried again on every
    // tick.
    FPrefetch.erase(queued);
    try {
        // Noted before BuildPage, during which window events may run: a zoom change or a cleared
        // cache raises the number, and the finished page is then dropped.
        const unsigned generation = FPrefetchGeneration;
        {
            const TRendering rendering(*this);
            FPrinter->BuildPage(page, picture, false, FPrinter->Mode(), false);
        }
        if (generation != FPrefetchGeneration)
            return THold::Stop;
        if (!Cache.StoreIfRoom(key, picture)) {
            // The cache is full of pages already seen: they stay, the rest is not read ahead.
            FPrefetch.clear();
            return THold::Nothing;
        }
        ++Prefetched;
    } catch (const std::exception&) {
        // The operator meets the error when turning to the page, as without reading ahead.
        FPrefetch.clear();
        return THold::Nothing;
    }
    // A turn may have run while the page was rendered, and it may be no neighbour now.
    if (std::find(FNeighbours.begin(), FNeighbours.end(), page) != FNeighbours.end())
        Ready.Keep(key, picture);
    return THold::Held;
}

// Does the next single piece of work and returns true, or false when there is none. The pages are
// gone through afresh on each call, so a neighbour gets its picture on one tick and its image on a
// later one.
bool TPrintPreview::Impl::ReadyOne()
{
    const std::optional<TReadyView> view = ReadyView(FPaintDevice);
    if (view)
        Ready.DropImagesNotFor(*view);
    // Four bytes for each device pixel: 800 by 600 at scale 2 needs 4 * 1600 * 1200 = 7,680,000.
    // Starting with std::size_t keeps the product out of int arithmetic.
    const std::size_t imageBytes = view
        ? std::size_t(4) * view->Area.width() * view->Scale * view->Area.height() * view->Scale
        : 0;
    std::vector<int> order = FNeighbours;
    // The page shown comes last: it is on the screen already, and its image serves a
    // repaint and a turn back to it.
    order.push_back(FCurrentPage);
    for (const int page : order) {
        if (page < 1 || page > PageCount())
            continue;
        const auto key = static_cast<std::size_t>(page);
        const TMetafile* picture = Ready.Picture(key);
        // The shown page needs no loading, as FPage has it. A ready picture that is absent or
        // differs is replaced by FPage, provided FPage is current.
        if (page == FCurrentPage && (!picture || !TReadyPages::SamePicture(*picture, *FPage))) {
            if (!FPageCurrent || !Ready.Keep(key, *FPage))
                continue;
            // Fetched again because the earlier pointer was null or led to the picture just
            // replaced.
            picture = Ready.Picture(key);
        } else if (!picture) {
            switch (HoldNeighbour(page)) {
            case THold::Held: return true;
            case THold::Stop: return false;
            case THold::Nothing: continue;
            }
        }
        // A page may stay without an image, when no view can be described or the room is used up;
        // painting then plays its picture.
        if (!view || Ready.HasImage(key, *view) || !Ready.HasRoomFor(imageBytes))
            continue;
        // Drawing one image uses up the tick, just as fetching one picture does.
        Ready.KeepImage(key, *view, RenderReadyImage(*picture, *view));
        return true;
    }
    return false;
}

// Collects what an image of the page area depends on, so that a held image can be matched to the
// current state. Nothing is returned where an image could not replace a direct paint, and the
// caller then does without.
std::optional<TReadyView> TPrintPreview::Impl::ReadyView(const std::optional<QRect>& device) const
{
    // An image holds the page area's pixels over what the viewport paints under it: a plain
    // colour, on a screen of a whole number of device pixels to a pixel of the window.
    const QWidget* viewport = Shower->parentWidget();
    const qreal scale = Shower->devicePixelRatio();
    // Scales of 1 and 2 pass, while 1.25 and 1.5 are refused.
    if (!device || !viewport || !Shower->isVisible() || !viewport->autoFillBackground() || scale < 1
        || scale != std::floor(scale))
        return std::nullopt;
    const QBrush& fill = viewport->palette().brush(viewport->backgroundRole());
    const QBrush& foreground = Shower->palette().brush(Shower->foregroundRole());
    const QBrush& background = Shower->palette().brush(Shower->backgroundRole());
    if (fill.style() != Qt::SolidPattern || !fill.isOpaque() || foreground.style() != Qt::SolidPattern
        || background.style() != Qt::SolidPattern)
        return std::nullopt;
    TReadyView view;
    view.Zoom = FZoom;
    view.Size = Shower->size();
    view.Area = Shower->visibleRegion().boundingRect();
    view.Device = *device;
    // `device` dates from the last paint. If the visible part has since moved outside it, there is
    // no view until another paint reports the new place.
    if (view.Area.isEmpty() || !view.Device.contains(view.Area))
        return std::nullopt;
    view.Fill = fill.color().rgba();
    view.Font = Shower->font();
    view.Foreground = foreground.color().rgba();
    view.Background = background.color().rgba();
    view.DpiX = Shower->logicalDpiX();
    view.DpiY = Shower->logicalDpiY();
    view.Scale = static_cast<int>(scale);
    return view;
}

// --- Painting and zoom ------------------------------------------------------------------

void TPrintPreview::Impl::ResizeShower()
{
    // A picture 800 wide at 150 percent gives 1200 + 10 = 1210. Without a picture only the inset
    // is left.
    Shower->resize(ScreenExtent(FPage ? FPage->Width() : 0, FZoom) + PageInset,
        ScreenExtent(FPage ? FPage->Height() : 0, FZoom) + PageInset);
}

void TPrintPreview::ShowerPaint()
{
    d->ResizeShower();
    d->Shower->update();
}

void TPrintPreview::Impl::SetZoomSpins(int value)
{
    // The vertical spin takes the value (and keeps it in range); its change applies it.
    V.ZoomShower->setValue(value);
    // setValue sends no signal when the value stays the same, so the handler is called directly if
    // the other spin or FZoom still differs.
    if (H.ZoomShower->value() != V.ZoomShower->value() || FZoom != V.ZoomShower->value())
        Form->ZoomShowerVChange(V.ZoomShower);
}

void TPrintPreview::ZoomShowerVChange(QWidget* Sender)
{
    // Any sender other than the horizontal spin is treated as the vertical one.
    QSpinBox* changed = Sender == d->H.ZoomShower ? d->H.ZoomShower : d->V.ZoomShower;
    QSpinBox* other = changed == d->V.ZoomShower ? d->H.ZoomShower : d->V.ZoomShower;
    {
        // Without the blocker, setting the other spin would run this handler a second time.
        const QSignalBlocker block(other);
        other->setValue(changed->value());
    }
    d->FZoom = d->V.ZoomShower->value();
    // The operator is looking closer at this page: rendering others now would only delay it.
    d->CancelPrefetch();
    // The pictures do not depend on the zoom and can stay; only the images drawn from them are out
    // of date.
    d->Ready.DropImages();
    ShowerPaint();
}

void TPrintPreview::SetZoom(int Value)
{
    d->SetZoomSpins(Value);
}

void TPrintPreview::BtnRealVClick()
{
    d->SetZoomSpins(RealSizeZoom(d->ScreenWidth()));
}

void TPrintPreview::BtnAnchoVClick()
{
    d->SetZoomSpins(FitWidthZoom(d->PageViewWidth(), d->FPage->Width()));
}

void TPrintPreview::BtnCompletaVClick()
{
    const QWidget* client = d->Scroller->viewport();
    d->SetZoomSpins(FitPageZoom(client->width(), client->height(), d->FPage->Width(), d->FPage->Height()));
}

void TPrintPreview::ShowerMouseDown(Qt::MouseButton Button, int X, int Y)
{
    // Left zooms in and right zooms out; the other buttons only scroll.
    if (Button == Qt::LeftButton || Button == Qt::RightButton) {
        const auto zoom = ClickZoom(d->FZoom, Button == Qt::LeftButton ? TMouseZoom::In : TMouseZoom::Out);
        if (zoom)
            SetZoom(*zoom);
        else
            d->Shower->update();
    }
    // The bars are looked at after the zoom, which can show or hide them. A hidden bar means there
    // is nothing to scroll in that direction.
    QScrollBar* horizontal = d->Scroller->horizontalScrollBar();
    QScrollBar* vertical = d->Scroller->verticalScrollBar();
    if (horizontal->isVisible())
        horizontal->setValue(ScrollAfterClick(X, d->Scroller->width(), d->Shower->width()));
    if (vertical->isVisible())
        vertical->setValue(ScrollAfterClick(Y, d->Scroller->height(), d->Shower->height()));
}

bool TPrintPreview::FormKeyPress(char Key)
{
    if (Key != '+' && Key != '-')
        return false;
    // Changing the spin is enough: it keeps the value in range, and its signal applies the zoom
    // and updates the other set.
    d->V.ZoomShower->setValue(d->V.ZoomShower->value() + (Key == '+' ? ZoomSpinStep : -ZoomSpinStep));
    return true;
}

// --- Navigation -------------------------------------------------------------------------

void TPrintPreview::Impl::SyncPageControls()
{
    // One result goes to both sets, so a hidden panel is right when it appears, and BKeyDown can
    // read the state from either.
    const TNavigationButtons b = ButtonsOnPage(
        static_cast<std::size_t>(FCurrentPage), static_cast<std::size_t>(PageCount()));
    const QString number = QString::fromStdString(PageNumberText(static_cast<std::size_t>(FCurrentPage)));
    const QString total = QString::fromStdString(PageTotalText(static_cast<std::size_t>(PageCount())));
    for (TPreviewControlSet* s : Sets()) {
        s->LPagN->setText(number);
        s->LTotPag->setText(total);
        s->BtnPagPri->setEnabled(b.First);
        s->BtnPagAnt->setEnabled(b.Prior);
        s->BtnPagSig->setEnabled(b.Next);
        s->BtnPagUlt->setEnabled(b.Last);
        s->BtnImpActual->setEnabled(b.PrintPage);
    }
}

void TPrintPreview::Impl::ChangePage(int page)
{
    // The new picture replaces the shown one only once it loaded, so that after a failure
    // the window still shows the page its labels name.
    TMetafile picture;
    if (Ready.Picture(static_cast<std::size_t>(page)) || Cache.Contains(static_cast<std::size_t>(page))) {
        // Nothing runs window events while a held page loads, so no second operation can
        // start; disabling the window would only repaint every control twice.
        Form->GetHoja(page, picture, false);
    } else {
        // A page that must be rendered can let window events run, so the window is disabled
        // meanwhile to keep a second operation from starting.
        TDisabledWindow busy(Dialog);
        Form->GetHoja(page, picture, false);
    }
    *FPage = std::move(picture);
    FPageCurrent = true;
    // Taken before FCurrentPage is overwritten; it tells SchedulePrefetch which way the operator
    // is reading.
    const int direction = page < FCurrentPage ? -1 : 1;
    FCurrentPage = page;
    SyncPageControls();
    Form->ShowerPaint();
    SchedulePrefetch(page, direction);
}

void TPrintPreview::Impl::Navigate(int operation)
{
    // The target is worked out afresh, so a call at the end of the document does nothing even if
    // it did not come from an enabled button.
    const auto target = NavigationTarget(static_cast<TNavigation>(operation), static_cast<std::size_t>(FCurrentPage),
        static_cast<std::size_t>(PageCount()));
    if (target)
        ChangePage(static_cast<int>(*target));
}

void TPrintPreview::BtnPagPriVClick()
{
    d->Navigate(static_cast<int>(TNavigation::First));
}

void TPrintPreview::BtnPagAntVClick()
{
    d->Navigate(static_cast<int>(TNavigation::Prior));
}

void TPrintPreview::BtnPagSigVClick()
{
    d->Navigate(static_cast<int>(TNavigation::Next));
}

void TPrintPreview::BtnPagUltVClick()
{
    d->Navigate(static_cast<int>(TNavigation::Last));
}

void TPrintPreview::LTotPagHClick()
{
    // A cancelled box and a text GoToTarget refuses both leave the page as it is, without a
    // message.
    std::string value;
    if (!InputQuery("Page change", "Enter the page number you wish to go to:", value))
        return;
    if (const auto target = GoToTarget(
            value, static_cast<std::size_t>(d->FCurrentPage), static_cast<std::size_t>(PageCount())))
        d->ChangePage(static_cast<int>(*target));
}

bool TPrintPreview::BKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    // The values follow the field order of TNavigationButtons. The vertical set speaks for both,
    // as SyncPageControls enables them alike.
    const TNavigationButtons enabled{d->V.BtnPagPri->isEnabled(), d->V.BtnPagAnt->isEnabled(),
        d->V.BtnPagSig->isEnabled(), d->V.BtnPagUlt->isEnabled(), d->V.BtnImpActual->isEnabled()};
    const TKeyDecision decision = DecideKey(Key, Shift, enabled);
    QScrollBar* vertical = d->Scroller->verticalScrollBar();
    QScrollBar* horizontal = d->Scroller->horizontalScrollBar();
    auto step = [](QScrollBar* bar, int delta) { bar->setValue(ScrollStep(bar->value(), bar->maximum(), delta)); };
    switch (decision.Action) {
    case TPreviewKey::Next: BtnPagSigVClick(); break;
    case TPreviewKey::Prior: BtnPagAntVClick(); break;
    case TPreviewKey::First: BtnPagPriVClick(); break;
    case TPreviewKey::Last: BtnPagUltVClick(); break;
    case TPreviewKey::ScrollDown: step(vertical, KeyScrollStep); break;
    case TPreviewKey::ScrollUp: step(vertical, -KeyScrollStep); break;
    case TPreviewKey::ScrollRight: step(horizontal, KeyScrollStep); break;
    case TPreviewKey::ScrollLeft: step(horizontal, -KeyScrollStep); break;
    case TPreviewKey::None: break;
    }
    // Tells the key filter whether to keep the key from the control that has the focus.
    return decision.Consumed;
}

// --- Buttons ----------------------------------------------------------------------------

void TPrintPreview::Impl::TellPdf(const TOutputNotice& notice)
{
    // The PDF printer opens nothing: the operator would not know where the pages went.
    if (const std::string where = notice.Pdf(); !where.empty())
        ShowMessage(where);
}

void TPrintPreview::BtnImpActualVClick()
{
    const TOutputNotice notice(d->FPrinter);
    {
        // The block ends before the message below, so the window is usable again by the time the
        // operator is told where the pages went.
        TDisabledWindow busy(d->Dialog);
        d->FPrinter->PrintPage(d->FCurrentPage);
    }
    d->TellPdf(notice);
    d->Dialog->raise();
}

void TPrintPreview::BtnImpTodoVClick()
{
    const TOutputNotice notice(d->FPrinter);
    {
        TDisabledWindow busy(d->Dialog);
        d->FPrinter->PrintAll();
    }
    d->TellPdf(notice);
    // Printing everything closes the preview as accepted, while printing one page leaves it open.
    // If PrintAll throws, this is not reached and the window stays.
    d->Dialog->accept();
}

void TPrintPreview::BtnExcelVClick()
{
    if (!d->FPrinter->ExportProc())
        return;
    const TOutputNotice notice(d->FPrinter);
    {
        TDisabledWindow busy(d->Dialog);
        // The first brackets fetch the callback and the second run it.
        d->FPrinter->ExportProc()();
    }
    if (const std::string where = notice.Spreadsheet(); !where.empty()) {
        d->Status->setText(QString::fromStdString(where));
        d->Status->show();
    }
    d->Dialog->raise();
}

void TPrintPreview::BtnCancelarVClick()
{
    d->Dialog->reject();
}

// Shows the vertical panel in place of the horizontal one; the values need no copying, as both
// sets are kept in step.
void TPrintPreview::BtnVistaHClick()
{
    d->H.PrinterPanel->hide();
    d->V.PrinterPanel->show();
}

void TPrintPreview::BtnVistaVClick()
{
    d->H.PrinterPanel->show();
    d->V.PrinterPanel->hide();
}

// --- State ------------------------------------------------------------------------------

int TPrintPreview::CurrentPage() const
{
    return d->FCurrentPage;
}
int TPrintPreview::PageCount() const
{
    return d->PageCount();
}
double TPrintPreview::Zoom() const
{
    return d->FZoom;
}
const TMetafile& TPrintPreview::PagePicture() const
{
    // Lets a reference be returned even when there is no page. A reference to the real picture
    // sees its contents change with each page turn and ends when NewPagePicture makes another.
    static const TMetafile none;
    return d->FPage ? *d->FPage : none;
}
int TPrintPreview::RenderedPages() const
{
    return d->Rendered;
}
// Counts neighbours rendered ahead and stored, which RenderedPages leaves out.
int TPrintPreview::PrefetchedPages() const
{
    return d->Prefetched;
}

// Pages GetHoja delivered without rendering, whether held ready or loaded from the cache.
int TPrintPreview::CachedLoads() const
{
    return d->Loaded;
}
std::size_t TPrintPreview::CachedPageCount() const
{
    return d->Cache.Count();
}
std::size_t TPrintPreview::CachedBytes() const
{
    return d->Cache.CompressedBytes();
}

// Refers to the form's own cache, so the reference must not outlive the form, and changes made
// through it affect the window.
TPageCache& qmprint::detail::PageCacheOf(TPrintPreview& form)
{
    return form.d->Cache;
}

TReadyPages& qmprint::detail::ReadyPagesOf(TPrintPreview& form)
{
    return form.d->Ready;
}
