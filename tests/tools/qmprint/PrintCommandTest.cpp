// `qmprint print` in Fast mode, run as the built program: text files through the spooler
// to file ports and devices, read back with the emulator.
#include "spooler/TFastEmulator.h"

#include "support/TempDir.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

const QString kQmprint = QStringLiteral(QMPRINT_BINARY_DIR "/tools/qmprint/qmprint");

// Exit stays -1 when the program does not start, crashes or runs past a minute, so a check for 0,
// 1 or 2 fails then.
struct TRun {
    int Exit = -1;
    std::string Out, Err;
};

TRun Qmprint(QStringList arguments)
{
    QProcess p;
    p.start(kQmprint, QStringList{"print"} + arguments);
    // Ends the tool's standard input at once, so that a read from it sees the end instead of
    // waiting.
    p.closeWriteChannel();
    TRun run;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.Exit = p.exitCode();
    run.Out = p.readAllStandardOutput().toStdString();
    run.Err = p.readAllStandardError().toStdString();
    return run;
}

class PrintCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo(kQmprint).isExecutable())
            GTEST_SKIP() << "the qmprint tool is not built (" << kQmprint.toStdString() << ")";
    }
    // Writes the file and returns its path for the command line. The stream is a temporary, closed
    // at the end of its statement, so the content is on disk before the tool starts. A name used
    // again replaces the earlier file.
    QString Text(const std::string& name, const std::string& content)
    {
        std::ofstream(dir.File(name), std::ios::binary) << content;
        return QString::fromStdString(dir.File(name));
    }
    TempDir dir;
};

TEST_F(PrintCommand, FormFeedsAndThePageLengthSplitPagesAndCopiesFollowInOrder)
{
    // Makes three pages: two lines up to the form feed, then "Page two" with rows 1 to 9 filling
    // the ten lines, then rows 10 to 12. Two copies give the six pages expected below.
    std::string text = "Año 2024\nsecond line\n\fPage two\tTab\n";
    for (int i = 1; i <= 12; ++i)
        text += "row " + std::to_string(i) + "\n";
    text += "\n\f";  // nothing follows: no empty sheet
    const std::string out = dir.File("out.prn");
    const TRun run = Qmprint({Text("report.txt", text), "--port", QString::fromStdString(out), "--model",
                              "HP_Laserjet", "--page-length", "10", "--copies", "2"});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, "Sent 6 page(s) to " + out + " as HP LASERJET\n");

    const TEmulation e = TFastEmulator(HP_Laserjet).Run(ReadFile(out));
    EXPECT_TRUE(e.Issues.empty()) << TFastEmulator::FormatText(e);
    ASSERT_EQ(e.Pages.size(), 6u) << TFastEmulator::FormatText(e);
    // Copies come whole, one after the other, so p points at page 0 for the first and page 3 for
    // the second.
    for (int copy = 0; copy < 2; ++copy) {
        const TEmulatedPage* p = &e.Pages[static_cast<std::size_t>(copy * 3)];
        EXPECT_EQ(p[0].Text(1), "Año 2024");
        EXPECT_EQ(p[0].Text(2), "second line");
        // "Page two" is eight characters and ends on a tab stop, so the tab goes on to the next
        // one, eight columns further.
        EXPECT_EQ(p[1].Text(1), "Page two        Tab");
        EXPECT_EQ(p[1].Text(2), "row 1");
        EXPECT_EQ(p[1].Text(10), "row 9");
        EXPECT_EQ(p[2].Text(1), "row 10");
        EXPECT_EQ(p[2].Text(3), "row 12");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p[i].PageLength, 10);
        EXPECT_EQ(p[0].EndedBy, "form feed");
    }
}

