// The wait window of a preview render: Cancel stops the render at its next item.
#include "engine/QmPrint.h"
#include "engine/TEngineWindows_p.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The preview runs modally, and a modal window takes every click meant for a top-level
// window that is not its own: so the wait window belongs to the window that is modal now.
class TRenderWaitWindow final : public TRenderWait {
public:
    explicit TRenderWaitWindow(TQmPrinter& printer)
        : FWindow(new QWidget(QApplication::activeModalWidget(),
            Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint))
    {
        FWindow->setObjectName(QStringLiteral("FrmWait"));
        FWindow->setWindowTitle(QStringLiteral("Generating preview..."));
        FWindow->setFixedSize(160, 100);
        auto* layout = new QVBoxLayout(FWindow.data());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* panel = new QLabel(QStringLiteral("Please wait..."), FWindow.data());
        panel->setObjectName(QStringLiteral("PnlWait"));
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        layout->addWidget(panel, 1);
        auto* cancel = new QPushButton(QStringLiteral("&Cancel"), FWindow.data());
        cancel->setObjectName(QStringLiteral("BtnCancelar"));
        layout->addWidget(cancel);
        QObject::connect(cancel, &QPushButton::clicked, [&printer] { printer.BtnCancelarClick(nullptr); });
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            FWindow->move(screen->availableGeometry().center() - FWindow->rect().center());
        FWindow->show();
        FWindow->repaint();
    }

    ~TRenderWaitWindow() override { delete FWindow; }
    TRenderWaitWindow(const TRenderWaitWindow&) = delete;
    TRenderWaitWindow& operator=(const TRenderWaitWindow&) = delete;

private:
    // Gone already when its owner window went away during the render.
    QPointer<QWidget> FWindow;
};

}  // namespace

std::unique_ptr<TRenderWait> ShowRenderWait(TQmPrinter& printer)
{
    return std::make_unique<TRenderWaitWindow>(printer);
}
