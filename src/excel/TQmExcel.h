#pragma once

// TQmExcel drives a spreadsheet application through automation: it attaches to the running
// "Excel.Application" or starts one, opens a new workbook, and writes cells of the first
// worksheet of the active workbook, addressed by column and row (both from 1).
//
// The exports call it in this order: Connect; when it returns true, StartExport, any
// number of SetStr, SetDate, SetInt, SetFloat, FormatCells, FmtNum, FmtMoney, ColWidth, and
// Select followed by Align; then EndExport, which shows the application. Every call after
// Connect raises EOleError when the application refuses it, or when Connect did not
// succeed; the component catches nothing itself. Main thread only.

#include "platform/automation/Variant.h"
#include "platform/components/TComponent.h"
#include "platform/core/Export.h"
#include "platform/ui/Dialogs.h"

#include <cstdint>
#include <string>

QMPRINT_PUBLIC_BEGIN

class TQmExcel : public TComponent {
    QM_COMPONENT(TQmExcel)

public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TQmExcel(TComponent* AOwner);
    // Releases the references to the application; its workbooks stay open.
    ~TQmExcel() override;

    // Attaches to the running application, else starts one, and adds a new workbook (one
    // per call). Returns false, reporting nothing, when neither works. A workbook the
    // application refuses raises EOleError with the application still connected.
    bool Connect();
    // Drops the application; Connected() becomes false.
    void Disconnect();
    // Whether the last Connect reached the application (and no Disconnect followed).
    bool Connected() const { return FConnected; }

    // Lets pending window events run (on the first call, then at most every few
    // milliseconds), then writes Value as typed input into the cell.
    void SetCell(int Col, int Row, const std::string& Value);
    // SetCell: the text goes as it stands (a number-like text becomes a number).
    void SetStr(int Col, int Row, const std::string& Value);
    // The date as "mm/dd/yyyy" with the locale's date separator.
    void SetDate(int Col, int Row, double Value);
    // The decimal text of the value.
    void SetInt(int Col, int Row, int Value);
    // The value with CurrencyDecimals decimals, and a point before them whatever the locale.
    void SetFloat(int Col, int Row, double Value);
    // Sets the range Align works on; nothing goes to the application.
    void Select(int Col1, int Row1, int Col2, int Row2);
    // Gives every cell of the selection the alignment code (1 general, 3 centred, 7 centred
    // across the selection, ...), one cell at a time; an empty selection changes nothing.
    void Align(std::uint8_t Value);
    // Fits every column of the sheet to its contents; the arguments are not used.
    void ColWidth(int Col1, int Col2, int Width);
    // Gives the cells of column Col from Row1 to Row2 the format Fmt, written in the format
    // language of FormatFloat: its commas are dropped and, under another decimal separator,
    // its first point becomes that separator.
    void FormatCells(const std::string& Fmt, int Col, int Row1, int Row2);
    // A plain number format with CurrencyDecimals decimals ("0.00").
    void FmtNum(int Col, int Row1, int Row2);
    // The currency symbol, a space, and a number with CurrencyDecimals decimals ("$ 0.00").
    void FmtMoney(int Col, int Row1, int Row2);
    // Does nothing; kept for the exports' calling order.
    void StartExport();
    // Shows the application with its new workbook.
    void EndExport();
    // Does nothing.
    void Request();
    // Waits up to 64 passes of the event loop for IsReady; raises qmprint::Exception "Excel no
    // responde" when it never is.
    void Wait();
    // Whether the application takes calls: always true for an automation server, which
    // answers every call in turn.
    bool IsReady();

protected:
    // The answer of IsReady, for a client that drives a server which may be busy.
    virtual bool AnswerReady() { return true; }

private:
    TVariant Cell(int Col, int Row) const;
    // Writes a format that is already in the locale's writing to every cell of the rows.
    void WriteFormat(const std::string& format, int Col, int Row1, int Row2);
    // The decimal separator and CurrencyDecimals zeros, or nothing for no decimals.
    static std::string DecimalPlaces();

    TVariant FExcelApp;
    TVariant FSheet;
    TEventPacer FEvents;
    struct {
        int Col1 = 0;
        int Row1 = 0;
        int Col2 = -1;
        int Row2 = -1;
    } FSelection;
    bool FConnected = false;
};

QMPRINT_PUBLIC_END