TEST_F(PrintCommand, DefaultsAreThoseOfANewPrinter)
{
    std::string text;
    for (int i = 1; i <= 150; ++i)
        text += "line " + std::to_string(i) + "\n";
    const std::string out = dir.File("plain.prn");
    const TRun run = Qmprint({Text("long.txt", text), "--port", QString::fromStdString(out)});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(run.Out.find("as EPSON FX/LX/LQ"), std::string::npos) << run.Out;

    // Legal paper, split at the page's usable lines: every page but the last is full.
    const TEmulation e = TFastEmulator(Epson_FX).Run(ReadFile(out));
    ASSERT_GE(e.Pages.size(), 2u) << TFastEmulator::FormatText(e);
    // The first page sets the measure for the others; as there are at least two pages, it has to
    // be a full one.
    const int perPage = e.Pages[0].LineCount();
    EXPECT_LE(perPage, 84);
    // Counts on across the pages, so a line lost, repeated or out of order at a page break fails
    // the comparison.
    int next = 1;
    for (const TEmulatedPage& page : e.Pages) {
        EXPECT_EQ(page.PageLength, 84);
        if (&page != &e.Pages.back()) {
            EXPECT_EQ(page.LineCount(), perPage);
        }
        for (int l = 1; l <= page.LineCount(); ++l)
            EXPECT_EQ(page.Text(l), "line " + std::to_string(next++));
    }
    // One past the last line: all 150 were printed.
    EXPECT_EQ(next, 151);
}

TEST_F(PrintCommand, TransliterationChoosesTheCodePage)
{
    struct Case {
        QStringList options;
        char enye;  // ñ in the code page sent
    };
    // The letter ñ is A4 in code page 437 and F1 in Windows-1252, so this one byte tells which was
    // sent.
    const Case cases[] = {{{}, '\xA4'}, {{"--no-transliterate"}, '\xF1'}};
    for (const Case& c : cases) {
        const std::string out = dir.File("cp.prn");
        const TRun run = Qmprint(QStringList{Text("cp.txt", "Año ┌─┐\n"), "--port", QString::fromStdString(out)}
                                 + c.options);
        ASSERT_EQ(run.Exit, 0) << run.Err;
        const std::string bytes = ReadFile(out);
        EXPECT_NE(bytes.find(std::string("A") + c.enye + "o "), std::string::npos) << c.options.join(' ').toStdString();
        // In UTF-8 ñ begins with the byte C3. That byte is also ├ in code page 437, so the sample
        // text must do without that character.
        EXPECT_EQ(bytes.find("\xC3"), std::string::npos);  // never UTF-8
    }
}

// The literals are split after some hex escapes because an escape takes in every hex digit that
// follows: "\x1BC" would be one escape, not ESC and C. The NUL is added as a string of its own,
// since a literal turned into a std::string ends at the first NUL.
TEST_F(PrintCommand, ControlCharactersOfTheTextReachThePrinterOnlyWithRaw)
{
    // ESC C 1 would set a page of one line; ESC @, SI, BEL, NUL, DEL and a C1 code follow.
    const std::string text = std::string("A\x1B" "C\x01" "B\x1B@\x0F\x07") + std::string(1, '\0')
                             + "Z\x7F\xC2\x9BY\tT\r\nnext\n";
    const std::string out = dir.File("ctl.prn");
    ASSERT_EQ(Qmprint({Text("ctl.txt", text), "--port", QString::fromStdString(out)}).Exit, 0);
    const TEmulation e = TFastEmulator(Epson_FX).Run(ReadFile(out));
    ASSERT_EQ(e.Pages.size(), 1u) << TFastEmulator::FormatText(e);
    // Each control character becomes one '?', and so does the C1 code, though it is two bytes in
    // UTF-8. The Y is the 14th column, so the tab adds two spaces to reach the stop at 16. The
    // carriage return leaves no mark.
    EXPECT_EQ(e.Pages[0].Text(1), "A?C?B?@???Z??Y  T");
    EXPECT_EQ(e.Pages[0].Text(2), "next");
    // The form is still 84 lines long, so the ESC C of the text did not act as a command.
    EXPECT_EQ(e.Pages[0].PageLength, 84);
    EXPECT_EQ(ReadFile(out).find("\x1B" "C\x01"), std::string::npos);

    ASSERT_EQ(Qmprint({Text("ctl.txt", text), "--port", QString::fromStdString(out), "--raw"}).Exit, 0);
    // The sequence looked for stops before the NUL, where a C string would end.
    EXPECT_NE(ReadFile(out).find("A\x1B" "C\x01" "B\x1B@\x0F\x07"), std::string::npos);
}

