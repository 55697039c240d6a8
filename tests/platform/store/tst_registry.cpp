// The registry of the current user as an INI file: typed values, key paths, damaged and
// unreadable files, atomic replacement, and writers racing each other.
#include "platform/core/Exceptions.h"
#include "platform/store/TRegistry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

namespace {

// Members are built in the order of declaration, so temp_ has to stay above file_: the path is
// asked for once the folder exists, and the first test expects it to lie inside that folder.
class RegistryTest : public ::testing::Test {
protected:
    TempDir temp_;
    std::string file_ = TRegistry::CurrentUserFileName();
};

TEST_F(RegistryTest, LivesUnderTheConfigFolderOfXdgConfigHome)
{
    EXPECT_EQ(file_, temp_.Path() + "/config/qmprint/registry.ini");
    // A relative XDG_CONFIG_HOME is ignored and the path falls back to .config in the home folder.
    // The second call sees the change, so the variable is read anew on each call and not
    // remembered.
    setenv("XDG_CONFIG_HOME", "relative/path", 1);
    EXPECT_EQ(TRegistry::CurrentUserFileName(), QDir::homePath().toStdString() + "/.config/qmprint/registry.ini");
}

TEST_F(RegistryTest, ValuesComeBackWithTheirTypeAndEveryCharacter)
{
    // The texts cover what an INI line could lose or misread: emptiness, outer blanks, quotes and
    // backslashes, line breaks, a control character, and the signs that start comments and keys.
    const std::string strings[] = {
        "", "  Laser  ", "Año \"quoted\" C:\\path", "two\nlines\r\ttab", "bell\x07", "=;#[x]"};
    {
        TRegistry store;
        ASSERT_TRUE(store.OpenKey("SOFTWARE\\Quorvane\\Printers", true));
        for (std::size_t i = 0; i < std::size(strings); ++i)
            store.WriteString("S" + std::to_string(i), strings[i]);
        store.WriteInteger("Min", INT32_MIN);
        store.WriteInteger("Max", INT32_MAX);
        store.WriteString("Digits", "0042");
        // CloseKey is what writes the values. The reader below is a fresh store, so it has to get
        // them from the file.
        store.CloseKey();
    }
    TRegistry store;
    // Key and value names are looked up without regard to case: the key was written as
    // SOFTWARE\Quorvane\Printers and the values as S0, S1 and so on.
    ASSERT_TRUE(store.OpenKeyReadOnly("software\\QUORVANE\\printers"));
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(store.ReadString("s" + std::to_string(i)), strings[i]) << i;
    EXPECT_EQ(store.ReadInteger("MIN"), INT32_MIN);
    EXPECT_EQ(store.ReadInteger("Max"), INT32_MAX);
    // An integer can be read as text, but not the other way round. "0042" was written as a string
    // and keeps its leading zeros, and reading it as an integer raises although it consists of
    // digits.
    EXPECT_EQ(store.ReadString("Max"), "2147483647");
    EXPECT_EQ(store.ReadString("Digits"), "0042");
    EXPECT_THROW(store.ReadInteger("Digits"), EReadError) << "a string value is not an integer";
}

TEST_F(RegistryTest, MissingStringsReadEmptyMissingOrWrongIntegersAreReadErrors)
{
    // Each value fails as an integer for its own reason: Text is not a number, Big is INT32_MAX +
    // 1 and does not fit, and Quoted is a string because of its quotes.
    WriteFile(file_, "[Key]\nText=abc\nBig=2147483648\nQuoted=\"12\"\n");
    TRegistry store;
    ASSERT_TRUE(store.OpenKeyReadOnly("Key"));
    EXPECT_EQ(store.ReadString("Nothing"), "");
    EXPECT_FALSE(store.ValueExists("Nothing"));
    for (const char* name : {"Nothing", "Text", "Big", "Quoted"}) {
        // Caught by hand instead of with EXPECT_THROW because the message must name the value that
        // could not be read.
        try {
            store.ReadInteger(name);
            ADD_FAILURE() << name;
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(store.ReadString("Text"), "abc") << "a bare text is a string";
}

TEST_F(RegistryTest, KeysAreFoundOnlyWhenTheyExistAndPathsAreNormalised)
{
    TRegistry store;
    EXPECT_FALSE(store.KeyExists("A\\B"));
    EXPECT_FALSE(store.OpenKeyReadOnly("A\\B"));
    EXPECT_FALSE(store.OpenKey("A\\B", false));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file_))) << "looking creates nothing";
    // Leading, doubled and trailing separators are dropped, so this path becomes A\B, the header
    // expected in the file below. A forward slash and another case find the same key.
    ASSERT_TRUE(store.OpenKey("\\A\\\\B\\", true));
    store.CloseKey();
    EXPECT_TRUE(store.KeyExists("a/b"));
    // A key without values is still saved, as a header alone, and its parent A gets no header of
    // its own.
    EXPECT_EQ(ReadFile(file_), "[A\\B]\n");
}

