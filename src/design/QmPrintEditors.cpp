/*
 * Implements the form designer's editors for the package: an About row, two pick lists for
 * TQmPrinter properties and the double-click action of the printer list. The pick lists hand their
 * values one at a time to the designer's callback and reach the printer through EditedPrinter,
 * which raises EInvalidCast for another kind of component.
 */
#include "design/QmPrintEditors.h"

#include "engine/QmPrint.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "printers/PrinterActiveValues.h"
#include "printers/TQmPrinters.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const TQmPrinter& EditedPrinter(const TPropertyEditor& editor)
{
    // Only the first of the selected components is looked at. The pointer form of the cast gives
    // null for a wrong type, and for a null component as well, so both end in EInvalidCast.
    const auto* printer = dynamic_cast<const TQmPrinter*>(editor.GetComponent(0));
    if (!printer)
        throw EInvalidCast("Invalid class typecast");
    return *printer;
}

}  // namespace

std::string QmPrintAboutMessage()
{
    return std::string("QmPrint ") + QMPRINT_VERSION
        + "\n\nLine-and-column documents and dataset reports for Qt 6 applications: Fast mode to the printer's "
          "port, Windows mode to the system printer or a PDF, previews, printer configurations and spreadsheet "
          "export.";
}

void TQmAboutBoxProperty::Edit()
{
    ShowMessage(QmPrintAboutMessage());
}

TPropertyAttributes TQmAboutBoxProperty::GetAttributes() const
{
    // The row's text can't be typed over, but its button still leads to Edit.
    return paDialog | paMultiSelect | paReadOnly;
}

std::string TQmAboutBoxProperty::GetValue() const
{
    return AboutText;
}

TPropertyAttributes TQmWinFontSelectProperty::GetAttributes() const
{
    return paValueList | paMultiSelect;
}

void TQmWinFontSelectProperty::GetValues(const std::function<void(const std::string&)>& Proc) const
{
    // Called only for its check: a wrong component raises before any font is listed.
    EditedPrinter(*this);
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        Proc(family.toStdString());
}

TPropertyAttributes TQmPrinterActiveSelectProperty::GetAttributes() const
{
    return paValueList | paMultiSelect;
}

void TQmPrinterActiveSelectProperty::GetValues(const std::function<void(const std::string&)>& Proc) const
{
    for (const std::string& name : PrinterActiveValues(EditedPrinter(*this)))
        Proc(name);
}

void TQmPrintersComponentEditor::Edit()
{
    auto* printers = dynamic_cast<TQmPrinters*>(&Component());
    if (!printers)
        throw EInvalidCast("Invalid class typecast");
    printers->Config();
}