TEST_F(PrintCommand, FailingPortGivesAnErrorAndANonZeroExit)
{
    struct Case {
        std::string port;
        std::string reason;
    };
    // The device /dev/full opens normally and fails on writing, while the missing folder already
    // fails on opening, so both stages are covered.
    const Case cases[] = {
        {dir.File("missing-folder/out.prn"), "No such file or directory"},
        {"/dev/full", "No space left on device"},
        {"LPTX", "LPTX"},
        // No /dev/lp8: the port check finds no printer, and without a terminal the question
        // is written out and answered Cancel.
        {"LPT9", "The printer has an unknown problem. Solve the problem and retry."},
    };
    for (const Case& c : cases) {
        const TRun run = Qmprint({Text("one.txt", "one page\n"), "--port", QString::fromStdString(c.port)});
        EXPECT_EQ(run.Exit, 1) << c.port;
        // The count of 0 shows that a page which failed is not reported as sent.
        EXPECT_NE(run.Err.find("qmprint print: printing to '" + c.port + "' failed after 0 of 1 page(s): "),
                  std::string::npos)
            << run.Err;
        EXPECT_NE(run.Err.find(c.reason), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
}

TEST_F(PrintCommand, BadOptionsAreRefusedBeforeAnythingPrints)
{
    // The last two members have defaults, so a case that lists only options and message expects
    // exit 2 and uses the common text file.
    struct Case {
        QStringList options;
        std::string message;
        int exit = 2;  // a usage error; 1 when the FILE or the output cannot be used
        QString file = {};  // the text file unless given
    };
    const QString folder = QString::fromStdString(dir.Path());
    const QString port = QString::fromStdString(dir.File("x.prn"));
    const Case cases[] = {
        {{"--port", port}, "'" + dir.Path() + "' is a folder; give a file", 1, folder},
        {{"--port", port}, "cannot read '" + dir.File("none.txt") + "': No such file or directory", 1,
         QString::fromStdString(dir.File("none.txt"))},
        {{"--pdf", QString::fromStdString(dir.File("no-folder/x.pdf"))},
         "cannot write '" + dir.File("no-folder/x.pdf") + "': there is no folder", 1},
        {{"--page-size", "Huge"}, "there is no page size called 'Huge'"},
        {{"--model", "Daisy"}, "there is no Fast model called 'Daisy'"},
        {{"--page-size", "Letter", "--page-length", "40"}, "--page-length is for --page-size Continuous"},
        {{"--page-length", "0"}, "--page-length needs a number of lines from 1 to 255"},
        {{"--port", "x.prn", "--pdf", "x.pdf"}, "--printer and --pdf are for Windows mode, --port"},
        {{"--mode", "windows", "--model", "Epson_FX"}, "are for Fast mode"},
        {{"--mode", "fast", "--printer", "Epson_FX"}, "(the Fast model is --model)"},
    };
    const QString file = Text("t.txt", "text\n");
    for (const Case& c : cases) {
        // An empty file name stands for the common text file, so that the options are the only
        // thing wrong in those cases.
        const TRun run = Qmprint(QStringList{c.file.isEmpty() ? file : c.file} + c.options);
        EXPECT_EQ(run.Exit, c.exit) << c.message;
        EXPECT_NE(run.Err.find(c.message), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, "") << c.message;
    }
    // The first two cases name this port; a refused command must not leave an output file behind.
    EXPECT_FALSE(QFileInfo::exists(port));
}

} // namespace