TEST_F(RegistryTest, SavingAKeyKeepsTheOtherKeysAndTheOtherValues)
{
    WriteFile(file_, "; a comment\n[Other]\nKeep=\"me\"\n\n[Mine]\nOld=1\nCount=5\n");
    {
        TRegistry store;
        ASSERT_TRUE(store.OpenKey("Mine", false));
        // The name matches the existing Count despite its case. The value is replaced in place and
        // the spelling already in the file is kept.
        store.WriteInteger("count", 2);
        store.CloseKey();
    }
    // Other keys, untouched values and their order survive the rewrite, but the comment line at
    // the top does not.
    EXPECT_EQ(ReadFile(file_), "[Other]\nKeep=\"me\"\n\n[Mine]\nOld=1\nCount=2\n");
}

TEST_F(RegistryTest, ChangesNotClosedNeverReachTheFile)
{
    WriteFile(file_, "[Mine]\nCount=5\n");
    {
        TRegistry store;
        ASSERT_TRUE(store.OpenKey("Mine", false));
        store.WriteInteger("Count", 6);
    }
    // The store was destroyed with its key still open and the change is gone. The destructor does
    // not save; only CloseKey does.
    EXPECT_EQ(ReadFile(file_), "[Mine]\nCount=5\n");
}

TEST_F(RegistryTest, WritingNeedsAWritableKeyAndANameTheFileCanHold)
{
    WriteFile(file_, "[Mine]\n");
    TRegistry store;
    // Writing is refused in two states, with no key open and with a key opened read-only. Both
    // raise at the write itself, not later at CloseKey.
    EXPECT_THROW(store.WriteInteger("Count", 1), EInvalidOperation);
    ASSERT_TRUE(store.OpenKeyReadOnly("Mine"));
    EXPECT_THROW(store.WriteInteger("Count", 1), EInvalidOperation);
    ASSERT_TRUE(store.OpenKey("Mine", false));
    // In the file these names would turn into something else: "a=b" would split at the first
    // equals sign, "[x" would look like a key header, ";x" like a comment, and a line break would
    // start a new line.
    for (const char* name : {"", "a=b", " lead", "two\nlines", "[x", ";x"})
        EXPECT_THROW(store.WriteString(name, "v"), EInvalidOperation) << name;
    EXPECT_THROW(TRegistry(""), EInvalidOperation);
}

// The text is a std::string and not a plain pointer because one case contains a zero byte, at
// which a C string would end.
struct DamagedCase {
    const char* name;
    std::string text;
    const char* where;  // the line and column the error names
};

