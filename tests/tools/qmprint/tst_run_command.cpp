// `qmprint run` of the sample sales report form, as the built program: Fast bytes to a file
// port read back with the emulator, Windows mode to PDF read back with pdftotext, and the
// one-line errors for a wrong form, component, table, field or port.
#include "fast/TFastEmulator.h"
#include "support/SalesDatabase.h"

#include "support/TempDir.h"
#include "support/XlsxReader.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using ::testing::HasSubstr;

// QMPRINT_BINARY_DIR must expand to a string literal, because the compiler joins it to the rest of
// the path; the same goes for QMPRINT_SOURCE_DIR below.
const QString kTool = QStringLiteral(QMPRINT_BINARY_DIR "/tools/qmprint/qmprint");
const std::string kForm = QMPRINT_SOURCE_DIR "/examples/sales-report.qmf";

// Exit stays -1, with both texts empty, when the tool did not start, ran out of time or crashed.
// No test expects -1, so such a run fails its check on the exit code.
struct TResult {
    int Exit = -1;
    std::string Out, Err;
};

class RunCommand : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp, so without the tool no database is made, and googletest then
    // leaves out the test body too.
    void SetUp() override
    {
        if (!QFileInfo(kTool).isExecutable())
            GTEST_SKIP() << "the qmprint tool is not built";
        GenerateSalesDatabase(db_);
    }
    // Runs the tool on `form` with the fixture's database and `arguments` added at the end, and
    // waits for it. The arguments go as a list, not through a shell, so spaces in a path need no
    // quoting.
    TResult Run(const std::string& form, QStringList arguments) const
    {
        QProcess p;
        // Without a desktop, as in a terminal.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        // Insert replaces a platform inherited from the caller's environment, which would
        // otherwise win over the missing DISPLAY.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(
            kTool, QStringList{"run", QString::fromStdString(form), "--db", QString::fromStdString(db_)} + arguments);
        TResult r;
        // False after 60 seconds, and also when the program could not be started; a crash finishes
        // but is no NormalExit. A tool still running is killed when p is destroyed.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return r;
        r.Exit = p.exitCode();
        r.Out = p.readAllStandardOutput().toStdString();
        r.Err = p.readAllStandardError().toStdString();
        // Qt's note about the runtime folder is not the tool's.
        std::string err;
        // Each line is taken with its newline, since the tests count newlines to prove there is
        // one line of error. For "a\nb", end is 1 and the line "a\n"; start becomes 2, nothing
        // more is found, the line is "b" and start moves to the size, which ends the loop.
        for (std::size_t start = 0; start < r.Err.size();) {
            const std::size_t end = r.Err.find('\n', start);
            const std::string line = r.Err.substr(
                start, end == std::string::npos ? std::string::npos : end - start + 1);
            // Either note drops its whole line; everything else is kept in order.
            if (line.find("XDG_RUNTIME_DIR") == std::string::npos
                && line.find("propagateSizeHints") == std::string::npos)
                err += line;
            start = end == std::string::npos ? r.Err.size() : end + 1;
        }
        r.Err = err;
        return r;
    }
    // A copy of the sample form, called `name`, with `from` replaced by `to`.
    std::string FormWith(const std::string& name, const std::string& from, const std::string& to) const
    {
        std::string text = ReadFile(kForm);
        // Only the first occurrence is replaced, so `from` has to be specific enough to hit the
        // intended component.
        const std::size_t at = text.find(from);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string. If the text is absent the test is marked as failed and
        // the form is written unchanged.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        WriteFile(dir_.File(name), text);
        return dir_.File(name);
    }
    QString File(const std::string& name) const { return QString::fromStdString(dir_.File(name)); }

    // Has to stay declared before db_: members are initialised in the order of declaration, and
    // db_ calls dir_.File.
    TempDir dir_;
    std::string db_ = dir_.File("sales.db");
};

