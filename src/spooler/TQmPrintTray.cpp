/*
 * Builds a printer's tray menu and icon and turns their clicks into pause and cancel requests.
 * Requests go through the printer when there is one, otherwise to the process-wide flags of
 * TSpoolerGlobals. The tip is written from outside through SetTip and, on a pause or resume, from
 * here. Without a QApplication the constructor stops early, so later code tests the menu, the
 * Paused action and the icon for null.
 */
#include "spooler/TQmPrintTray.h"

#include "engine/QmPrint.h"
#include "platform/text/Utf8.h"
#include "spooler/TPrinterJobQueue_p.h"
#include "spooler/TSpoolerGlobals_p.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

const TClassInfo& TQmPrintTray::StaticClass()
{
    // Built on the first call, so the registration below can use it during static initialization.
    static const TClassInfo info = TClassBuilder<TQmPrintTray>("TQmPrintTray", &TComponent::StaticClass())
                                       .String("Tip", &TQmPrintTray::Tip, &TQmPrintTray::SetTip)
                                       .Build();
    return info;
}

namespace {
const bool registered = (RegisterClass(TQmPrintTray::StaticClass()), true);
}

TQmPrintTray::TQmPrintTray(TComponent* AOwner, TQmPrinter* printer) : TComponent(AOwner), FQmPrinter(printer)
{
    // An owner that is no TQmPrinter leaves this null, and the commands then set the global flags.
    if (!FQmPrinter)
        FQmPrinter = dynamic_cast<TQmPrinter*>(AOwner);
    // Menus and icons are widgets, which need a QApplication: a host printing Fast pages
    // without one (a server, a command-line tool) keeps the tip and the commands only.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    FIcon = QIcon(QStringLiteral(":/qmprint/PRINTER"));

    FPopupMenu = std::make_unique<QMenu>();
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    QAction* cancel = FPopupMenu->addAction(QStringLiteral("Cancel Job"));
    cancel->setObjectName(QStringLiteral("CancelJob"));
    // The menu is the context object of the connections, so they end with it and no lambda
    // outlives its `this`.
    QObject::connect(cancel, &QAction::triggered, FPopupMenu.get(), [this] { CancelClick(); });
    QAction* cancelAll = FPopupMenu->addAction(QStringLiteral("Cancel All Jobs"));
    cancelAll->setObjectName(QStringLiteral("CancelAllJobs"));
    QObject::connect(cancelAll, &QAction::triggered, FPopupMenu.get(), [this] { CancelAllClick(); });
    FPopupMenu->addSeparator();
    FPaused = FPopupMenu->addAction(QStringLiteral("Paused"));
    FPaused->setObjectName(QStringLiteral("Paused"));
    FPaused->setCheckable(true);
    // The action has already toggled itself when it reports the click.
    QObject::connect(FPaused, &QAction::triggered, FPopupMenu.get(), [this](bool checked) { ApplyPause(checked); });

    FIconWidget = std::make_unique<QSystemTrayIcon>(FIcon);
    FIconWidget->setToolTip(QString());
    QObject::connect(FIconWidget.get(), &QSystemTrayIcon::activated, FPopupMenu.get(),
        [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                DoOnLeftClick();
        });
    // A missing notification area leaves the icon object hidden but alive, so SetTip still updates
    // and counts its tips.
    if (!IsDesigning() && QSystemTrayIcon::isSystemTrayAvailable())
        FIconWidget->show();
}

TQmPrintTray::~TQmPrintTray()
{
    // Goes first: this cuts the icon's connection too, before the icon is hidden and deleted.
    FPopupMenu.reset();
    if (FIconWidget)
        FIconWidget->hide();
    FIconWidget.reset();
}

void TQmPrintTray::DoOnLeftClick()
{
    if (FPopupMenu)
        DoPopup(1);
}

void TQmPrintTray::DoPopup(int Button)
{
    if (Button != 1 || !FPopupMenu)
        return;
    // Returns at once; the choice arrives later through the triggered signals.
    FPopupMenu->popup(QCursor::pos());
    FPopupMenu->activateWindow();  // so that a click elsewhere closes it
}

std::string TQmPrintTray::ShownTip(const std::string& tip)
{
    constexpr std::size_t Room = 63;
    // 63 characters pass unchanged; 64 become the first 62 plus the ellipsis, 63 again.
    if (CharCount(tip) <= Room)
        return tip;
    return std::string(CharLeft(tip, Room - 1)) + "\u2026";
}

void TQmPrintTray::SetTip(const std::string& Value)
{
    if (Value == FTip)
        return;
    // Keeps the full text, so the comparison above never sees the shortened form.
    FTip = Value;
    if (!IsDesigning() && FIconWidget) {
        FIconWidget->setToolTip(QString::fromStdString(ShownTip(FTip)));
        ++FTipUpdates;
    }
}

std::string TQmPrintTray::JobName() const
{
    return FSpooler ? FSpooler->JobName() : TSpoolerGlobals::CurrentJobName();
}

void TQmPrintTray::ApplyPause(bool paused)
{
    // Needed for PauseClick, as a menu click has already toggled the item. setChecked does not
    // emit triggered, so this does not re-enter.
    if (FPaused && FPaused->isChecked() != paused)
        FPaused->setChecked(paused);
    if (paused) {
        if (FQmPrinter)
            FQmPrinter->PausePrinting();
        else
            TSpoolerGlobals::SetPausedFlag(true);
        // Same wording as the spooler's ShowJob, whose repeat SetTip then drops.
        SetTip("Paused: " + JobName());
    } else {
        if (FQmPrinter)
            FQmPrinter->RestorePrinting();
        else
            TSpoolerGlobals::SetPausedFlag(false);
        SetTip("Printing: " + JobName());
    }
}

void TQmPrintTray::PauseClick()
{
    ApplyPause(!(FPaused && FPaused->isChecked()));
}

void TQmPrintTray::CancelClick()
{
    if (FQmPrinter)
        FQmPrinter->CancelPrinting();
    else
        TSpoolerGlobals::SetCancelJobFlag(true);
}

void TQmPrintTray::CancelAllClick()
{
    if (FQmPrinter)
        FQmPrinter->CancelAllPrinting();
    else
        TSpoolerGlobals::SetCancelAllFlag(true);
}
