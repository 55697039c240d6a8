// The printer panel of the preview window: mode, printer, paper and copies. Every change
// of printer, mode or paper empties the page cache and renders the page shown again,
// because the picture depends on them. The settings live in the previewed TQmPrinter and
// stay there after the window closes.
#include "preview/QmPrintV_p.h"

#include "preview/PaperSizeText_p.h"
#include "preview/PreviewNamedPrinters_p.h"
#include "preview/PreviewNavigation_p.h"

#include "engine/PageGeometry.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Dialogs.h"

#include <QString>

using namespace qmprint::detail;

namespace {

// The selection is applied last and only when it fits: with 3 items, index 3 becomes -1, which
// shows no entry. An empty list also ends with no selection.
void SetItems(QComboBox* list, const std::vector<std::string>& items, int selected)
{
    // Clearing and filling a combo box move its current index; unblocked, that would arrive as the
    // operator choosing a printer and start a rendering for each step.
    const QSignalBlocker block(list);
    list->clear();
    for (const std::string& item : items)
        list->addItem(QString::fromStdString(item));
    list->setCurrentIndex(selected < list->count() ? selected : -1);
}

// The page height the line count comes from, as the printer itself counts it.
double LinesHeightInches(const TQmPrinter& p)
{
    // The global scope is named because the one-argument function here would otherwise hide the
    // four-argument one and the call would not compile.
    return ::LinesHeightInches(p.Mode(), p.PageSize(), p.PageLength(), p.PageHeightInches());
}

// The first match wins when names repeat; -1 means that none matched.
int IndexIgnoringCase(const std::vector<std::string>& names, const std::string& name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], name))
            return static_cast<int>(i);
    return -1;
}

}  // namespace

bool TPrintPreview::Impl::HasNamedPrinters() const
{
    return FPrinter && FPrinter->Printers() && NamedPrinterCount(*FPrinter) >= 1;
}

// Named printers take precedence over the mode; without them the mode decides between installed
// printers and models. The selected index always belongs to the list chosen with it. Needs a
// printer, although HasNamedPrinters itself accepts none.
void TPrintPreview::Impl::FillPrinterLists()
{
    std::vector<std::string> items;
    int selected = -1;
    if (HasNamedPrinters()) {
        for (int i = 0; i < NamedPrinterCount(*FPrinter); ++i)
            items.push_back(NamedPrinterName(*FPrinter, i));
        selected = FPrinter->PrinterIndex();
    } else if (FPrinter->Mode() == pmWindows) {
        items = InstalledPrinters();
        selected = CurrentPrinterIndex();
    } else {
        // The numeric value of FastPrinter serves as the position in the list from GetModels, so
        // the two must keep the same order.
        TQmPrinter::GetModels(items);
        selected = static_cast<int>(FPrinter->FastPrinter());
    }
    for (TPreviewControlSet* s : Sets())
        SetItems(s->ActualPrinter, items, selected);
}

void TPrintPreview::Impl::InitPrinterPanel()
{
    FillPrinterLists();
    const int mode = FPrinter->Mode() == pmFast ? 0 : 1;
    for (TPreviewControlSet* s : Sets())
        s->ModoImpresion->SetItemIndex(mode);
    // Makes the installed printer behind the named entry the current one. An index outside the
    // list, such as -1 or 3 with 3 entries, falls back to entry 0; when no installed name matches,
    // the current printer stays selected.
    if (HasNamedPrinters()) {
        int entry = FPrinter->PrinterIndex();
        if (entry < 0 || entry >= NamedPrinterCount(*FPrinter))
            entry = 0;
        const int installed = IndexIgnoringCase(InstalledPrinters(), NamedPrinterWinModel(*FPrinter, entry));
        if (installed >= 0)
            SetCurrentPrinterIndex(installed);
    }
}

// Measures whichever printer is current, so a caller selects the printer first. The lines are
// counted last, from the height and margins the printer holds once the measurements are applied.
void TPrintPreview::Impl::MeasurePage(bool linesPerPage, bool orientation)
{
    const TPageMeasures m = MeasureCurrentPrinter();
    TQmPrinter& p = *FPrinter;
    p.ApplyPageMeasures(m, orientation);
    if (linesPerPage)
        p.SetLinesPerPage(LinesPerPageFor(LinesHeightInches(p), p.WinMarginTop(), p.WinMarginBottom()));
}