TEST_F(RunCommand, PrintsTheSalesReportInFastModeToAFilePort)
{
    const TResult r = Run(kForm, {"--port", File("sales.prn")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Out, "Sent 1 page(s) of SalesByCountry to " + dir_.File("sales.prn") + " as EPSON FX/LX/LQ\n");
    const std::string pages = TFastEmulator::FormatText(TFastEmulator(Epson_FX).Run(ReadFile(dir_.File("sales.prn"))));
    EXPECT_THAT(pages, HasSubstr("Sales by country and city"));
    EXPECT_THAT(pages, HasSubstr("Page 001"));
    EXPECT_THAT(pages, HasSubstr("|2,310.35                                                            2,310.35\n"));
    EXPECT_THAT(pages, HasSubstr("|TOTAL GENERAL                                                      19,346.20\n"));
    // The footer on the page's last line (62 on Letter), where Fast mode still prints it.
    EXPECT_THAT(pages, HasSubstr(" 62 |                     Quorvane Trading Co. - confidential\n"));
}

// The sample as it stands beside its SQL script: the first run makes the database from the
// script and says so, later runs use it; the form's own file port lies beside the form,
// wherever the command is run from.
TEST_F(RunCommand, TheSampleMakesItsDatabaseAndPrintsBesideTheForm)
{
    const std::string folder = dir_.File("examples");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    for (const char* name : {"sales-report.qmf", "sales.sql"})
        WriteFile(folder + "/" + name, ReadFile(std::string(QMPRINT_SOURCE_DIR "/examples/") + name));
    auto run = [&] {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QString::fromStdString(dir_.Path()));
        p.start(kTool, {"run", "examples/sales-report.qmf"});
        TResult r;
        if (p.waitForFinished(60000)) {
            r.Exit = p.exitCode();
            r.Out = p.readAllStandardOutput().toStdString();
            r.Err = p.readAllStandardError().toStdString();
        }
        return r;
    };
    TResult r = run();
    ASSERT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    const std::string made = "Made examples/sales.db from examples/sales.sql (the first run)\n";
    EXPECT_EQ(r.Out.rfind(made, 0), 0u) << r.Out;
    EXPECT_THAT(r.Out, HasSubstr("to " + folder + "/sales.prn as EPSON FX/LX/LQ"));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/sales.db")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir_.File("sales.prn"))));
    const std::string pages = TFastEmulator::FormatText(TFastEmulator(Epson_FX).Run(ReadFile(folder + "/sales.prn")));
    EXPECT_THAT(pages, HasSubstr("TOTAL GENERAL"));

    r = run();
    ASSERT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Out.find("Made "), std::string::npos) << r.Out;
}

