/*
 * Registers the package with the form designer: component classes on the palette page, property
 * editors and the printer list's component editor. RegisterQmPrintPackage is the entry that runs
 * both Register functions, of which the columnar one covers its own report.
 */
#include "design/QmPrintRegister.h"

#include "design/QmPrintEditors.h"
#include "design/TDesignRegistry.h"
#include "engine/QmPrint.h"
#include "excel/TQmExcel.h"
#include "printers/TQmPrinters.h"
#include "reports/TQmCustomReport.h"
#include "reports/TQmQueryReport.h"
#include "reports/TQmReport.h"
#include "reports/TQmReportColumn.h"
#include "reports/TQmReportGroup.h"

namespace {

const char* const PageName = "QmPrint";
// Must stay the same as the type name the classes give their About entry, as TQmColumnarReport
// does in its Placeholder call.
const char* const AboutType = "TQmAboutBoxProperty";

}  // namespace

void QmPrint::Register()
{
    const TClassInfo* const classes[] = {
        &TQmPrinters::StaticClass(),
        &TQmPrinter::StaticClass(),
        &TQmQueryReport::StaticClass(),
        &TQmReport::StaticClass(),
        &TQmReportColumn::StaticClass(),
        &TQmReportGroup::StaticClass(),
        &TQmExcel::StaticClass(),
        &TQmCustomReport::StaticClass(),
    };
    // One class per call, in the order of the array.
    for (const TClassInfo* info : classes)
        RegisterComponents(PageName, {info});
    for (const TClassInfo* info : classes)
        RegisterPropertyEditor<TQmAboutBoxProperty>(AboutType, info, "ABOUT");
    // Tied to one class and one property name, so other String properties aren't given the font
    // list.
    RegisterPropertyEditor<TQmWinFontSelectProperty>("String", &TQmPrinter::StaticClass(), "WinFont");
    RegisterPropertyEditor<TQmPrinterActiveSelectProperty>("String", &TQmPrinter::StaticClass(), "PrinterActive");
}

void RegisterQmPrintPackage()
{
    QmPrint::Register();
    QmPrintColumnarReport::Register();
    RegisterComponentEditor<TQmPrintersComponentEditor>(TQmPrinters::StaticClass());
}