TEST_F(RegistryTest, ADamagedFileIsAReadErrorWithItsPlaceAndIsNotWrittenOver)
{
    // Columns count from 1 and point at the trouble. "[Other" has six characters, so its bracket
    // is missed at column 7. An unterminated string is reported where it opens, column 3 of
    // A="abc, and an unknown escape at its backslash, column 5. The binary case passes its length,
    // 13, so that the zero byte in the middle is kept.
    const DamagedCase cases[] = {
        {"key without its bracket", "[Mine]\nA=1\n[Other\n", "line 3, column 7"},
        {"line without equals", "[Mine]\n  garbage here\n", "line 2, column 3"},
        {"value before any key", "A=1\n[Mine]\n", "line 1, column 1"},
        {"unterminated string", "[Mine]\nA=\"abc\n", "line 2, column 3"},
        {"unknown escape", "[Mine]\nA=\"a\\qb\"\n", "line 2, column 5"},
        {"text after the string", "[Mine]\nA=\"a\" b\n", "line 2, column 6"},
        {"binary data", std::string("[Mine]\nA=1\0\x01\n", 13), "line 2, column 4"},
    };
    for (const DamagedCase& c : cases) {
        const std::string& text = c.text;
        WriteFile(file_, text);
        TRegistry store;
        try {
            // The whole file is checked on opening, not just the key asked for: in the first case
            // Mine itself is fine and the damage sits in a later key.
            store.OpenKeyReadOnly("Mine");
            ADD_FAILURE() << c.name;
        } catch (const EReadError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file_), std::string::npos) << message;
            EXPECT_NE(message.find(c.where), std::string::npos) << c.name << ": " << message;
        }
        // Opening for writing must refuse as well, even with creation allowed; otherwise the next
        // save would replace a file that could not be read in full. The comparison below proves
        // that not a byte changed.
        EXPECT_THROW(store.OpenKey("Mine", true), EReadError) << c.name;
        EXPECT_EQ(ReadFile(file_), text) << c.name;
    }
}

TEST_F(RegistryTest, AnUnreadableFileIsAReadError)
{
    // A folder where the file should be: unreadable for every user, root included.
    QDir().mkpath(QString::fromStdString(file_));
    TRegistry store;
    EXPECT_THROW(store.OpenKeyReadOnly("Mine"), EReadError);
    EXPECT_THROW(store.OpenKey("Mine", true), EReadError);
}

TEST_F(RegistryTest, AFolderThatCannotBeMadeIsAWriteError)
{
    // A plain file takes the place of the folder the registry lives in, so the folder cannot be
    // created. The error comes at OpenKey, before any value could be written and lost.
    WriteFile(temp_.Path() + "/config/qmprint", "a file, not a folder");
    TRegistry store;
    EXPECT_THROW(store.OpenKey("Mine", true), EWriteError);
}

// Each writer saves complete lists of its own length and mark; a reader must never see a
// count from one save with values from another.
void SaveList(TRegistry& store, const std::string& mark, int count)
{
    // The key stays open for writing across all the values, so they reach the file together in
    // CloseKey. Items of an earlier, longer list are not deleted: after a save of 7, a save of 3
    // leaves Item_3 to Item_6 behind, which is why readers must go by Count.
    store.OpenKey("Race", true);
    store.WriteInteger("Count", count);
    for (int i = 0; i < count; ++i)
        store.WriteString("Item_" + std::to_string(i), mark);
    store.CloseKey();
}

::testing::AssertionResult ListIsWhole(const std::string& file)
{
    TRegistry store(file);
    // No key yet counts as whole, because a reader may come before the first save. A caller that
    // needs the list to exist has to check that separately.
    if (!store.OpenKeyReadOnly("Race"))
        return ::testing::AssertionSuccess();
    const int count = store.ReadInteger("Count");
    const std::string mark = store.ReadString("Item_0");
    for (int i = 0; i < count; ++i)
        if (store.ReadString("Item_" + std::to_string(i)) != mark)
            return ::testing::AssertionFailure() << "item " << i << " of " << count << " is not from save " << mark;
    // A mark starts with the length of its list and a colon. This catches a count from one save
    // with items of another: count 3 with items marked "7:12" agree among themselves but fail
    // here. The colon keeps a count of 2 from matching a mark such as "20:1".
    if (mark.rfind(std::to_string(count) + ":", 0) != 0)
        return ::testing::AssertionFailure() << "count " << count << " with items of save " << mark;
    return ::testing::AssertionSuccess();
}