// Generates the document again when the new paper calls for another line count. Cached pages still
// have the old layout afterwards, so callers follow with NewPagePictureAndRender.
void TPrintPreview::Impl::ApplyPageLengthRule()
{
    TQmPrinter& p = *FPrinter;
    const auto lines = PageLengthChange(LinesHeightInches(p), p.LinesPerPage(), p.WinMarginTop(), p.WinMarginBottom());
    if (!lines)
        return;
    p.SetLinesPerPage(*lines);
    if (!p.GenerateProc())
        return;
    // The first call fetches the callback and the second runs it. PageCount is read only
    // afterwards: if 7 pages shrink to 5 while page 7 is shown, the current page becomes 5.
    p.GenerateProc()();
    // The new layout changes the total, the page shown when it is gone and Next and Last;
    // First, Prior and Prn.Page stay as they were.
    const int count = PageCount();
    const QString total = QString::fromStdString(PageTotalText(static_cast<std::size_t>(count)));
    if (count < FCurrentPage)
        FCurrentPage = count;
    const QString number = QString::fromStdString(PageNumberText(static_cast<std::size_t>(FCurrentPage)));
    const TNavigationButtons buttons = ButtonsOnPage(
        static_cast<std::size_t>(FCurrentPage), static_cast<std::size_t>(count));
    for (TPreviewControlSet* s : Sets()) {
        s->LTotPag->setText(total);
        s->LPagN->setText(number);
        s->BtnPagSig->setEnabled(buttons.Next);
        s->BtnPagUlt->setEnabled(buttons.Last);
    }
}

// The new picture is built aside and replaces FPage only when GetHoja succeeds; an error leaves
// the old picture and FPageCurrent as they were. With a page outside the document, for example 0
// of 0, the result is a blank picture of the same size.
void TPrintPreview::Impl::RenderCurrent()
{
    TMetafile picture(FPage->Width(), FPage->Height());
    if (FCurrentPage >= 1 && FCurrentPage <= PageCount()) {
        // Rendering lets window events run, so the window is disabled meanwhile. The guard ends
        // with this block, on an error too, and the window is enabled again before it is painted.
        TDisabledWindow busy(Dialog);
        Form->GetHoja(FCurrentPage, picture, false);
    }
    *FPage = std::move(picture);
    FPageCurrent = true;
    Form->ShowerPaint();
}

void TPrintPreview::EscribirTamanioPapel()
{
    const TPageMeasures m = MeasureCurrentPrinter();
    const QString text = QString::fromStdString(PaperSizeText(m.WidthInches(), m.HeightInches()));
    d->H.LSize->setText(text);
    d->V.LSize->setText(text);
}

void TPrintPreview::ModoImpresionVClick(QWidget* Sender)
{
    ClearPageCache();
    TRadioGroup* group = Sender == d->H.ModoImpresion ? d->H.ModoImpresion : d->V.ModoImpresion;
    TRadioGroup* other = group == d->V.ModoImpresion ? d->H.ModoImpresion : d->V.ModoImpresion;
    const int item = group->ItemIndex();
    // Equal groups mean there is no new mode to apply. This also ends the handler if setting the
    // other group below should call it again.
    if (other->ItemIndex() == item)
        return;
    other->SetItemIndex(item);
    d->FPrinter->SetMode(item == 0 ? pmFast : pmWindows);
    // Without named printers the list's contents depend on the mode: installed printers for
    // Windows, models for Fast.
    if (!d->HasNamedPrinters())
        d->FillPrinterLists();
    if (d->FShown)
        d->RenderCurrent();
    else
        ShowerPaint();
}

