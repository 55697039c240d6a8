#pragma once

// The notification-area icon of a printing TQmPrinter: its tip names the job being printed,
// and a left click opens a menu to cancel the job, cancel every job, or pause and resume
// printing. Right and double clicks do nothing.
//
// Where the desktop has no notification area (QSystemTrayIcon::isSystemTrayAvailable() is
// false, as on the offscreen platform) nothing is shown, but the tray keeps its tip and its
// menu, and the same commands stay reachable through the menu's actions and the
// component's CancelPrinting, CancelAllPrinting, PausePrinting and RestorePrinting.
// Without a QApplication there is no menu and no icon (PopupMenu and TrayIcon are null).

#include "platform/components/TComponent.h"
#include "platform/core/Export.h"

#include <QIcon>

#include <memory>
#include <string>

QMPRINT_PUBLIC_BEGIN

class QAction;
class QMenu;
class QSystemTrayIcon;
class TPrinterJobQueue;
class TQmPrinter;

class TQmPrintTray : public TComponent {
    QM_COMPONENT(TQmPrintTray)
public:
    // `AOwner` is the target of the commands (the printer or its owner); `printer`, when
    // given, is the TQmPrinter whose worker the tray shows.
    explicit TQmPrintTray(TComponent* AOwner, TQmPrinter* printer = nullptr);
    ~TQmPrintTray() override;

    // Opens the menu (DoPopup(1)).
    virtual void DoOnLeftClick();
    // Shows the menu at the pointer when Button is 1.
    void DoPopup(int Button);

    // Default empty. Setting a different text updates the icon's tip (outside design time).
    const std::string& Tip() const { return FTip; }
    void SetTip(const std::string& Value);
    // The tip as the notification area shows it: at most 63 characters, a longer one cut
    // to 62 and an ellipsis.
    static std::string ShownTip(const std::string& tip);
    // How many times the icon's tip was sent (a tip set to its current value is not).
    int TipUpdates() const { return FTipUpdates; }

    // The menu's Paused, Cancel and Cancel all: pause or go on, cancel the job printing,
    // cancel every job.
    void PauseClick();
    void CancelClick();
    void CancelAllClick();

    // The spooler whose worker names the job in the tip; the printer's spooler sets it on
    // the tray it makes.
    void SetSpooler(const TPrinterJobQueue* spooler) { FSpooler = spooler; }

    // The tray's menu, its Paused item, the icon in the notification area and its picture.
    QMenu* PopupMenu() const { return FPopupMenu.get(); }
    QAction* PausedAction() const { return FPaused; }
    QSystemTrayIcon* TrayIcon() const { return FIconWidget.get(); }
    const QIcon& Icon() const { return FIcon; }

private:
    void ApplyPause(bool paused);
    std::string JobName() const;

    TQmPrinter* FQmPrinter = nullptr;
    const TPrinterJobQueue* FSpooler = nullptr;
    std::unique_ptr<QMenu> FPopupMenu;
    QAction* FPaused = nullptr;  // owned by the menu
    QIcon FIcon;
    std::unique_ptr<QSystemTrayIcon> FIconWidget;
    std::string FTip;
    int FTipUpdates = 0;
};

QMPRINT_PUBLIC_END
