/*
 * Drives TQmExcel against the application registered as Excel.Application and checks both ends of
 * its work: the values and formats the application holds, and the .xlsx files written from them.
 * Export is the common path for whole sheets: it connects, starts the export, runs the caller's
 * writes, ends the export and reads back the single file. ActiveCell looks into the application
 * before that, so it must be called while the export is still open. The registered server and the
 * format settings are shared state, which tests that change them have to put back.
 */
#include "excel/TQmExcel.h"
#include "platform/automation/AutomationServers.h"
#include "platform/automation/ExcelApplication.h"
#include "platform/text/DateTime.h"
#include "platform/text/Settings.h"
#include "support/SpreadsheetFolder.h"
#include "support/XlsxReader.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cmath>

namespace {

TFormatSettings PointSettings()
{
    return TFormatSettings::Invariant();
}

// Spanish, with the date separator a point so that it shows in the dates written.
TFormatSettings CommaSettings()
{
    TFormatSettings settings = SpanishSettings();
    settings.DateSeparator = ".";
    return settings;
}

// The cells a client wrote, as the application holds them before any file is written.
TVariant ActiveCell(int row, int column)
{
    // Takes the row first, while the client's SetStr, SetInt, SetFloat and SetDate take the column
    // first: excel.SetDate(1, 9, ...) is read here as ActiveCell(9, 1).
    return GetActiveOleObject("Excel.Application").Get("Worksheets", 1).Get("Cells", row, column);
}

// Connects, lets `write` fill the sheet, shows it, and reads the one file written back.
template <class Write>
TXlsxSheet Export(Write write)
{
    // Declared before the client, so it is destroyed after it.
    SpreadsheetFolder folder;
    TQmExcel excel(nullptr);
    EXPECT_TRUE(excel.Connect());
    excel.StartExport();
    write(excel);
    excel.EndExport();
    // An EXPECT only records the failure and goes on, and an ASSERT cannot be used in a function
    // that returns a value. The check for an empty list below is therefore what keeps Written()[0]
    // from being read when no file came out.
    EXPECT_EQ(folder.Written().size(), 1u);
    if (folder.Written().empty())
        return {};
    auto sheets = ReadXlsx(folder.Written()[0]);
    return sheets.empty() ? TXlsxSheet{} : sheets[0];
}

}  // namespace