void TPrintPreview::ActualPrinterVChange(QWidget* Sender)
{
    ClearPageCache();
    QComboBox* list = Sender == d->H.ActualPrinter ? d->H.ActualPrinter : d->V.ActualPrinter;
    QComboBox* other = list == d->V.ActualPrinter ? d->H.ActualPrinter : d->V.ActualPrinter;
    const int chosen = list->currentIndex();
    {
        // Unblocked, the twin's change would run this handler a second time.
        const QSignalBlocker block(other);
        other->setCurrentIndex(chosen);
    }
    TQmPrinter& p = *d->FPrinter;
    if (d->HasNamedPrinters()) {
        p.SetPrinterIndex(chosen);
        d->MeasurePage(true, true);
        EscribirTamanioPapel();
        d->RenderCurrent();
        const int mode = p.Mode() == pmFast ? 0 : 1;
        for (TPreviewControlSet* s : d->Sets())
            s->ModoImpresion->SetItemIndex(mode);
        return;
    }
    if (p.Mode() == pmWindows) {
        // Kept so that a driver failing in the steps below can be undone.
        const int previous = CurrentPrinterIndex();
        try {
            SetCurrentPrinterIndex(chosen);
            // The chosen name is first paired with the port already set; once measuring has
            // succeeded, the name and port of the current device replace both.
            p.SetPrinterDevice(list->currentText().toStdString(), p.PortName());
            d->MeasurePage(true, true);
            p.SetPrinterDevice(CurrentDeviceName(), CurrentPortName());
            EscribirTamanioPapel();
        } catch (const std::exception&) {
            MessageDlg("The printer driver for the selected printer is not working properly. You should reinstall the "
                       "printer driver.",
                mtError, {mbOK});
            d->Mirror(&TPreviewControlSet::ActualPrinter, [&](QComboBox& twin) { twin.setCurrentIndex(previous); });
            if (previous >= 0)
                SetCurrentPrinterIndex(previous);
            // Both lists are back on the previous entry by now, so the text read here is the
            // previous printer's name.
            p.SetPrinterDevice(d->V.ActualPrinter->currentText().toStdString(), p.PortName());
        }
        d->RenderCurrent();
        return;
    }
    p.SetModelName(list->currentText().toStdString());
    d->RenderCurrent();
}

// The order matters: RenderCurrent takes its size from FPage, and the cache must be empty or
// GetHoja could return a page made with the old settings.
void TPrintPreview::Impl::NewPagePictureAndRender()
{
    NewPagePicture();
    Form->ClearPageCache();
    RenderCurrent();
}

void TPrintPreview::BtnPropiedadesVClick()
{
    TQmPrinter& p = *d->FPrinter;
    if (d->HasNamedPrinters() && p.Mode() == pmFast) {
        EditNamedPrinter(p, p.PrinterIndex());
        const int count = NamedPrinterCount(p);
        d->Mirror(&TPreviewControlSet::ActualPrinter, [&](QComboBox& list) {
            for (int i = 0; i < count && i < list.count(); ++i)
                list.setItemText(i, QString::fromStdString(NamedPrinterName(p, i)));
            list.setCurrentIndex(p.PrinterIndex());
        });
        return;
    }
    if (d->HasNamedPrinters()) {
        if (!RunDocumentProperties(d->Dialog))
            return;
        // Selecting the printer again puts the changed settings into effect.
        SetCurrentPrinterIndex(CurrentPrinterIndex());
        // The line count is left alone because ApplyPageLengthRule needs the present one to decide
        // whether it changes.
        d->MeasurePage(false, false);
        EscribirTamanioPapel();
        d->ApplyPageLengthRule();
        d->NewPagePictureAndRender();
        return;
    }
    RunPrinterSetup(d->Dialog);
    // Only in Windows mode does the list hold installed printers; in Fast mode the same index
    // would pick an unrelated model.
    if (p.Mode() == pmWindows)
        d->Mirror(
            &TPreviewControlSet::ActualPrinter, [](QComboBox& list) { list.setCurrentIndex(CurrentPrinterIndex()); });
    try {
        d->MeasurePage(false, true);
        p.SetPrinterDevice(CurrentDeviceName(), CurrentPortName());
        EscribirTamanioPapel();
        d->ApplyPageLengthRule();
    } catch (const std::exception&) {
        // The page is then shown with the measurements the printer already had.
    }
    d->NewPagePictureAndRender();
}

// The spin that did not send the change is set with its signals blocked, so the handler does not
// run again for it; after that the printer can take its copies from the vertical spin whichever
// one changed.
void TPrintPreview::CopiasVChange(QWidget* Sender)
{
    QSpinBox* changed = Sender == d->H.Copias ? d->H.Copias : d->V.Copias;
    QSpinBox* other = changed == d->V.Copias ? d->H.Copias : d->V.Copias;
    {
        const QSignalBlocker block(other);
        other->setValue(changed->value());
    }
    d->FPrinter->SetCopies(d->V.Copias->value());
}
