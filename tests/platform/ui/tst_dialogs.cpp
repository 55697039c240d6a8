// The dialog functions as the code that asks the operator sees them: what request each one
// builds, what a script answers, what an unanswered dialog gives, the console fallback, and
// how often long work lets pending events in.
#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TConsoleAnswerer.h"
#include "platform/ui/TScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTimer>

#include <chrono>
#include <sstream>
#include <thread>

namespace {

// Puts a scripted answerer in place for the length of each test, so no real dialog opens and the
// requests can be read back. googletest builds a new fixture per test, which means that the script
// and the records start empty.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The display name belongs to the whole process, so it is saved here and put back in
        // TearDown. The fixed title lets tests check captions that fall back to it.
        savedDisplayName_ = QGuiApplication::applicationDisplayName();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Sales desk"));
    }
    void TearDown() override { QGuiApplication::setApplicationDisplayName(savedDisplayName_); }

    // Fails the test unless exactly one request was recorded. With none it still returns a default
    // request, because front() on an empty vector is undefined. Tests that loop must clear the
    // answerer before each round.
    TDialogRequest OnlyRequest() const
    {
        const auto records = answerer_->Requests();
        // ASSERT_EQ would not compile here, since it returns without a value and this method has
        // to return one.
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? TDialogRequest{} : records.front().Request;
    }

    // Has to stay above scope_, whose initialiser uses it: members are built in the order of their
    // declaration.
    std::shared_ptr<TScriptedAnswerer> answerer_ = std::make_shared<TScriptedAnswerer>();
    TScopedAnswerer scope_{answerer_};
    QString savedDisplayName_;
};

TEST_F(DialogsTest, MessageDlgCaptionFollowsTheType)
{
    // mtCustom has no caption of its own and takes the application title set in SetUp.
    const std::pair<TMsgDlgType, std::string> cases[] = {
        {mtWarning, "Warning"},
        {mtError, "Error"},
        {mtInformation, "Information"},
        {mtConfirmation, "Confirm"},
        {mtCustom, "Sales desk"},
    };
    for (const auto& [type, caption] : cases) {
        // Without this the second type would find two records and OnlyRequest would fail.
        answerer_->Clear();
        MessageDlg("Año 2024: ¿seguro?", type, {mbOK});
        const TDialogRequest request = OnlyRequest();
        EXPECT_EQ(request.Kind, TDialogKind::MessageDlg);
        EXPECT_EQ(request.Caption, caption);
        EXPECT_EQ(request.Type, type);
        EXPECT_EQ(request.Text, "Año 2024: ¿seguro?");
    }
}

TEST_F(DialogsTest, ScriptedAnswersAreReturnedInOrderThenDefaults)
{
    answerer_->Push(mrYes);
    answerer_->Push(mrNo);
    const std::string question = "There are still job printings. Do you want to abort the printings?";
    EXPECT_EQ(MessageDlg(question, mtConfirmation, {mbYes, mbNo}), mrYes);
    EXPECT_EQ(MessageDlg(question, mtConfirmation, {mbYes, mbNo}), mrNo);
    EXPECT_EQ(answerer_->DefaultedCount(), 0);
    // The two scripted answers are used up, so this call is settled by default and counted.
    EXPECT_EQ(MessageDlg(question, mtConfirmation, {mbYes, mbNo}), mrNo);
    EXPECT_EQ(answerer_->DefaultedCount(), 1);

    const auto records = answerer_->Requests();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Request.Buttons, (TMsgDlgButtons{mbYes, mbNo}));
    // DefaultButton is not what an unanswered dialog gives: it is mbYes here, while the third call
    // ended in mrNo.
    EXPECT_EQ(records[0].Request.DefaultButton, mbYes);
    EXPECT_FALSE(records[1].Defaulted);
    EXPECT_TRUE(records[2].Defaulted);
    EXPECT_EQ(records[2].Answer.Result, mrNo);
}

