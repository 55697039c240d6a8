/*
 * Shows a request as a modal Qt dialog and translates what the operator did into a TDialogAnswer.
 * Answer first gets itself onto the main thread, then requires a QApplication, then picks the
 * input dialog or the message box. Both run their own event loop in exec() and return only once
 * the dialog is closed.
 */
#include "platform/ui/TQtDialogAnswerer.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Synchronize.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace {

// Passing the length keeps text after an embedded null character.
QString ToQt(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// Qt uses the role to place a button where the platform's style wants it. The role does not decide
// the answer, which comes from the button itself.
QMessageBox::ButtonRole RoleOf(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes:
    case mbYesToAll:
    case mbAll: return QMessageBox::YesRole;
    case mbNo:
    case mbNoToAll: return QMessageBox::NoRole;
    case mbOK:
    case mbRetry:
    case mbIgnore: return QMessageBox::AcceptRole;
    case mbCancel:
    case mbAbort: return QMessageBox::RejectRole;
    case mbHelp: return QMessageBox::HelpRole;
    }
    return QMessageBox::ActionRole;
}

TDialogAnswer ShowMessageBox(const TDialogRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageDlg"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(ToQt(request.Caption));
    box.setTextFormat(Qt::PlainText);  // operator texts are never markup
    box.setText(ToQt(request.Text));
    box.setIcon(IconOf(request.Type));

    // Links each Qt button to the library's own, so the answer can be read from the button clicked
    // instead of from the return value of exec(), which is opaque for buttons added by text. The
    // box owns the buttons, so the pointers hold as long as it lives.
    std::map<QAbstractButton*, TMsgDlgBtn> buttons;
    for (TMsgDlgBtn button : request.ButtonOrder()) {
        QPushButton* pushButton = box.addButton(ToQt(MsgDlgButtonCaption(button)), RoleOf(button));
        buttons[pushButton] = button;
        if (button == request.DefaultButton)
            box.setDefaultButton(pushButton);
    }
    // Escape and the window's close button give what an unanswered dialog gives.
    const TModalResult unanswered = DefaultAnswer(request).Result;
    // For Yes and No the unanswered result is mrNo, so Escape presses No. When it is mrNone no
    // ordinary button matches and none is set here.
    for (const auto& [pushButton, button] : buttons)
        if (ModalResultOf(button) == unanswered && button != mbHelp)
            box.setEscapeButton(pushButton);

    box.exec();
    TDialogAnswer answer;
    // A box closed without a button has a null clickedButton(), which is not in the map.
    const auto clicked = buttons.find(box.clickedButton());
    if (clicked != buttons.end())
        answer.Result = ModalResultOf(clicked->second);
    else
        answer.Result = unanswered;
    return answer;
}

TDialogAnswer ShowInputDialog(const TDialogRequest& request)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("InputQuery"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(ToQt(request.Caption));
    dialog.setLabelText(ToQt(request.Prompt));
    dialog.setTextValue(ToQt(request.Value));
    dialog.setOkButtonText(ToQt(MsgDlgButtonCaption(mbOK)));
    dialog.setCancelButtonText(ToQt(MsgDlgButtonCaption(mbCancel)));

    TDialogAnswer answer;
    answer.Ok = dialog.exec() == QDialog::Accepted;
    answer.Result = answer.Ok ? mrOk : mrCancel;
    // After a cancel the initial value goes back, not what was typed.
    answer.Value = answer.Ok ? dialog.textValue().toStdString() : request.Value;
    return answer;
}

}  // namespace

TDialogAnswer TQtDialogAnswerer::Answer(const TDialogRequest& request)
{
    if (!IsMainThread()) {
        TDialogAnswer answer;
        // Synchronize blocks until the lambda has run, so the references to answer and request
        // stay valid. The inner call finds itself on the main thread and goes straight to the
        // dialog; an exception it throws reaches this worker.
        Synchronize([&] { answer = Answer(request); });
        return answer;
    }
    // Qt aborts the program when a widget is created without a QApplication, so this must come
    // before either dialog is built.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        throw EInvalidOperation("Dialogs need a QApplication");
    if (request.Kind == TDialogKind::InputQuery)
        return ShowInputDialog(request);
    return ShowMessageBox(request);
}
