// The example host programs of examples/, run as built: what each prints is read back, the
// Fast bytes with the emulator and the PDF files with pdftotext, so that an example that no
// longer builds or no longer prints what its comments promise fails here.
#include "fast/TFastEmulator.h"
#include "platform/data/TDatabase.h"

#include "support/PostgresServer.h"
#include "support/SalesDatabase.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs the built example programs as separate processes and checks their exit code, their messages
// and the files they write. A run's result keeps Exit at -1 unless the process ended normally, and
// Err then tells why, so tests assert Exit first and print Err with it. Output files go to a
// scratch folder; the Fast bytes are read back by the emulator as an Epson FX would print them,
// and PDF files by the external pdftotext tool. Checks of the Fast output come before those of the
// PDF, because a missing pdftotext ends the test there.
struct TRun {
    int Exit = -1;
    std::string Out, Err;
};

// GoogleTest builds a new fixture for each test, so every test has its own scratch folder and
// cannot pass on files left by another.
class Examples : public ::testing::Test {
protected:
    // Runs examples/NAME with `arguments` in the scratch folder, without a desktop.
    TRun Run(const QString& name, const QStringList& arguments) const
    {
        const QString program = QStringLiteral(QMPRINT_BINARY_DIR "/examples/") + name;
        TRun r;
        // A program that was not built is reported through Err instead of being started, so the
        // failed assertion in the test names the missing path.
        if (!QFileInfo(program).isExecutable()) {
            r.Err = program.toStdString() + " is not built";
            return r;
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The rest of the environment is passed on. Only the display goes and the offscreen
        // platform comes in, so a Qt program can run on a machine with no desktop.
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QString::fromStdString(dir_.Path()));
        p.start(program, arguments);
        // Catches three cases: the program did not start, it was still running after 60 seconds,
        // or it crashed. A crash does count as finished, which is why exitStatus is asked as well.
        // All three leave Exit at -1.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
            p.kill();
            r.Err = name.toStdString() + " did not finish";
            return r;
        }
        r.Exit = p.exitCode();
        r.Out = p.readAllStandardOutput().toStdString();
        r.Err = p.readAllStandardError().toStdString();
        return r;
    }
    // The pages an Epson FX would print of the bytes in `file`.
    TEmulation Emulate(const std::string& file) const { return TFastEmulator(Epson_FX).Run(ReadFile(dir_.File(file))); }
    std::string EmulatedText(const std::string& file) const { return TFastEmulator::FormatText(Emulate(file)); }
    // The text of a PDF file, laid out as on its pages; empty without pdftotext.
    std::string PdfText(const std::string& file) const
    {
        QProcess p;
        // The -layout option keeps the columns where they stand on the page, and the final "-"
        // sends the text to standard output instead of a file.
        p.start(QStringLiteral("pdftotext"), {"-layout", Arg(file), "-"});
        // A tool that is missing or too slow gives an empty text, which would look like an empty
        // PDF; tests therefore ask HasPdfToText first.
        if (!p.waitForFinished(30000))
            return {};
        return p.readAllStandardOutput().toStdString();
    }
    bool HasPdfToText() const { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }
    QString Arg(const std::string& file) const { return QString::fromStdString(dir_.File(file)); }

    TempDir dir_;
};