TEST_F(DialogsTest, UnansweredDialogGivesItsRefusingOrOnlyButton)
{
    struct Case {
        const char* name;
        TMsgDlgButtons buttons;
        TModalResult expected;
    };
    // Cancel is preferred to No, No to Yes, and Abort is taken where neither Cancel nor No is
    // offered. Sets without a refusing button fall back to an agreeing one: OK beside Help, or
    // YesToAll beside All. An empty set gives mrNone.
    const Case cases[] = {
        {"only OK", {mbOK}, mrOk},
        {"OK with Help", {mbOK, mbHelp}, mrOk},
        {"OK and Cancel", mbOKCancel, mrCancel},
        {"Yes No Cancel", mbYesNoCancel, mrCancel},
        {"Yes and No", {mbYes, mbNo}, mrNo},
        {"Abort Retry Ignore", mbAbortRetryIgnore, mrAbort},
        {"Yes to all and All", {mbYesToAll, mbAll}, mrYesToAll},
        {"no buttons", {}, mrNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageDlg("?", mtCustom, c.buttons), c.expected) << c.name;
    // Nothing was scripted, so each row has to count as defaulted, even the one without buttons.
    EXPECT_EQ(answerer_->DefaultedCount(), static_cast<int>(std::size(cases)));
}

TEST_F(DialogsTest, MessageBoxFlagsGiveButtonsIconAndDefault)
{
    struct Case {
        const char* name;
        unsigned flags;
        // A vector and not a set, because the order of the buttons is checked too.
        std::vector<TMsgDlgBtn> shown;
        TMsgDlgType type;
        TMsgDlgBtn defaultButton;
        int unanswered;
    };
    // The flags combine a button group, an icon and the position of the default button.
    // MB_DEFBUTTON2 with MB_YESNO makes No the default. A position past the last button falls
    // back: MB_DEFBUTTON3 with a lone OK still gives OK.
    const Case cases[] = {
        {"plain OK", MB_OK, {mbOK}, mtCustom, mbOK, IDOK},
        {"retry cancel, error", MB_RETRYCANCEL | MB_ICONERROR, {mbRetry, mbCancel}, mtError, mbRetry, IDCANCEL},
        {"ok cancel, warning", MB_OKCANCEL | MB_ICONWARNING, {mbOK, mbCancel}, mtWarning, mbOK, IDCANCEL},
        {"yes no, question, second default", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {mbYes, mbNo}, mtConfirmation,
            mbNo, IDNO},
        {"yes no cancel, information", MB_YESNOCANCEL | MB_ICONINFORMATION, {mbYes, mbNo, mbCancel}, mtInformation,
            mbYes, IDCANCEL},
        {"abort retry ignore, stop", MB_ABORTRETRYIGNORE | MB_ICONSTOP, {mbAbort, mbRetry, mbIgnore}, mtError, mbAbort,
            IDABORT},
        {"default past the last button", MB_OK | MB_DEFBUTTON3, {mbOK}, mtCustom, mbOK, IDOK},
    };
    for (const Case& c : cases) {
        answerer_->Clear();
        // The script is empty, so the result is the refusing button, or a lone OK, as an ID value.
        EXPECT_EQ(MessageBox("The printer is off line. Solve the problem and retry.", "QmPrint", c.flags), c.unanswered)
            << c.name;
        const TDialogRequest request = OnlyRequest();
        EXPECT_EQ(request.Kind, TDialogKind::MessageBox) << c.name;
        EXPECT_EQ(request.Caption, "QmPrint") << c.name;
        EXPECT_EQ(request.ButtonOrder(), c.shown) << c.name;
        EXPECT_EQ(request.Type, c.type) << c.name;
        EXPECT_EQ(request.DefaultButton, c.defaultButton) << c.name;
        EXPECT_EQ(request.Flags, c.flags) << c.name;
    }
}

TEST_F(DialogsTest, MessageBoxRefusesUnknownButtonGroup)
{
    // The flags are checked before the answerer is asked, so the call throws and leaves no record.
    EXPECT_THROW(MessageBox("text", "caption", 0x6), EInvalidOperation);
    EXPECT_TRUE(answerer_->Requests().empty());
}

TEST_F(DialogsTest, ShowMessageHasOkAndApplicationTitle)
{
    ShowMessage("Report done");
    const TDialogRequest request = OnlyRequest();
    EXPECT_EQ(request.Kind, TDialogKind::ShowMessage);
    EXPECT_EQ(request.Caption, "Sales desk");
    EXPECT_EQ(request.Text, "Report done");
    EXPECT_EQ(request.Buttons, TMsgDlgButtons{mbOK});
}

TEST_F(DialogsTest, InputQueryUpdatesTheValueOnlyWhenConfirmed)
{
    // The script confirms 12, then refuses with 99 typed, then sends an OK that carries no text.
    // The fourth query finds it empty. The refused 99 must never reach the caller's variable.
    answerer_->PushInput(true, "12");
    answerer_->PushInput(false, "99");
    answerer_->Push(mrOk);  // a plain OK confirms the value as it stands

    std::string page = "3";
    EXPECT_TRUE(InputQuery("Page change", "Enter the page number you wish to go to:", page));
    EXPECT_EQ(page, "12");
    EXPECT_FALSE(InputQuery("Page change", "Enter the page number you wish to go to:", page));
    EXPECT_EQ(page, "12");
    EXPECT_TRUE(InputQuery("Page change", "Enter the page number you wish to go to:", page));
    EXPECT_EQ(page, "12");
    // With the script used up, the query counts as refused and leaves the value alone.
    EXPECT_FALSE(InputQuery("Page change", "Enter the page number you wish to go to:", page));
    EXPECT_EQ(page, "12");

    const auto records = answerer_->Requests();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].Request.Kind, TDialogKind::InputQuery);
    EXPECT_EQ(records[0].Request.Caption, "Page change");
    EXPECT_EQ(records[0].Request.Prompt, "Enter the page number you wish to go to:");
    EXPECT_EQ(records[0].Request.Value, "3");
    // The caller's current value is offered as the starting text, so the second request already
    // carries the 12 accepted by the first.
    EXPECT_EQ(records[1].Request.Value, "12");
    EXPECT_TRUE(records[3].Defaulted);
}

