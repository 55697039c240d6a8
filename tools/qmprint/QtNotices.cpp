/*
 * Drops two kinds of Qt notice, matched by their text, and passes other messages to the handler
 * that was installed before this one. Fatal messages are not dropped.
 */
#include "QtNotices.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler qtHandler = nullptr;

void ToolMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg
        && (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))
            || message.contains(QLatin1String("propagateSizeHints"))))
        return;
    if (qtHandler)
        qtHandler(type, context, message);
}

}  // namespace

void QuietQtNotices()
{
    qtHandler = qInstallMessageHandler(ToolMessageHandler);
}