TEST_F(RegistryTest, TwoThreadsSavingAtOnceLeaveOneWholeList)
{
    std::atomic<bool> torn{false};
    std::atomic<int> running{2};
    // The lambda works on local variables by reference, so both threads have to be joined before
    // the test returns.
    auto writer = [&](int count) {
        TRegistry store;  // each with its own store object
        for (int round = 0; round < 60; ++round)
            SaveList(store, std::to_string(count) + ":" + std::to_string(round), count);
        --running;
    };
    std::thread a(writer, 7);
    std::thread b(writer, 3);
    // The main thread is the reader and checks the file for as long as a writer is at work. The
    // lengths 7 and 3 differ so that a mixture of two saves can be recognised.
    while (running > 0)
        if (!ListIsWhole(file_))
            torn = true;
    a.join();
    b.join();
    EXPECT_FALSE(torn);
    EXPECT_TRUE(ListIsWhole(file_));
}

// Run as a child process by the next test: saves its list many times over.
TEST(RegistryChildProcess, SavesItsListRepeatedly)
{
    // The variable is set only by the parent test, so an ordinary run of the suite skips this one.
    // It is a plain TEST without the fixture, because the child must use the folder it inherits
    // through the environment and not make one of its own.
    const char* count = std::getenv("QMPRINT_STORE_CHILD_COUNT");
    if (!count)
        GTEST_SKIP() << "only run as the child of TwoProcessesSavingAtOnceLeaveOneWholeList";
    TRegistry store;
    for (int round = 0; round < 80; ++round)
        SaveList(store, std::string(count) + ":" + std::to_string(round), std::atoi(count));
}

TEST_F(RegistryTest, TwoProcessesSavingAtOnceLeaveOneWholeList)
{
    QProcess children[2];
    const char* counts[] = {"9", "2"};
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QMPRINT_STORE_CHILD_COUNT"), QString::fromLatin1(counts[i]));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        children[i].setProcessEnvironment(env);
        // The test program starts itself again. The filter matches the other child tests too, but
        // those skip because their variables are not set.
        children[i].start(
            QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RegistryChildProcess.*")});
    }
    bool torn = false;
    while (children[0].state() != QProcess::NotRunning || children[1].state() != QProcess::NotRunning) {
        if (!ListIsWhole(file_))
            torn = true;
        // Short waits of a millisecond let QProcess notice that a child has ended, since no event
        // loop runs here, and leave the rest of the time for reading the file.
        children[0].waitForFinished(1);
        children[1].waitForFinished(1);
    }
    for (QProcess& child : children) {
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    }
    EXPECT_FALSE(torn);
    // Needed because ListIsWhole also passes when there is no list at all.
    EXPECT_TRUE(TRegistry().KeyExists("Race")) << "the children saved nothing";
    EXPECT_TRUE(ListIsWhole(file_));
}

