#include "reports/ReportProgress_p.h"

#include "reports/TQmBaseReport.h"

#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>

namespace {
std::atomic<bool> showProgress{true};
}

void SetShowReportProgress(bool Value)
{
    showProgress = Value;
}

bool ShowReportProgress()
{
    return showProgress && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

namespace qmprint::detail {

TReportProgress::TReportProgress(const char* caption, std::function<void()> cancel)
{
    if (!ShowReportProgress())
        return;
    // A dialog border with a title but none of the title bar's buttons: the window goes
    // away only with the run, and Cancel is its one way out.
    FWindow = std::make_unique<QWidget>(
        nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    FWindow->setObjectName(QStringLiteral("ProgressForm"));
    FWindow->setWindowTitle(QString::fromUtf8(caption));
    FWindow->setFixedSize(160, 100);
    auto* layout = new QVBoxLayout(FWindow.get());
    layout->setContentsMargins(4, 4, 4, 4);
    FStatus = new QLabel(QStringLiteral("Please wait..."), FWindow.get());
    FStatus->setObjectName(QStringLiteral("PanelStatus"));
    FStatus->setAlignment(Qt::AlignCenter);
    FStatus->setFrameShape(QFrame::Panel);
    FStatus->setFrameShadow(QFrame::Raised);
    layout->addWidget(FStatus, 1);
    auto* button = new QPushButton(QStringLiteral("&Cancel"), FWindow.get());
    button->setObjectName(QStringLiteral("BtnCancelar"));
    QObject::connect(button, &QPushButton::clicked, [cancel = std::move(cancel)] {
        if (cancel)
            cancel();
    });
    layout->addWidget(button);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        FWindow->move(area.center() - QPoint(80, 50));
    }
    FWindow->show();
    KeepStatusSize();
    FWindow->repaint();
}

void TReportProgress::KeepStatusSize()
{
    // The status changes with every page while the window keeps its size: held at the size
    // the layout gave it, the label takes a new text without laying the window out again.
    FWindow->layout()->activate();
    FStatus->setFixedSize(FStatus->size());
}

TReportProgress::~TReportProgress() = default;

void TReportProgress::ShowBar()
{
    if (!FWindow || FBar)
        return;
    // Along the bottom edge, below the button: the window keeps its size, and the label
    // gives up the room.
    FStatus->setMinimumSize(0, 0);
    FStatus->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FWindow->layout()->setContentsMargins(4, 4, 4, 12);
    KeepStatusSize();
    FBar = new QProgressBar(FWindow.get());
    FBar->setObjectName(QStringLiteral("ProgressBar"));
    FBar->setRange(0, 100);
    FBar->setValue(0);
    FBar->setTextVisible(false);
    FBar->setGeometry(0, FWindow->height() - 8, FWindow->width(), 8);
    FBar->show();
}

void TReportProgress::MoveBar(int percent)
{
    FBarValue = percent;
    // Painted with the next pending events, as the status text is: the bar itself repaints
    // at once for every step it can show, a hundred times in a run.
    FBar->setUpdatesEnabled(false);
    FBar->setValue(percent);
    FBar->setUpdatesEnabled(true);
}

void TReportProgress::SetStatus(const std::string& text)
{
    if (!FStatus)
        return;
    // Painted with the next pending events: a repaint per page would cost more than the
    // page's records on a fast printer.
    FStatus->setText(QString::fromStdString(text));
}

}  // namespace qmprint::detail