TEST(DialogAnswererTest, ReplacementReturnsThePreviousAndScopeRestoresIt)
{
    // Kept so that the last checks can tell whether this same object is back once both scopes have
    // ended.
    const std::shared_ptr<TDialogAnswerer> automatic = DialogAnswerer();
    ASSERT_NE(automatic, nullptr);
    // The test host runs on the offscreen platform: nobody could answer a real dialog.
    EXPECT_NE(dynamic_cast<TConsoleAnswerer*>(automatic.get()), nullptr);

    auto outer = std::make_shared<TScriptedAnswerer>();
    auto inner = std::make_shared<TScriptedAnswerer>();
    {
        TScopedAnswerer outerScope(outer);
        EXPECT_EQ(DialogAnswerer(), outer);
        {
            // Scopes have to end in the reverse order of their start: this one puts outer back at
            // its closing brace, before outerScope restores the first answerer.
            TScopedAnswerer innerScope(inner);
            ShowMessage("inner");
        }
        EXPECT_EQ(DialogAnswerer(), outer);
        ShowMessage("outer");
        // Each call returns the answerer it replaces. The pair leaves outer in place again, as
        // outerScope had set it.
        EXPECT_EQ(SetDialogAnswerer(inner), outer);
        EXPECT_EQ(SetDialogAnswerer(outer), inner);
    }
    EXPECT_EQ(DialogAnswerer(), automatic);
    // One record each: a message goes to the current answerer alone and is not passed on to the
    // one it replaced.
    EXPECT_EQ(inner->Requests().size(), 1u);
    EXPECT_EQ(outer->Requests().size(), 1u);
    EXPECT_EQ(outer->Requests().front().Request.Text, "outer");
}

TEST(ConsoleAnswererTest, WithoutInputWritesTheMessageAndGivesTheDefault)
{
    std::ostringstream out;
    // A null input stream means that nobody can type, so a question is written out and settled by
    // its default without waiting.
    TConsoleAnswerer console(nullptr, out);
    // The console is a local variable, so the empty deleter keeps the shared_ptr from deleting it.
    // It is declared before the scope and therefore outlives it.
    TScopedAnswerer scope(std::shared_ptr<TDialogAnswerer>(&console, [](TDialogAnswerer*) {}));

    EXPECT_EQ(MessageBox("The printer is out of paper. Solve the problem and retry.", "QmPrint",
                  MB_RETRYCANCEL | MB_ICONERROR),
        IDCANCEL);
    std::string value = "7";
    EXPECT_FALSE(InputQuery("Page change", "Enter the page number you wish to go to:", value));
    EXPECT_EQ(value, "7");
    // The text is compared exactly. A message box writes its answer on an indented line of its
    // own, while an input query keeps it on the line of the prompt.
    EXPECT_EQ(out.str(),
        "QmPrint: The printer is out of paper. Solve the problem and retry.\n"
        "  -> Cancel\n"
        "Page change: Enter the page number you wish to go to: -> Cancel\n");
}