TEST_F(RunCommand, PrintsTheSalesReportInWindowsModeToPdfAndTheQueryReportToo)
{
    TResult r = Run(kForm, {"--pdf", File("sales.pdf")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    QProcess text;
    // -layout keeps the text placed as on the page and "-" sends it to standard output. pdftotext
    // has to be on the PATH, or the wait returns false and the test stops here.
    text.start(QStringLiteral("pdftotext"), {"-layout", File("sales.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const std::string pdf = text.readAllStandardOutput().toStdString();
    EXPECT_THAT(pdf, HasSubstr("Sales by country and city"));
    EXPECT_THAT(pdf, HasSubstr("13,340.25"));  // the total of España
    EXPECT_THAT(pdf, HasSubstr("TOTAL GENERAL"));

    r = Run(kForm, {"--component", "SalesQuery", "--port", File("query.prn")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    const std::string pages = TFastEmulator::FormatText(TFastEmulator(Epson_FX).Run(ReadFile(dir_.File("query.prn"))));
    EXPECT_THAT(pages, HasSubstr("Sales per city"));
    EXPECT_THAT(pages, HasSubstr("TOTAL GENERAL"));
    EXPECT_THAT(pages, HasSubstr("19,346.20"));
}

// The sample's query report reads its amounts through a declared field whose DisplayFormat
// groups thousands and keeps two decimals: so they print in Fast mode and in the PDF, and
// the spreadsheet holds them as numbers with two decimals.
TEST_F(RunCommand, TheQueryReportPrintsItsAmountsInTheDeclaredFieldsFormat)
{
    const QStringList query{"--component", "SalesQuery"};
    TResult r = Run(kForm, query + QStringList{"--port", File("query.prn")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    const std::string pages = TFastEmulator::FormatText(TFastEmulator(Epson_FX).Run(ReadFile(dir_.File("query.prn"))));
    r = Run(kForm, query + QStringList{"--pdf", File("query.pdf")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {"-layout", File("query.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const std::string pdf = text.readAllStandardOutput().toStdString();
    for (const char* amount : {"2,310.35", "2,300.10", "780.25", "12,560.00", "1,395.50"}) {
        EXPECT_THAT(pages, HasSubstr(std::string(amount) + "\n")) << amount;
        EXPECT_THAT(pdf, HasSubstr(amount)) << amount;
    }
    EXPECT_THAT(pages, HasSubstr("|Argentina      Buenos Aires                2       2,310.35\n"));

    r = Run(kForm, query + QStringList{"--xlsx", File("query.xlsx")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    const std::vector<TXlsxSheet> book = ReadXlsx(dir_.File("query.xlsx"));
    ASSERT_EQ(book.size(), 1u);
    const std::vector<std::pair<int, std::string>> amounts{
        {6, "2310.35"}, {7, "2300.1"}, {8, "780.25"}, {9, "12560"}, {10, "1395.5"}};
    for (const auto& [row, value] : amounts) {
        EXPECT_EQ(book[0].At(row, 4).Type + ":" + book[0].At(row, 4).Value, "n:" + value) << row;
        EXPECT_EQ(book[0].At(row, 4).Format, "0.00") << row;
    }
}

// Whether process `pid` holds a file open in `folder` (a file being written there, named or
// not yet), waiting up to `seconds` for it; false once the process has ended.
bool WaitUntilWritingIn(qint64 pid, const std::string& folder, int seconds)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
            std::error_code unreadable;
            const std::string target = std::filesystem::read_symlink(fd.path(), unreadable).string();
            if (target.rfind(folder + "/", 0) == 0)
                return true;
        }
        if (error)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A run killed while it writes its output leaves the old file as it was, and nothing of its
// own beside it.
TEST_F(RunCommand, KilledWhileItWritesKeepsTheOldFile)
{
    const std::string big = dir_.File("big.db");
    GenerateSalesDatabase(big, 40000);
    for (const char* option : {"--port", "--pdf"}) {
        const std::string folder = dir_.File(std::string("out") + option);
        const std::string out = folder + "/sales.out";
        WriteFile(out, "old content");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(kTool,
            {"run", QString::fromStdString(kForm), "--db", QString::fromStdString(big), option,
                QString::fromStdString(out)});
        ASSERT_TRUE(p.waitForStarted());
        const bool writing = WaitUntilWritingIn(p.processId(), folder, 60);
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished(10000);
        ASSERT_TRUE(writing) << option << ": the run ended before it could be killed while writing";
        EXPECT_EQ(ReadFile(out), "old content") << option;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"sales.out"}) << option;
    }
}

// A report longer than the window of pages the printer holds goes out as the parts of one
// print: one file of every page, told as one print.
TEST_F(RunCommand, ALongReportPrintsAsOnePrintOfEveryPage)
{
    const std::string big = dir_.File("long.db");
    GenerateSalesDatabase(big, 130000);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(
        kTool, {"run", QString::fromStdString(kForm), "--db", QString::fromStdString(big), "--port", File("long.prn")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const std::size_t pages = TFastEmulator(Epson_FX).Run(ReadFile(dir_.File("long.prn"))).Pages.size();
    EXPECT_GT(pages, 2000u);
    EXPECT_EQ(p.readAllStandardOutput().toStdString(),
        "Sent " + std::to_string(pages) + " page(s) of SalesByCountry to " + dir_.File("long.prn")
            + " as EPSON FX/LX/LQ\n");
}

TEST_F(RunCommand, GrabsTheGridWindow)
{
    const TResult r = Run(kForm, {"--output", "grid", "--screenshot", File("grid.png")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    // QFileInfo gives size 0 for a file that does not exist, so this also covers a picture that
    // was never written.
    EXPECT_GT(QFileInfo(File("grid.png")).size(), 1000);
}

// Both reports of the sample exported into the files named, read back from the files: the
// header, the titles on row 4, the groups' rows, typed records and the total row.
TEST_F(RunCommand, ExportsBothReportsIntoTheSpreadsheetFilesNamed)
{
    WriteFile(dir_.File("sales.xlsx"), "an older file");
    TResult r = Run(kForm, {"--component", "SalesByCountry", "--xlsx", File("sales.xlsx")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Out, "Exported SalesByCountry to " + dir_.File("sales.xlsx") + "\n");
    r = Run(kForm, {"--component", "SalesQuery", "--xlsx", File("query.xlsx")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    // Nothing but the two files is left beside them: the scratch folder has gone.
    EXPECT_EQ(
        QDir(QString::fromStdString(dir_.Path())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"query.xlsx", "sales.db", "sales.xlsx"}));

    std::vector<TXlsxSheet> book = ReadXlsx(dir_.File("sales.xlsx"));
    ASSERT_EQ(book.size(), 1u);
    const TXlsxSheet& table = book.front();
    EXPECT_EQ(table.At(1, 3).Value, "Quorvane Trading Co.");
    EXPECT_EQ(table.At(2, 1).Value, "Sales by country and city");
    EXPECT_EQ(table.At(2, 5).Align, "centerContinuous");
    EXPECT_EQ(table.At(3, 1).Value, "All invoices");
    for (const auto& [column, title] :
        std::vector<std::pair<int, std::string>>{{1, "Country"}, {3, "Date"}, {5, "Amount"}}) {
        EXPECT_EQ(table.At(4, column).Value, title);
        EXPECT_EQ(table.At(4, column).Align, "center");
    }
    EXPECT_EQ(table.At(6, 1).Value, "== Country ==");
    EXPECT_EQ(table.At(8, 1).Value, "  -- City --");
    const TXlsxCell date = table.At(10, 3), amount = table.At(10, 5);
    EXPECT_EQ(table.At(10, 2).Value, "Buenos Aires");
    EXPECT_EQ(date.Type + ":" + date.Value, "d:2024-01-17T00:00:00");
    EXPECT_EQ(amount.Type + ":" + amount.Value, "n:310.4");
    EXPECT_EQ(table.At(13, 5).Value, "2310.35");  // the city's total
    EXPECT_EQ(table.At(55, 1).Value, "TOTAL GENERAL");
    EXPECT_EQ(table.At(55, 5).Value, "19346.2");
    for (int row = 5; row <= 55; ++row)
        EXPECT_EQ(table.At(row, 5).Format, "0.00") << row;

    book = ReadXlsx(dir_.File("query.xlsx"));
    ASSERT_EQ(book.size(), 1u);
    const TXlsxSheet& query = book.front();
    EXPECT_EQ(query.At(2, 1).Value, "Sales per city");
    EXPECT_EQ(query.At(4, 3).Value, "Invoices");
    EXPECT_EQ(query.At(6, 2).Value, "Buenos Aires");
    EXPECT_EQ(query.At(6, 3).Type + ":" + query.At(6, 3).Value, "n:2");
    EXPECT_EQ(query.At(10, 1).Value, "United States");
    EXPECT_EQ(query.At(12, 1).Value, "TOTAL GENERAL");
    EXPECT_EQ(query.At(12, 3).Value, "10");
    EXPECT_EQ(query.At(12, 4).Value, "19346.2");
    EXPECT_EQ(query.At(12, 4).Format, "0.00");
}

// The export replaces the file named as the user keeps it: a link stays a link to the file
// it names, a file keeps its mode, and no scratch folder is left beside it, even by a run
// killed while it writes.
TEST_F(RunCommand, AnExportKeepsLinksAndModesAndLeavesNoScratchFolder)
{
    const QString real = File("real.xlsx"), link = File("link.xlsx");
    WriteFile(dir_.File("real.xlsx"), "an older file");
    ASSERT_TRUE(QFile::link(real, link));
    TResult r = Run(kForm, {"--xlsx", link});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_EQ(ReadXlsx(dir_.File("real.xlsx")).size(), 1u);

    // Read-only: the owner may still replace it when the system lets it (root does), and
    // else it is refused with the system's reason; either way the mode stays.
    const QString locked = File("locked.xlsx");
    WriteFile(dir_.File("locked.xlsx"), "an older file");
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(locked, readOnly));
    r = Run(kForm, {"--xlsx", locked});
    if (::geteuid() == 0) {
        ASSERT_EQ(r.Exit, 0) << r.Err;
        EXPECT_EQ(ReadXlsx(dir_.File("locked.xlsx")).size(), 1u);
    } else {
        EXPECT_EQ(r.Exit, 1);
        EXPECT_THAT(r.Err, HasSubstr("Permission denied"));
        EXPECT_EQ(ReadFile(dir_.File("locked.xlsx")), "an older file");
    }
    struct stat info {};
    ASSERT_EQ(::stat(dir_.File("locked.xlsx").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0440u);

    // Killed while it reads a large database: nothing of the export is left but the file
    // that was there.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(db_)));
    GenerateSalesDatabase(db_, 40000);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(kTool, {"run", QString::fromStdString(kForm), "--db", QString::fromStdString(db_), "--xlsx", real});
    ASSERT_TRUE(p.waitForStarted());
    p.waitForFinished(700);
    p.kill();
    p.waitForFinished();
    EXPECT_EQ(QDir(QString::fromStdString(dir_.Path()))
                  .entryList({".qmprint-xlsx-*", "*.xlsx.*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// The sales database cut to its first half, as a copy that stopped midway leaves it: the
// header is made to agree with the length, so that SQLite opens the file and finds the
// damage only when a walk reaches the pages that are gone.
void CutDatabaseInHalf(const std::string& path)
{
    std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 100u);
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const std::size_t pageSize = byte(16) == 0 && byte(17) == 1 ? 65536 : (byte(16) << 8 | byte(17));
    const std::uint32_t pages = static_cast<std::uint32_t>(bytes.size() / pageSize) / 2;
    bytes.resize(pages * pageSize);
    for (int i = 0; i < 4; ++i)
        bytes[28 + i] = static_cast<char>(pages >> (8 * (3 - i)));
    WriteFile(path, bytes);
}

// A report whose dataset fails is not a success: over the damaged file each output exits 1
// with SQLite's reason and leaves no file of its own, and an older spreadsheet stays. The
// sample's order reads every record before the first; without one, the walk fails midway.
TEST_F(RunCommand, ADamagedDatabaseFailsWithItsReasonAndKeepsTheOldFile)
{
    ASSERT_TRUE(QFile::remove(QString::fromStdString(db_)));
    GenerateSalesDatabase(db_, 40000);
    CutDatabaseInHalf(db_);
    const std::string unordered = FormWith("unordered.qmf", "TablaIndice = 'Country;City;InvoiceDate'", "");
    for (const std::string& form : {kForm, unordered}) {
        for (const auto& [output, name] : std::vector<std::pair<std::string, std::string>>{
                 {"--port", "out.prn"}, {"--pdf", "out.pdf"}, {"--xlsx", "out.xlsx"}}) {
            SCOPED_TRACE(form + " " + output);
            const std::string target = dir_.File(name);
            if (output == "--xlsx")
                WriteFile(target, "an older file");
            const TResult r = Run(form, {QString::fromStdString(output), QString::fromStdString(target)});
            EXPECT_EQ(r.Exit, 1);
            EXPECT_EQ(r.Out, "");
            EXPECT_EQ(
                r.Err.rfind("qmprint run: " + form + ": SalesByCountry stopped reading its records: SalesTable: ", 0),
                0u)
                << r.Err;
            EXPECT_THAT(r.Err, HasSubstr("database disk image is malformed"));
            if (output == "--xlsx")
                EXPECT_EQ(ReadFile(target), "an older file");
            else
                EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(target)));
        }
    }
    EXPECT_EQ(
        QDir(QString::fromStdString(dir_.Path())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"out.xlsx", "sales.db", "unordered.qmf"}));
}

TEST_F(RunCommand, WrongNamesGiveOneLineNamingThem)
{
    struct Case {
        const char* name;
        std::string form;
        QStringList arguments;
        std::string message;
    };
    const Case cases[] = {
        {"missing form", dir_.File("none.qmf"), {}, "cannot read '" + dir_.File("none.qmf") + "'"},
        {"missing table", FormWith("table.qmf", "TableName = 'Sales'", "TableName = 'Salez'"), {}, "Salez"},
        {"declared field missing from the data",
            FormWith("field.qmf", "FieldName = 'Customer'", "FieldName = 'Custom'"), {},
            "Field 'Custom' (SalesTableCustomer) not found in SalesTable"},
        {"column the table has but does not declare",
            FormWith("undeclared.qmf", "DataField = SalesTableCustomer", "DataField = 'Quantity'"), {},
            "ColCustomer: there is no field 'Quantity' in SalesTable"},
        {"missing field of a columnar column",
            FormWith("columnar.qmf", "InvoiceDate, Customer, Amount from", "InvoiceDate, Amount from"),
            {"--component", "SalesColumnar"},
            "SalesColumnar column Customer: there is no field 'Customer' in SalesInOrder"},
        {"bad port", kForm, {"--port", File("no/such/folder/out.prn")},
            "printing to '" + dir_.File("no/such/folder/out.prn")},
        {"bad spreadsheet folder", kForm, {"--xlsx", File("no/such/folder/out.xlsx")},
            "cannot write '" + dir_.File("no/such/folder/out.xlsx") + "': there is no folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TResult r = Run(c.form, c.arguments);
        EXPECT_EQ(r.Exit, 1);
        EXPECT_THAT(r.Err, HasSubstr(c.message));
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
        EXPECT_EQ(r.Err.rfind("qmprint run: ", 0), 0u) << r.Err;
    }
}

// Mistakes in the command line exit 2 in one line: a report the form does not hold (with
// those it holds), and a window asked for where there is no display to show it, which
// would otherwise wait for ever for someone to close it.
TEST_F(RunCommand, UsageErrorsExit2WithTheChoices)
{
    TResult r = Run(kForm, {"--component", "Nothing"});
    EXPECT_EQ(r.Exit, 2);
    EXPECT_THAT(r.Err,
        HasSubstr("qmprint run: there is no report called 'Nothing' in '" + kForm
            + "'; the reports are SalesByCountry, SalesQuery"));
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    for (const char* output : {"grid", "preview"}) {
        r = Run(kForm, {"--output", output});
        EXPECT_EQ(r.Exit, 2);
        EXPECT_EQ(r.Err,
            std::string("qmprint run: --output ") + output
                + " needs a display; without one use --port, --pdf, --xlsx or --screenshot FILE\n");
    }
}

}  // namespace

// The sample's columnar report to a port, to PDF and to a spreadsheet: its records with the
// amounts in their number format, the grand total, and its footer on the page's own line.
TEST_F(RunCommand, RunsTheColumnarReportToEveryTarget)
{
    TResult r = Run(kForm, {"--component", "SalesColumnar", "--port", File("columnar.prn")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Out, "Sent 1 page(s) of SalesColumnar to " + dir_.File("columnar.prn") + " as EPSON FX/LX/LQ\n");
    const std::string pages = TFastEmulator::FormatText(
        TFastEmulator(Epson_FX).Run(ReadFile(dir_.File("columnar.prn"))));
    EXPECT_THAT(pages, HasSubstr("  3 |                                 Sales list\n"));
    EXPECT_THAT(pages, HasSubstr("  6 |Country        City           Date       Customer             Amount\n"));
    EXPECT_THAT(
        pages, HasSubstr("  8 |Argentina      Buenos Aires   1/17/2024  A\xC3\xB1o Nuevo S.A.               310.40\n"));
    EXPECT_THAT(
        pages, HasSubstr(" 19 |TOTAL GENERAL                                                      19,346.20\n"));
    EXPECT_THAT(pages, HasSubstr(" 61 |                     Quorvane Trading Co. - confidential\n"));

    r = Run(kForm, {"--component", "SalesColumnar", "--pdf", File("columnar.pdf")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {"-layout", File("columnar.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const std::string pdf = text.readAllStandardOutput().toStdString();
    EXPECT_THAT(pdf, HasSubstr("Every invoice, by country"));
    EXPECT_THAT(pdf, HasSubstr("19,346.20"));

    r = Run(kForm, {"--component", "SalesColumnar", "--xlsx", File("columnar.xlsx")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    const std::vector<TXlsxSheet> book = ReadXlsx(dir_.File("columnar.xlsx"));
    ASSERT_EQ(book.size(), 1u);
    const TXlsxSheet& sheet = book.front();
    EXPECT_EQ(sheet.At(2, 1).Value, "Sales list");
    EXPECT_EQ(sheet.At(4, 5).Value, "Amount");
    EXPECT_EQ(sheet.At(6, 1).Value, "Argentina");
    EXPECT_EQ(sheet.At(6, 3).Type, "d");
    EXPECT_EQ(sheet.At(6, 5).Value, "310.4");
    EXPECT_EQ(sheet.At(18, 1).Value, "TOTAL GENERAL");
    EXPECT_EQ(sheet.At(18, 5).Value, "19346.2");
}
