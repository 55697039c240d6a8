#include "platform/ui/Dialogs.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Synchronize.h"
#include "platform/ui/TDialogAnswerer.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cerrno>

namespace {

// On another thread the request is handed over with Synchronize. Both captures are by reference,
// so this relies on Synchronize returning only after the lambda has run.
TDialogAnswer Ask(const TDialogRequest& request)
{
    if (IsMainThread())
        return DialogAnswerer()->Answer(request);
    TDialogAnswer answer;
    Synchronize([&] { answer = DialogAnswerer()->Answer(request); });
    return answer;
}

std::string CaptionOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
    }
    return ApplicationTitle();
}

// Prefers OK, then Yes, then Retry, whatever the display order; otherwise takes the first member,
// so {mbNo, mbCancel} gives mbNo. An empty set gives mbOK.
TMsgDlgBtn DefaultButtonOf(const TMsgDlgButtons& buttons)
{
    for (TMsgDlgBtn candidate : {mbOK, mbYes, mbRetry})
        if (buttons.Contains(candidate))
            return candidate;
    const std::vector<TMsgDlgBtn> members = buttons.Members();
    return members.empty() ? mbOK : members.front();
}

TMsgDlgButtons MessageBoxButtons(unsigned flags)
{
    switch (flags & 0x0Fu) {
    case MB_OK: return {mbOK};
    case MB_OKCANCEL: return {mbOK, mbCancel};
    case MB_ABORTRETRYIGNORE: return {mbAbort, mbRetry, mbIgnore};
    case MB_YESNOCANCEL: return {mbYes, mbNo, mbCancel};
    case MB_YESNO: return {mbYes, mbNo};
    case MB_RETRYCANCEL: return {mbRetry, mbCancel};
    default: break;
    }
    // Reached for groups 6 to 15. MessageBox calls this before Ask, so no dialog appears.
    throw EInvalidOperation("MessageBox: unknown button flags " + std::to_string(flags & 0x0Fu));
}

TMsgDlgType MessageBoxType(unsigned flags)
{
    // The icon is compared as a whole value, not bit by bit: 0x30 for the warning contains the
    // bits of both 0x10 and 0x20.
    switch (flags & 0xF0u) {
    case MB_ICONHAND: return mtError;
    case MB_ICONQUESTION: return mtConfirmation;
    case MB_ICONEXCLAMATION: return mtWarning;
    case MB_ICONASTERISK: return mtInformation;
    default: return mtCustom;
    }
}

}  // namespace

std::string ApplicationTitle()
{
    // The display name belongs to QGuiApplication; without one, the plain application name is
    // tried, then the name the program was started by.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        return QGuiApplication::applicationDisplayName().toStdString();
    const QString name = QCoreApplication::applicationName();
    if (!name.isEmpty())
        return name.toStdString();
    return program_invocation_short_name;
}

int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx)
{
    TDialogRequest request;
    request.Kind = TDialogKind::MessageDlg;
    request.Text = msg;
    request.Caption = CaptionOf(type);
    request.Type = type;
    request.Buttons = buttons;
    request.DefaultButton = DefaultButtonOf(buttons);
    request.HelpCtx = helpCtx;
    return Ask(request).Result;
}

void ShowMessage(const std::string& msg)
{
    TDialogRequest request;
    request.Kind = TDialogKind::ShowMessage;
    request.Text = msg;
    request.Caption = ApplicationTitle();
    request.Type = mtCustom;
    request.Buttons = {mbOK};
    request.DefaultButton = mbOK;
    Ask(request);
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    TDialogRequest request;
    request.Kind = TDialogKind::MessageBox;
    request.Text = text;
    request.Caption = caption;
    request.Type = MessageBoxType(flags);
    request.Buttons = MessageBoxButtons(flags);
    request.Flags = flags;
    const std::vector<TMsgDlgBtn> order = request.ButtonOrder();
    // MB_DEFBUTTON2 is 0x100 and gives index 1. An index past the end, as MB_DEFBUTTON3 with two
    // buttons, falls back to the first.
    const std::size_t defaultIndex = (flags & 0xF00u) >> 8;
    request.DefaultButton = order[defaultIndex < order.size() ? defaultIndex : 0];
    return Ask(request).Result;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value)
{
    TDialogRequest request;
    request.Kind = TDialogKind::InputQuery;
    request.Caption = caption;
    request.Prompt = prompt;
    request.Value = value;
    request.Buttons = {mbOK, mbCancel};
    request.DefaultButton = mbOK;
    const TDialogAnswer answer = Ask(request);
    // After a cancel the caller's value stays as it was.
    if (answer.Ok)
        value = answer.Value;
    return answer.Ok;
}

void ProcessMessages()
{
    if (QCoreApplication::instance() != nullptr && IsMainThread())
        QCoreApplication::processEvents();
}

bool TEventPacer::ProcessMessages()
{
    if (FLastRun) {
        if (++FCallsSinceReading < CallsPerClockReading)
            return false;
        FCallsSinceReading = 0;
        if (std::chrono::steady_clock::now() - *FLastRun < FInterval)
            return false;
    }
    ::ProcessMessages();
    // Measured after the run, so that events which take longer than the interval to handle
    // still leave the work its share of the time.
    FLastRun = std::chrono::steady_clock::now();
    return true;
}