TEST(TQmExcel, CellsAndFormatsUnderPointAndCommaLocales)
{
    struct TCase {
        const char* name;
        TFormatSettings settings;
        // NumberFormat as sent by FmtNum, FmtMoney and FormatCells("#,##0.00").
        const char *num, *money, *formatted;
        // ... and as the file keeps them.
        const char *fileNum, *fileMoney, *fileFormatted;
        const char* dateText;
    };
    const TCase cases[] = {
        {"point", PointSettings(), "0.00", "$ 0.00", "###0.00", "0.00", "$ 0.00", "###0.00", "03/05/1999"},
        {"comma", CommaSettings(), "0,00", "€ 0,00", "###0,00", "0.00", "\"€\" 0.00", "###0.00", "03.05.1999"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSettingsGuard guard;
        SetFormatSettings(c.settings);
        // Filled inside the callback, while the application still holds the sheet, and compared
        // after the export, next to what the file kept.
        std::string sentFloat, sentDate, sentNum, sentMoney, sentFormatted;
        const TXlsxSheet sheet = Export([&](TQmExcel& excel) {
            excel.SetFloat(2, 6, 1234.5);
            excel.SetDate(3, 6, EncodeDate(1999, 3, 5));
            excel.SetInt(4, 6, -42);
            excel.SetStr(5, 6, "Año");
            excel.FmtNum(2, 5, 7);
            excel.FmtMoney(3, 5, 5);
            excel.FormatCells("#,##0.00", 4, 6, 6);
            excel.FormatCells("0.0", 5, 7, 6);  // rows backwards: nothing
            // The last row of each formatted range is read: FmtNum(2, 5, 7) covers column 2 from
            // row 5 to row 7.
            sentNum = ActiveCell(7, 2).Get("NumberFormat").AsString();
            sentMoney = ActiveCell(5, 3).Get("NumberFormat").AsString();
            sentFormatted = ActiveCell(6, 4).Get("NumberFormat").AsString();
            // Cells formatted as text keep the very texts the client sends.
            ActiveCell(9, 1).Set("NumberFormat", "@");
            ActiveCell(9, 2).Set("NumberFormat", "@");
            excel.SetDate(1, 9, EncodeDate(1999, 3, 5));
            excel.SetFloat(2, 9, 1234.5);
            sentDate = ActiveCell(9, 1).Get("Value").AsString();
            sentFloat = ActiveCell(9, 2).Get("Value").AsString();
        });
        // The number goes out with a point and two decimals under both locales, while the date
        // follows the date separator in force. Were the float sent with a decimal comma, the
        // second case would show "1234,50" here.
        EXPECT_EQ(sentFloat, "1234.50");
        EXPECT_EQ(sentDate, c.dateText);
        EXPECT_EQ(sentNum, c.num);
        EXPECT_EQ(sentMoney, c.money);
        EXPECT_EQ(sentFormatted, c.formatted);
        // The file holds the number itself, not the text "1234.50" that was sent for it.
        EXPECT_EQ(sheet.At(6, 2).Value, "1234.5");
        EXPECT_EQ(sheet.At(6, 2).Type, "n");
        EXPECT_EQ(sheet.At(6, 3).Value, "1999-03-05T00:00:00");
        EXPECT_EQ(sheet.At(6, 4).Value, "-42");
        EXPECT_EQ(sheet.At(6, 5).Value, "Año");
        // Rows 5 and 7 have no value in column 2, yet they must carry the format as well: the
        // range is formatted, not just its filled cells.
        for (int row = 5; row <= 7; ++row)
            EXPECT_EQ(sheet.At(row, 2).Format, c.fileNum) << "row " << row;
        EXPECT_EQ(sheet.At(5, 3).Format, c.fileMoney);
        EXPECT_EQ(sheet.At(6, 4).Format, c.fileFormatted);
        // The range from row 7 back to row 6 would have touched this cell had its ends been
        // swapped; "General" shows it was left alone.
        EXPECT_EQ(sheet.At(6, 5).Format, "General");
    }
}

TEST(TQmExcel, AlignGoesCellByCellOverTheSelectionAndColWidthFitsEveryColumn)
{
    const TXlsxSheet sheet = Export([](TQmExcel& excel) {
        excel.SetStr(1, 1, "Code");
        excel.SetStr(7, 3, "A wide remark");
        // Column and row of one corner, then of the other: columns 1 to 3 of row 2. Column 4 of
        // that row is checked below as the first cell outside the selection.
        excel.Select(1, 2, 3, 2);
        excel.Align(7);
        excel.Select(3, 4, 1, 4);  // last column before the first: nothing
        excel.Align(3);
        excel.ColWidth(5, 5, 20);
    });
    for (int column = 1; column <= 4; ++column)
        EXPECT_EQ(sheet.At(2, column).Align, column <= 3 ? "centerContinuous" : "") << "column " << column;
    EXPECT_EQ(sheet.At(1, 1).Align, "general");
    // No type means no cell content: aligning the backwards selection on row 4 wrote nothing
    // there.
    EXPECT_EQ(sheet.At(4, 1).Type, "");
    // The widths follow the longest text, not the arguments given: "Code" has 4 characters and
    // gives 5.71, "A wide remark" has 13 and gives 14.71. Column E, the one named in the call, is
    // empty and gets no width at all.
    EXPECT_NEAR(sheet.Widths.at("A"), 5.71, 0.01);
    EXPECT_NEAR(sheet.Widths.at("G"), 14.71, 0.01);
    EXPECT_EQ(sheet.Widths.count("E"), 0u);
}

TEST(TQmExcel, EveryConnectAddsAWorkbookToTheRunningApplication)
{
    SpreadsheetFolder folder;
    // Started before the client connects and held to the end, so both connections find this
    // application running and its workbook count can be read from outside the client.
    TVariant host = CreateOleObject("Excel.Application");
    TQmExcel excel(nullptr);
    ASSERT_TRUE(excel.Connect());
    excel.SetStr(1, 1, "first");
    ASSERT_TRUE(excel.Connect());
    excel.SetStr(1, 1, "second");
    EXPECT_EQ(host.Get("Workbooks").Get("Count").AsInteger(), 2);
    excel.EndExport();
    ASSERT_EQ(folder.Written().size(), 2u);
    EXPECT_EQ(ReadXlsx(folder.Written()[0]).at(0).At(1, 1).Value, "first");
    EXPECT_EQ(ReadXlsx(folder.Written()[1]).at(0).At(1, 1).Value, "second");
}

TEST(TQmExcel, WithoutAnApplicationConnectFailsQuietlyAndCellsRaise)
{
    struct TNoApplication : TAutomationServer {
        // Nothing is running, and starting one throws. Connect has to turn the exception into a
        // plain false.
        TAutomationObjectPtr GetActiveObject() override { return nullptr; }
        TAutomationObjectPtr CreateObject() override { throw std::runtime_error("not installed"); }
    };
    for (bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "the server refuses" : "no server");
        RegisterAutomationServer("Excel.Application", registered ? std::make_shared<TNoApplication>() : nullptr);
        TQmExcel excel(nullptr);
        EXPECT_FALSE(excel.Connect());
        EXPECT_FALSE(excel.Connected());
        // The working server is back before the cell is written, so the error below can only come
        // from the client having no connection, not from a missing server. It also leaves the
        // registration as other tests need it.
        RegisterAutomationServer("Excel.Application", ExcelApplicationServer());
        try {
            excel.SetStr(1, 1, "x");
            ADD_FAILURE() << "no error";
        } catch (const EOleError& error) {
            // The first member a cell write asks for, so the error names it rather than the cell.
            EXPECT_EQ(error.Member(), "Worksheets");
        }
    }
    // Disconnected after a good connection: the same.
    TQmExcel excel(nullptr);
    ASSERT_TRUE(excel.Connect());
    excel.Disconnect();
    EXPECT_FALSE(excel.Connected());
    EXPECT_THROW(excel.EndExport(), EOleError);
}