TEST(ConsoleAnswererTest, FromATerminalTakesTypedAnswers)
{
    // One line is read per question asked: "maybe" and "r" go to the first box, the empty line and
    // "yes" to the two Delete questions, and "42" to the input query. The last question meets the
    // end of the input.
    std::istringstream in("maybe\nr\n\nyes\n42\n");
    std::ostringstream out;
    TConsoleAnswerer console(&in, out);
    TScopedAnswerer scope(std::shared_ptr<TDialogAnswerer>(&console, [](TDialogAnswerer*) {}));

    // An unknown word asks again; the accelerator letter picks Retry.
    EXPECT_EQ(MessageBox("Off line", "QmPrint", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(MessageDlg("Delete?", mtConfirmation, {mbYes, mbNo}), mrNo);   // empty line: default
    EXPECT_EQ(MessageDlg("Delete?", mtConfirmation, {mbYes, mbNo}), mrYes);  // by name
    std::string value;
    EXPECT_TRUE(InputQuery("Page change", "Page:", value));
    EXPECT_EQ(value, "42");
    EXPECT_EQ(MessageDlg("Delete?", mtConfirmation, {mbYes, mbNo}), mrNo);  // end of input
    // The same prompt twice in a row proves that the unknown word led to a second question. The
    // brackets name the answer an empty line would give.
    EXPECT_NE(out.str().find("Retry/Cancel [Cancel]? Retry/Cancel [Cancel]? "), std::string::npos);
}

// Long work on the main thread calls the pacer after every item; a Cancel the operator
// pressed must be seen at the first item, and later ones within a few milliseconds.
TEST(EventPacerTest, LetsEventsInAtTheFirstCallThenOnceTheIntervalHasPassed)
{
    using Clock = std::chrono::steady_clock;
    int delivered = 0;
    // A zero-delay timer fires only when events are processed, so delivered tells whether the
    // pacer really let them in. The callback refers to that local, which must still exist when it
    // runs.
    const auto post = [&] { QTimer::singleShot(0, [&] { ++delivered; }); };
    TEventPacer pacer;

    post();
    EXPECT_TRUE(pacer.ProcessMessages());
    EXPECT_EQ(delivered, 1);

    // Between two readings of the clock no call lets the events in, however late it is.
    std::this_thread::sleep_for(TEventPacer::Interval);
    post();
    // The clock is read once in CallsPerClockReading calls. Counting from 1 makes one call fewer
    // than that, so all of these return false although the interval is over, and the call after
    // the loop reads the clock and runs.
    for (int call = 1; call < TEventPacer::CallsPerClockReading; ++call)
        EXPECT_FALSE(pacer.ProcessMessages()) << call;
    EXPECT_EQ(delivered, 1);
    EXPECT_TRUE(pacer.ProcessMessages());
    EXPECT_EQ(delivered, 2);

    // Soon after a run, the next readings of the clock find the interval not yet over.
    const Clock::time_point ran = Clock::now();
    post();
    bool ranAgain = false;
    // Twice the reading period makes sure that the clock is read within the loop.
    // ProcessMessages() stands to the left of ||, so it is called in each round even after
    // ranAgain has become true.
    for (int call = 0; call < 2 * TEventPacer::CallsPerClockReading; ++call)
        ranAgain = pacer.ProcessMessages() || ranAgain;
    // On a slow machine the loop itself may outlast the interval, and then a second run is
    // correct. The checks apply only if the measured time stayed below it.
    if (Clock::now() - ran < TEventPacer::Interval) {
        EXPECT_FALSE(ranAgain);
        EXPECT_EQ(delivered, 2);
    }
    // Delivers the timer that may still be pending while delivered exists; fired later, its
    // callback would write to a dead variable.
    QCoreApplication::processEvents();
}

}  // namespace
