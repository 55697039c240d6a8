/*
 * Drives one automation object held in FExcelApp, which Connect fills and the cell writers,
 * formatters and EndExport call through. The Set methods turn their value into text and pass it to
 * SetCell, which lets window events run and then writes through Cell. Formats end in WriteFormat,
 * which goes down the rows one cell at a time. Select only stores a range in FSelection, so it
 * must come before the Align that uses it.
 */
#include "excel/TQmExcel.h"

#include "platform/automation/AutomationServers.h"
#include "platform/text/Format.h"
#include "platform/text/FormatDateTime.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

namespace {

const char* const ApplicationClass = "Excel.Application";

// The comma expression gives the initializer a value, so the class is registered during static
// initialization.
const bool registered = (RegisterClass(TQmExcel::StaticClass()), true);

}  // namespace

const TClassInfo& TQmExcel::StaticClass()
{
    // Built on first use, so the registration above can ask for it while statics are still being
    // initialized.
    static const TClassInfo info = TClassBuilder<TQmExcel>("TQmExcel", &TComponent::StaticClass())
                                       .Placeholder("About", "TQmAboutBoxProperty")
                                       .Build();
    return info;
}

TQmExcel::TQmExcel(TComponent* AOwner) : TComponent(AOwner) {}

TQmExcel::~TQmExcel() = default;

bool TQmExcel::Connect()
{
    // Cleared first, so a reconnect in which both attempts throw leaves Connected() false.
    FConnected = false;
    try {
        FExcelApp = GetActiveOleObject(ApplicationClass);
        FConnected = true;
    } catch (const std::exception&) {
        try {
            FExcelApp = CreateOleObject(ApplicationClass);
            FConnected = true;
        } catch (const std::exception&) {
        }
    }
    if (!FConnected)
        return false;
    // The application stays connected when its workbook cannot be added: the failure
    // reaches the caller, and an export that drops it still shows the application.
    FExcelApp.Get("Workbooks").Call("Add");
    // Index 1 is fetched next and must exist, so a workbook without worksheets gets one.
    if (FExcelApp.Get("WorkSheets").Get("Count").AsInteger("Count") < 1)
        FExcelApp.Get("WorkSheets").Call("Add");
    FSheet = FExcelApp.Get("WorkSheets", 1);
    return FConnected;
}

void TQmExcel::Disconnect()
{
    FConnected = false;
    FExcelApp = TVariant::Null();
}

TVariant TQmExcel::Cell(int Col, int Row) const
{
    // Cells takes the row before the column, the reverse of this class's own order. The worksheet
    // is looked up on each call.
    return FExcelApp.Get("Worksheets", 1).Get("Cells", Row, Col);
}

void TQmExcel::SetCell(int Col, int Row, const std::string& Value)
{
    // An export writes hundreds of thousands of cells: asking for events on each would spend
    // a third of the export in the event loop.
    FEvents.ProcessMessages();
    Cell(Col, Row).Set("Value", Value);
}

void TQmExcel::SetStr(int Col, int Row, const std::string& Value)
{
    SetCell(Col, Row, Value);
}

void TQmExcel::SetDate(int Col, int Row, double Value)
{
    SetCell(Col, Row, FormatDateTime("mm/dd/yyyy", Value));
}

void TQmExcel::SetInt(int Col, int Row, int Value)
{
    SetCell(Col, Row, std::to_string(Value));
}

void TQmExcel::SetFloat(int Col, int Row, double Value)
{
    const TFormatSettings& settings = FormatSettings();
    // The precision comes from CurrencyDecimals: with 2 decimals and a decimal comma, 1234.5
    // becomes "1234,50" here and "1234.50" after the replacement below.
    std::string text = Format(settings, "%0.*f", settings.CurrencyDecimals, Value);
    // The application reads numbers written by programs with a point.
    const std::string& decimal = settings.DecimalSeparator;
    if (decimal != "." && !text.empty())
        if (const std::size_t at = text.find(decimal); at != std::string::npos)
            text.replace(at, decimal.size(), ".");
    SetCell(Col, Row, text);
}

void TQmExcel::Select(int Col1, int Row1, int Col2, int Row2)
{
    FSelection.Col1 = Col1;
    FSelection.Row1 = Row1;
    FSelection.Col2 = Col2;
    FSelection.Row2 = Row2;
}

void TQmExcel::Align(std::uint8_t Value)
{
    // Both ends are inclusive, so one cell has equal corners, and a second corner below the first
    // selects nothing.
    for (int col = FSelection.Col1; col <= FSelection.Col2; ++col)
        for (int row = FSelection.Row1; row <= FSelection.Row2; ++row)
            Cell(col, row).Set("HorizontalAlignment", int{Value});
}

void TQmExcel::ColWidth(int, int, int)
{
    FExcelApp.Get("Worksheets", 1).Get("Columns").Call("Autofit");
}

void TQmExcel::FormatCells(const std::string& Fmt, int Col, int Row1, int Row2)
{
    std::string format = Fmt;
    // Commas must go before the point is replaced, or a new decimal comma would be erased too:
    // under a comma locale "#,##0.00" becomes "###0.00", then "###0,00".
    format.erase(std::remove(format.begin(), format.end(), ','), format.end());
    const std::string& decimal = FormatSettings().DecimalSeparator;
    if (decimal != ".")
        if (const std::size_t at = format.find('.'); at != std::string::npos)
            format.replace(at, 1, decimal);
    WriteFormat(format, Col, Row1, Row2);
}

std::string TQmExcel::DecimalPlaces()
{
    const TFormatSettings& settings = FormatSettings();
    // Without decimals the separator is left out as well, so FmtNum writes "0" and not "0,".
    if (settings.CurrencyDecimals <= 0)
        return {};
    return settings.DecimalSeparator + std::string(static_cast<std::size_t>(settings.CurrencyDecimals), '0');
}

// These formats are made in the locale's writing already: going through FormatCells would
// drop a decimal comma with the thousands separators and turn "0,00" into "000".
void TQmExcel::FmtNum(int Col, int Row1, int Row2)
{
    WriteFormat("0" + DecimalPlaces(), Col, Row1, Row2);
}

void TQmExcel::FmtMoney(int Col, int Row1, int Row2)
{
    WriteFormat(FormatSettings().CurrencyString + " 0" + DecimalPlaces(), Col, Row1, Row2);
}

void TQmExcel::WriteFormat(const std::string& format, int Col, int Row1, int Row2)
{
    for (int row = Row1; row <= Row2; ++row)
        Cell(Col, row).Set("NumberFormat", format);
}

void TQmExcel::StartExport() {}

void TQmExcel::EndExport()
{
    FExcelApp.Set("Visible", true);
}

void TQmExcel::Request() {}

void TQmExcel::Wait()
{
    // The limit counts passes, not time, and events run once even when the answer is ready at
    // once.
    for (int pass = 0; pass < 64; ++pass) {
        ProcessMessages();
        if (IsReady())
            return;
    }
    throw qmprint::Exception("Excel no responde");
}

bool TQmExcel::IsReady()
{
    return AnswerReady();
}