TEST_F(Examples, DocumentPrintsTheSameInvoiceAsFastBytesAndAsPdf)
{
    const TRun r = Run("document", {Arg("invoice.prn"), Arg("invoice.pdf")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    const TEmulation pages = Emulate("invoice.prn");
    EXPECT_TRUE(pages.Issues.empty()) << TFastEmulator::FormatText(pages);
    // Must stop the test when it fails, since the next line takes a reference to the first page.
    ASSERT_EQ(pages.Pages.size(), 1u);
    const TEmulatedPage& page = pages.Pages[0];
    EXPECT_THAT(page.Text(4), HasSubstr("Invoice 1024"));
    EXPECT_TRUE(page.FontAt(4, 2).Contains(TFontType::Bold));
    EXPECT_THAT(page.Text(6), HasSubstr("╔"));
    EXPECT_THAT(page.Text(11), HasSubstr("60.50"));
    EXPECT_EQ(page.EndedBy, "form feed");

    // Skipping only here keeps the checks above in force: if one of them failed, the test still
    // counts as failed without the tool.
    if (!HasPdfToText())
        GTEST_SKIP() << "pdftotext is not installed; the PDF is not read back";
    const std::string pdf = PdfText("invoice.pdf");
    EXPECT_THAT(pdf, HasSubstr("Invoice 1024"));
    EXPECT_THAT(pdf, HasSubstr("Continuous paper, 2000 sheets"));
    EXPECT_THAT(pdf, HasSubstr("60.50"));
}

TEST_F(Examples, TableReportGroupsAndTotalsTheSalesInBothModes)
{
    // First run: the database is made; second run: the one made is read.
    for (int run = 0; run < 2; ++run) {
        // Both rounds use the same three paths, so the files read below come from the second run,
        // the one that found the database already there.
        const TRun r = Run("table-report", {Arg("sales.db"), Arg("sales.prn"), Arg("sales.pdf")});
        ASSERT_EQ(r.Exit, 0) << r.Err;
    }
    const TEmulation pages = Emulate("sales.prn");
    EXPECT_TRUE(pages.Issues.empty());
    const std::string text = TFastEmulator::FormatText(pages);
    EXPECT_THAT(text, HasSubstr("Sales by country and city"));
    EXPECT_THAT(text, HasSubstr("By country"));
    EXPECT_THAT(text, HasSubstr("Rimac Textiles"));
    // The subtotals can be checked by hand: 2,355.75 for Chile and 2,456.00 for Lima make the
    // general total of 4,811.75.
    EXPECT_THAT(text, HasSubstr("2,355.75"));  // Chile
    // The blanks before the amount and the line end right after it also pin down its place, padded
    // on the left and last on its line.
    EXPECT_THAT(text, HasSubstr("     1,200.50\n"));  // the amounts formatted too
    EXPECT_THAT(text, HasSubstr("2,456.00"));  // Lima
    EXPECT_THAT(text, HasSubstr("TOTAL GENERAL"));
    EXPECT_THAT(text, HasSubstr("4,811.75"));
    EXPECT_THAT(text, HasSubstr("Confidential"));
    EXPECT_THAT(text, HasSubstr("Quorvane Trading Co."));

    if (!HasPdfToText())
        GTEST_SKIP() << "pdftotext is not installed; the PDF is not read back";
    const std::string pdf = PdfText("sales.pdf");
    EXPECT_THAT(pdf, HasSubstr("Sales by country and city"));
    EXPECT_THAT(pdf, HasSubstr("Rimac Textiles"));
    EXPECT_THAT(pdf, HasSubstr("4,811.75"));
    EXPECT_THAT(pdf, HasSubstr("Confidential"));
}

TEST_F(Examples, CustomReportPrintsTheHostsPages)
{
    const TRun r = Run("custom-report", {Arg("labels.prn")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    // The page count is checked twice, in the program's own message and in the bytes as the
    // emulator splits them into pages.
    EXPECT_THAT(r.Out, HasSubstr("3 page(s)"));
    const TEmulation pages = Emulate("labels.prn");
    ASSERT_EQ(pages.Pages.size(), 3u);
    EXPECT_THAT(pages.Pages[0].Text(4), HasSubstr("Shelf 1"));
    EXPECT_THAT(pages.Pages[2].Text(14), HasSubstr("Shelf 12"));
    EXPECT_THAT(pages.Pages[2].Text(16), HasSubstr("Aisle 3"));
}

TEST_F(Examples, FormReportRunsAReportOfTheSampleForm)
{
    // This program is handed a database that already exists, so the test makes it first; the total
    // expected below belongs to this data, not to what table-report makes for itself.
    GenerateSalesDatabase(dir_.File("sales.db"));
    const TRun r = Run("form-report",
        {QStringLiteral(QMPRINT_SOURCE_DIR "/examples/sales-report.qmf"), Arg("sales.db"), "SalesByCountry",
            Arg("sales.prn")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    const std::string text = EmulatedText("sales.prn");
    EXPECT_THAT(text, HasSubstr("Sales by country and city"));
    EXPECT_THAT(text, HasSubstr("TOTAL GENERAL"));
    EXPECT_THAT(text, HasSubstr("19,346.20"));

    // The same form and database with an unknown report name: the program must refuse with code 2,
    // which cannot be confused with the -1 of a run that never finished.
    const TRun wrong = Run("form-report",
        {QStringLiteral(QMPRINT_SOURCE_DIR "/examples/sales-report.qmf"), Arg("sales.db"), "NoSuchReport",
            Arg("other.prn")});
    EXPECT_EQ(wrong.Exit, 2);
    EXPECT_THAT(wrong.Err, HasSubstr("no report called 'NoSuchReport'"));
}

TEST_F(Examples, PostgresReportPrintsTheRowsOfItsQuery)
{
    // Lives to the end of the test, so the server is still there while the example runs. A
    // non-empty Problem skips the test instead of failing it.
    PrivateServer server;
    if (!server.Problem().empty())
        GTEST_SKIP() << "PostgreSQL example skipped: " << server.Problem();
    {
        // The connection belongs to this inner block and is gone before the example opens its own.
        TDatabase db(nullptr);
        db.SetDriverName("QPSQL");
        db.SetHostName(server.Host);
        db.SetPort(server.Port);
        db.SetUserName(server.User);
        db.SetDatabaseName(server.Database);
        // Raising the message level keeps PostgreSQL from sending a notice when DROP TABLE IF
        // EXISTS finds no table.
        db.ExecuteScript("SET client_min_messages = warning; DROP TABLE IF EXISTS invoices;"
                         "CREATE TABLE invoices (id integer, city text, amount numeric(10,2));"
                         "INSERT INTO invoices VALUES (1, 'Lima', 2300.10), (2, 'Cusco', 99.90), (3, 'Lima', 56.00);");
    }
    const TRun r = Run("postgres-report",
        {QString::fromStdString(server.Host), QString::number(server.Port), QString::fromStdString(server.User),
            QString::fromStdString(server.Database), Arg("cities.prn")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    const std::string text = EmulatedText("cities.prn");
    EXPECT_THAT(text, HasSubstr("Invoices per city"));
    EXPECT_THAT(text, HasSubstr("Cusco"));
    EXPECT_THAT(text, HasSubstr("Lima"));
    EXPECT_THAT(text, HasSubstr("TOTAL GENERAL"));
    // The general total of the three rows inserted above: 2300.10 + 56.00 for Lima is 2356.10, and
    // 99.90 for Cusco brings it to 2456.00.
    EXPECT_THAT(text, HasSubstr("2,456.00"));
    EXPECT_THAT(text, Not(HasSubstr("Page 001 ")));  // no date beside the page number
}

}  // namespace
