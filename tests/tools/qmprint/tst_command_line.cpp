// What every qmprint command shares, as the built program: help in the GNU manner (one
// option a line, within 80 columns), --version and -V, "--" ending the options, usage
// errors that exit 2 and list the choices, and no Qt notice the user did not cause.
#include <QFileInfo>
#include <QProcess>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using ::testing::HasSubstr;

const QString kTool = QStringLiteral(QMPRINT_BINARY_DIR "/tools/qmprint/qmprint");

struct TResult {
    int Exit = -1;
    std::string Out, Err;
};

// As from a shell on a server: no display, no Qt platform and no runtime folder named.
TResult Qmprint(const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(kTool, arguments);
    p.closeWriteChannel();
    TResult r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.Exit = p.exitCode();
    r.Out = p.readAllStandardOutput().toStdString();
    r.Err = p.readAllStandardError().toStdString();
    return r;
}

const char* const kCommands[] = {"demo", "models", "printers", "print", "emulate", "run"};

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo(kTool).isExecutable())
            GTEST_SKIP() << "the qmprint tool is not built";
    }
};

// Characters, not bytes: the help holds a few non-ASCII look-alikes.
std::size_t Width(const std::string& line)
{
    std::size_t n = 0;
    for (char c : line)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST_F(CommandLine, EveryCommandsHelpHasOneOptionALineWithin80Columns)
{
    for (const char* command : kCommands) {
        SCOPED_TRACE(command);
        const TResult r = Qmprint({command, "--help"});
        ASSERT_EQ(r.Exit, 0) << r.Err;
        EXPECT_EQ(r.Err, "");
        EXPECT_EQ(r.Out.rfind(std::string("usage: qmprint ") + command, 0), 0u) << r.Out;
        EXPECT_THAT(r.Out, HasSubstr("\nOptions:\n"));
        EXPECT_THAT(r.Out, HasSubstr("\n  -h, --help            show this help and exit\n"));
        EXPECT_THAT(r.Out, HasSubstr("\n  -V, --version         show the version and exit\n"));
        std::istringstream lines(r.Out);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(Width(line), 80u) << line;
        EXPECT_EQ(Qmprint({"help", command}).Out, r.Out);
    }
    const TResult top = Qmprint({"--help"});
    EXPECT_EQ(top.Exit, 0);
    EXPECT_EQ(top.Err, "");
    std::istringstream lines(top.Out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(Width(line), 80u) << line;
}

TEST_F(CommandLine, VersionEverywhereAndDoubleDashEndsTheOptions)
{
    for (const char* command : kCommands)
        for (const char* flag : {"-V", "--version"}) {
            SCOPED_TRACE(std::string(command) + " " + flag);
            const TResult r = Qmprint({command, flag});
            EXPECT_EQ(r.Exit, 0);
            EXPECT_EQ(r.Out.rfind("qmprint ", 0), 0u) << r.Out;
            EXPECT_EQ(r.Err, "");
        }
    EXPECT_EQ(Qmprint({"-V"}).Out, Qmprint({"--version"}).Out);

    // After "--" a name that starts with a dash is the FILE.
    TResult r = Qmprint({"emulate", "--", "--help"});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Err, "qmprint emulate: cannot read '--help': No such file or directory\n");
    r = Qmprint({"print", "--", "-notes.txt"});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Err, "qmprint print: cannot read '-notes.txt': No such file or directory\n");
    r = Qmprint({"run", "--", "-form.qmf"});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Err, "qmprint run: cannot read '-form.qmf': No such file or directory\n");
}

TEST_F(CommandLine, UsageErrorsExit2AndListTheChoices)
{
    struct Case {
        QStringList arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"models", "--colour"}, "qmprint models: unknown option '--colour'; the options are --help and --version\n"},
        {{"emulate", "--colour", "x"},
            "qmprint emulate: unknown option '--colour'; the options are --model, --codepage, --format, --help and "
            "--version\n"},
        {{"emulate", "x", "--model", "Daisy"}, "there is no Fast model called 'Daisy'; the models are:\n  Cannon_F60"},
        {{"print", "x", "--page-size", "Huge"},
            "there is no page size called 'Huge'; the page sizes are Default, Continuous, Letter, Legal, A4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const TResult r = Qmprint(c.arguments);
        EXPECT_EQ(r.Exit, 2);
        EXPECT_THAT(r.Err, HasSubstr(c.message));
        EXPECT_EQ(r.Out, "");
    }
}

// No notice of Qt's reaches a user who did not cause it, whichever application the
// command needs (none for the help and the models, a GUI one for the printers).
TEST_F(CommandLine, NoQtNoticesWithoutARuntimeFolder)
{
    for (const QStringList& arguments :
        {QStringList{"--help"}, QStringList{"models"}, QStringList{"printers"}, QStringList{"run", "--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const TResult r = Qmprint(arguments);
        EXPECT_EQ(r.Exit, 0);
        EXPECT_EQ(r.Err, "");
    }
}

// The emulator starts in the time a small program takes: the program needs neither the
// library nor Qt for it, and loads them (from the commands module) for the other commands.
TEST_F(CommandLine, TheEmulatorLoadsNeitherTheLibraryNorQt)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));  // list them, run nothing
    p.setProcessEnvironment(env);
    p.start(kTool, {QStringLiteral("emulate"), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const std::string loaded = p.readAllStandardOutput().toStdString();
    EXPECT_THAT(loaded, HasSubstr("libc.so"));
    EXPECT_THAT(loaded, ::testing::Not(HasSubstr("libqmprint")));
    EXPECT_THAT(loaded, ::testing::Not(HasSubstr("libQt6")));

    const TResult models = Qmprint({"models"});
    EXPECT_EQ(models.Exit, 0);
    EXPECT_THAT(models.Out, HasSubstr("EPSON FX/LX/LQ  (Epson_FX)"));
}

}  // namespace