TEST(TQmExcel, SetCellLetsPendingEventsRunBeforeTheWrite)
{
    TQmExcel excel(nullptr);
    ASSERT_TRUE(excel.Connect());
    bool ran = false;
    // A zero timer fires only when events are processed. Nothing here runs an event loop, so the
    // flag can turn true only inside SetInt.
    QTimer::singleShot(0, [&] { ran = true; });
    excel.SetInt(1, 1, 5);
    EXPECT_TRUE(ran);
}

TEST(TQmExcel, WaitGivesUpAfter64PassesWithExcelNoResponde)
{
    // Ready only once it has been asked more than Limit times.
    class TBusyExcel : public TQmExcel {
    public:
        using TQmExcel::TQmExcel;
        int Asked = 0;
        int Limit = 0;

    protected:
        // Counts before comparing: with Limit 0 the first question is answered yes, and with Limit
        // 64 the first 64 are answered no.
        bool AnswerReady() override { return ++Asked > Limit; }
    };
    TBusyExcel excel(nullptr);
    excel.Wait();
    EXPECT_EQ(excel.Asked, 1);

    excel.Asked = 0;
    excel.Limit = 64;
    try {
        excel.Wait();
        ADD_FAILURE() << "no error";
    } catch (const qmprint::Exception& error) {
        EXPECT_EQ(error.Message(), "Excel no responde");
    }
    EXPECT_EQ(excel.Asked, 64);
    // Giving up leaves no lasting state: asked once more, the application is past its limit and
    // counts as ready.
    EXPECT_TRUE(excel.IsReady());
}

TEST(TQmExcel, SetFloatWritesEveryFiniteDoubleAsANumberAndTheRestAsTheirTexts)
{
    TSettingsGuard guard;
    SetFormatSettings(CommaSettings());
    const TXlsxSheet sheet = Export([](TQmExcel& excel) {
        excel.SetFloat(1, 1, 1e300);
        excel.SetFloat(1, 2, -1.5e308);
        excel.SetFloat(1, 3, 1e-300);
        // Not numbers a cell holds: the texts the format gives them, and a file that opens.
        excel.SetFloat(1, 4, std::nan(""));
        // HUGE_VAL is infinity for a double, so this writes negative infinity.
        excel.SetFloat(1, 5, -HUGE_VAL);
    });
    EXPECT_EQ(sheet.At(1, 1).Type, "n");
    EXPECT_DOUBLE_EQ(std::stod(sheet.At(1, 1).Value), 1e300);
    EXPECT_EQ(sheet.At(2, 1).Type, "n") << sheet.At(2, 1).Value;
    EXPECT_DOUBLE_EQ(std::stod(sheet.At(2, 1).Value), -1.5e308);
    // Two currency decimals leave nothing of it.
    EXPECT_EQ(sheet.At(3, 1).Value, "0");
    EXPECT_EQ(sheet.At(4, 1).Type, "s");
    EXPECT_EQ(sheet.At(4, 1).Value, "NAN");
    EXPECT_EQ(sheet.At(5, 1).Value, "-INF");
}

// An application that refuses a new workbook stays connected: the failure reaches the
// caller, and what it then shows is the application it reached.
TEST(TQmExcel, AWorkbookTheApplicationRefusesLeavesItConnected)
{
    // Accepts being shown or hidden and nothing else. Reading Workbooks is not overridden, so it
    // ends in the EOleError expected below.
    struct TNoWorkbooks : TAutomationObject {
        bool Visible = false;
        void SetProperty(std::string_view member, std::span<const TVariant>, const TVariant& value) override
        {
            if (!SameName(member, "Visible"))
                UnknownMember(member);
            Visible = value.AsBoolean(member);
        }
    };
    struct TServer : TAutomationServer {
        // One object for both ways of reaching the application, kept here so that the test can
        // look at Visible afterwards.
        std::shared_ptr<TNoWorkbooks> Application = std::make_shared<TNoWorkbooks>();
        TAutomationObjectPtr GetActiveObject() override { return Application; }
        TAutomationObjectPtr CreateObject() override { return Application; }
    };
    auto server = std::make_shared<TServer>();
    RegisterAutomationServer("Excel.Application", server);
    TQmExcel excel(nullptr);
    try {
        excel.Connect();
        ADD_FAILURE() << "no error";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.Member(), "Workbooks");
    }
    EXPECT_TRUE(excel.Connected());
    excel.EndExport();
    EXPECT_TRUE(server->Application->Visible);
    // The registration outlives this test, so the usual server has to be put back for whatever
    // runs next.
    RegisterAutomationServer("Excel.Application", ExcelApplicationServer());
}
