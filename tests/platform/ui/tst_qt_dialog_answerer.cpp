// The real dialogs under the offscreen platform: the box a host's operator would see (title,
// text, icon, buttons in order) and the answer its buttons give.
#include "platform/ui/Dialogs.h"
#include "platform/ui/TQtDialogAnswerer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

// Waits (without blocking the modal loop) for a modal dialog of type Dialog and hands it to
// act once, as an operator would.
template <class Dialog>
void WhenShown(std::function<void(Dialog*)> act)
{
    // The application owns the timer, so it is cleaned up even if no dialog ever appears. The
    // timer keeps a copy of act, but not of what act captured by reference, so the dialog has to
    // appear while the caller's locals are alive.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, because act may process events and another timeout would
            // then call it twice. The timer is deleted later since its own signal is still being
            // delivered here.
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    // Must be started before the dialog is opened: the opening call blocks, and the timer then
    // fires from inside the modal event loop.
    poll->start(10);
}

// Copies of what the box displayed, so that the checks can run after the box itself is gone.
struct ShownBox {
    QString objectName, title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

ShownBox Describe(QMessageBox* box)
{
    ShownBox shown{box->objectName(), box->windowTitle(), box->text(), box->icon(), {}, {}};
    for (QAbstractButton* button : box->buttons())
        shown.buttons << button->text();
    // Sorted so that a comparison does not depend on the order in which the box lists its buttons.
    // The accelerator mark sorts before letters, which puts "&Retry" ahead of "Cancel".
    shown.buttons.sort();
    if (box->defaultButton())
        shown.defaultButton = box->defaultButton()->text();
    return shown;
}

void Click(QMessageBox* box, const QString& text)
{
    // The text is compared with its accelerator mark, so a caller has to pass "&Retry" and not
    // "Retry".
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text) {
            button->click();
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
    // Without this the modal loop would go on and the test would hang instead of failing.
    box->close();
}

class QtDialogAnswererTest : public ::testing::Test {
protected:
    TScopedAnswerer scope_{std::make_shared<TQtDialogAnswerer>()};
};

TEST_F(QtDialogAnswererTest, RetryCancelBoxShowsTheQuestionAndAnswersRetry)
{
    ShownBox shown;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        // Read before the click, which ends the dialog.
        shown = Describe(box);
        Click(box, "&Retry");
    });
    const int answer = MessageBox(
        "The printer is off line. Solve the problem and retry.", "QmPrint", MB_RETRYCANCEL | MB_ICONERROR);
    EXPECT_EQ(answer, IDRETRY);
    EXPECT_EQ(shown.objectName, "MessageDlg");
    EXPECT_EQ(shown.title, "QmPrint");
    EXPECT_EQ(shown.text, "The printer is off line. Solve the problem and retry.");
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.buttons, (QStringList{"&Retry", "Cancel"}));
    EXPECT_EQ(shown.defaultButton, "&Retry");
}

TEST_F(QtDialogAnswererTest, WorkerQuestionIsShownByTheMainThread)
{
    QThread* shownOn = nullptr;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        shownOn = box->thread();
        Click(box, "Cancel");
    });
    // Atomic because the worker writes it while the main thread polls it; -1 stands for no answer
    // yet.
    std::atomic<int> answer{-1};
    std::thread worker([&] {
        answer = MessageBox("The printer has an unknown problem. Solve the problem and retry.", "QmPrint",
            MB_RETRYCANCEL | MB_ICONERROR);
    });
    QElapsedTimer clock;
    clock.start();
    // The box is shown by this thread, so it has to keep handling events while the worker waits.
    // Joining straight away would leave each thread waiting for the other. Without a box the loop
    // gives up after ten seconds.
    while (answer == -1 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The worker is still blocked at this point: join() would hang, and destroying a joinable
    // std::thread ends the program anyway, so it stops here with a message.
    if (answer == -1) {
        std::fprintf(stderr, "worker still waiting for its question after 10 s\n");
        std::abort();
    }
    worker.join();
    EXPECT_EQ(answer, IDCANCEL);
    // Qt widgets may be used only from the main thread, whichever thread asked the question.
    EXPECT_EQ(shownOn, qApp->thread());
}

TEST_F(QtDialogAnswererTest, ButtonsAnswerWithTheirModalResult)
{
    struct Case {
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        QString click;  // empty: close the window instead
        int expected;
        QString title;
        QMessageBox::Icon icon;
    };
    // Closing the window answers like a refusal: Yes/No gives mrNo, and Abort/Retry/Ignore, which
    // has no Cancel, gives mrAbort. A lone OK gives mrOk. The custom type shows the application's
    // name as its title and no icon.
    const Case cases[] = {
        {mtConfirmation, {mbYes, mbNo}, "&No", mrNo, "Confirm", QMessageBox::Question},
        {mtConfirmation, {mbYes, mbNo}, "", mrNo, "Confirm", QMessageBox::Question},
        {mtWarning, mbYesNoCancel, "&Yes", mrYes, "Warning", QMessageBox::Warning},
        {mtInformation, {mbOK}, "", mrOk, "Information", QMessageBox::Information},
        {mtError, mbAbortRetryIgnore, "&Ignore", mrIgnore, "Error", QMessageBox::Critical},
        {mtError, mbAbortRetryIgnore, "", mrAbort, "Error", QMessageBox::Critical},
        {mtCustom, {mbYesToAll, mbNoToAll}, "N&o to All", mrNoToAll, qApp->applicationDisplayName(),
            QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        const std::string name = c.title.toStdString() + " / " + (c.click.isEmpty() ? "closed" : c.click.toStdString());
        ShownBox shown;
        // Capturing the row and shown by reference works because MessageDlg returns only after the
        // box has been answered, within the same round.
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            shown = Describe(box);
            if (c.click.isEmpty())
                box->close();
            else
                Click(box, c.click);
        });
        EXPECT_EQ(MessageDlg("Are you sure you want to delete this printer: Epson", c.type, c.buttons), c.expected)
            << name;
        EXPECT_EQ(shown.title, c.title) << name;
        EXPECT_EQ(shown.icon, c.icon) << name;
        // Only the number of buttons is compared, which shows that the box adds none of its own.
        EXPECT_EQ(shown.buttons.size(), c.buttons.Count()) << name;
    }
}

TEST_F(QtDialogAnswererTest, InputDialogReturnsTheTypedValueOnOk)
{
    // Both rounds type the same text and differ only in how the dialog ends, so the 3 left after
    // the second shows that a rejected entry is dropped.
    for (bool accept : {true, false}) {
        QString title, label, initial;
        WhenShown<QInputDialog>([&](QInputDialog* dialog) {
            title = dialog->windowTitle();
            label = dialog->labelText();
            // Has to be read before setTextValue replaces it, or the check on the starting value
            // would see the typed text.
            initial = dialog->textValue();
            dialog->setTextValue(QStringLiteral("Año 7"));
            accept ? dialog->accept() : dialog->reject();
        });
        std::string value = "3";
        EXPECT_EQ(InputQuery("Page change", "Enter the page number you wish to go to:", value), accept);
        EXPECT_EQ(value, accept ? "Año 7" : "3");
        EXPECT_EQ(title, "Page change");
        EXPECT_EQ(label, "Enter the page number you wish to go to:");
        EXPECT_EQ(initial, "3");
    }
}

}  // namespace
