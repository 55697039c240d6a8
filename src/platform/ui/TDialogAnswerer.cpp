/*
 * Decides which answerer serves a dialog and what a request gets when no one answers. The
 * installed answerer is one process-wide pointer, read and replaced under AnswererMutex; while it
 * is null, DialogAnswerer picks the Qt or the console answerer afresh on each call.
 */
#include "platform/ui/TDialogAnswerer.h"

#include "platform/ui/TConsoleAnswerer.h"
#include "platform/ui/TQtDialogAnswerer.h"

#include <QApplication>

#include <mutex>

namespace {

std::mutex& AnswererMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<TDialogAnswerer>& InstalledAnswerer()
{
    static std::shared_ptr<TDialogAnswerer> installed;
    return installed;
}

bool HasOperatorScreen()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

std::vector<TMsgDlgBtn> TDialogRequest::ButtonOrder() const
{
    std::vector<TMsgDlgBtn> order = Buttons.Members();
    // Only a message box with exactly these two buttons is reordered; the same pair in a
    // MessageDlg keeps the order of Members().
    if (Kind == TDialogKind::MessageBox && Buttons == TMsgDlgButtons{mbRetry, mbCancel})
        order = {mbRetry, mbCancel};
    return order;
}

TDialogAnswer DefaultAnswer(const TDialogRequest& request)
{
    TDialogAnswer answer;
    if (request.Kind == TDialogKind::InputQuery) {
        answer.Result = mrCancel;
        answer.Value = request.Value;
        return answer;
    }
    // Yes, No and Cancel together give mrCancel; Yes and No alone give mrNo.
    for (TMsgDlgBtn refusal : {mbCancel, mbNo, mbAbort}) {
        if (request.Buttons.Contains(refusal)) {
            answer.Result = ModalResultOf(refusal);
            return answer;
        }
    }
    const std::vector<TMsgDlgBtn> order = request.ButtonOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (*it != mbHelp) {
            answer.Result = ModalResultOf(*it);
            return answer;
        }
    }
    answer.Result = mrNone;
    return answer;
}

std::shared_ptr<TDialogAnswerer> SetDialogAnswerer(std::shared_ptr<TDialogAnswerer> answerer)
{
    std::lock_guard lock(AnswererMutex());
    // The old pointer leaves as the return value, so if this was its last owner the answerer is
    // destroyed after the mutex is released.
    std::shared_ptr<TDialogAnswerer> previous = std::move(InstalledAnswerer());
    InstalledAnswerer() = std::move(answerer);
    return previous;
}

std::shared_ptr<TDialogAnswerer> DialogAnswerer()
{
    {
        std::lock_guard lock(AnswererMutex());
        // The copy is made under the lock and keeps the answerer alive even if another thread
        // replaces it during the dialog.
        if (InstalledAnswerer())
            return InstalledAnswerer();
    }
    // The automatic choice follows the application the host has at the time of the request,
    // so a library used before the QApplication exists still gets real dialogs later.
    static const auto qtAnswerer = std::make_shared<TQtDialogAnswerer>();
    // Built once, so the terminal check in its constructor is not repeated on later requests.
    static const auto consoleAnswerer = std::make_shared<TConsoleAnswerer>();
    if (HasOperatorScreen())
        return qtAnswerer;
    return consoleAnswerer;
}