// Run as a child process by the next test: takes the writers' lock and waits to be killed.
TEST(RegistryChildProcess, HoldsTheLockUntilKilled)
{
    if (!std::getenv("QMPRINT_STORE_CHILD_HOLD"))
        GTEST_SKIP() << "only run as the child of AKilledWriterOrAStaleLockFileDelaysNoSave";
    TRegistry store;
    // The key is opened for writing and never closed, so the lock is still held when the kill
    // comes.
    store.OpenKey("Held", true);
    // The parent waits for this word. std::endl flushes it through the pipe at once; a plain line
    // break could leave it in the buffer during the sleep.
    std::cout << "locked" << std::endl;
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

TEST_F(RegistryTest, AKilledWriterOrAStaleLockFileDelaysNoSave)
{
    // The time includes making the store and opening the key, where waiting for a lock would show.
    // Marks passed in must start with "2:" because two items are saved.
    auto timedSave = [&](const std::string& mark) {
        const auto start = std::chrono::steady_clock::now();
        TRegistry store;
        SaveList(store, mark, 2);
        return std::chrono::steady_clock::now() - start;
    };
    // An empty lock file, as a writer killed between creating and filling it left one.
    QDir().mkpath(QString::fromStdString(temp_.Path() + "/config/qmprint"));
    std::ofstream(file_ + ".lock").close();
    EXPECT_LT(timedSave("2:stale"), std::chrono::seconds(1));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QMPRINT_STORE_CHILD_HOLD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(
        QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RegistryChildProcess.Holds*")});
    // The loop also ends if the child exits early, so a child that fails to start its work leads
    // to the assertion below and not to an endless wait.
    while (!child.readAllStandardOutput().contains("locked") && child.state() != QProcess::NotRunning)
        child.waitForReadyRead(100);
    ASSERT_EQ(child.state(), QProcess::Running) << "the child did not take the lock";
    child.kill();  // SIGKILL: nothing of the child runs after this
    // Waits until the process is really gone, so that the save timed next meets the lock of a dead
    // writer and not of a dying one.
    child.waitForFinished();
    EXPECT_LT(timedSave("2:after kill"), std::chrono::seconds(1));
    EXPECT_TRUE(ListIsWhole(file_));
}

// Run as a child process by the next test: saves a large list over and over, alternating
// between two marks, until it is killed.
TEST(RegistryChildProcess, SavesALargeListUntilKilled)
{
    const char* count = std::getenv("QMPRINT_STORE_CHILD_LARGE");
    if (!count)
        GTEST_SKIP() << "only run as the child of ASaveKilledAtAnyPointLeavesTheOldListOrTheNew";
    TRegistry store;
    std::cout << "saving" << std::endl;
    // The loop has no end; only the kill stops it. The mark is 2000 letters long to make each save
    // large, and it changes every round.
    for (int round = 0;; ++round)
        SaveList(store, std::string(count) + ":" + std::string(2000, round % 2 ? 'b' : 'a'), std::atoi(count));
}

TEST_F(RegistryTest, ASaveKilledAtAnyPointLeavesTheOldListOrTheNew)
{
    // Some 8 MB per save, so that a kill lands in the middle of writing as often as not.
    constexpr int count = 4000;
    // The children write marks of a's and b's only, so an x in the list means that no child has
    // finished a save yet.
    const std::string first = std::to_string(count) + ":" + std::string(2000, 'x');
    {
        TRegistry store;
        SaveList(store, first, count);
    }
    // A fixed seed keeps the generator's sequence the same from run to run. The delays spread the
    // kills over the first 400 milliseconds of saving.
    std::mt19937 random(20270102);
    std::uniform_int_distribution<int> delay(0, 400);
    bool changed = false;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QMPRINT_STORE_CHILD_LARGE"), QString::number(count));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=RegistryChildProcess.SavesALarge*")});
        while (!child.readAllStandardOutput().contains("saving") && child.state() != QProcess::NotRunning)
            child.waitForReadyRead(100);
        ASSERT_EQ(child.state(), QProcess::Running) << "the child did not start saving";
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        child.kill();  // SIGKILL, wherever the save stands
        child.waitForFinished();
        ASSERT_TRUE(ListIsWhole(file_));
        TRegistry store(file_);
        // ListIsWhole would accept a missing key, so the presence of the list and its full count
        // are checked on their own.
        ASSERT_TRUE(store.OpenKeyReadOnly("Race")) << "the list is gone";
        ASSERT_EQ(store.ReadInteger("Count"), count);
        // Once true it stays true. It records that at least one child replaced the starting list,
        // without which the kills would have hit no completed save.
        changed = changed || store.ReadString("Item_0") != first;
    }
    EXPECT_TRUE(changed) << "no child ever finished a save: the kills prove nothing";
    // The store still takes a save afterwards, whatever the killed writers left behind.
    TRegistry store;
    SaveList(store, "2:after", 2);
    EXPECT_TRUE(ListIsWhole(file_));
}

}  // namespace
