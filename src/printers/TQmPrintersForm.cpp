/*
 * Builds the fixed-size list window in code and turns its button clicks into calls of the handlers
 * passed in. The add, edit and delete handlers run through Guarded, so an error in one becomes a
 * message and the window stays open, while Close accepts the dialog directly. The names are copied
 * into the list widget once; after that the handlers keep it in step with their own entries
 * through EntryList. Child widgets belong to their Qt parents, so nothing is deleted here.
 */
#include "printers/TQmPrintersForm_p.h"

#include "platform/ui/Dialogs.h"

#include <QFrame>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>

#include <exception>

namespace qmprint::detail {

namespace {

constexpr int FormWidth = 440;
constexpr int FormHeight = 360;
constexpr int TopPanelHeight = 35;
constexpr int StatusBarHeight = 19;

// An exception must not leave a Qt slot: it is the operator's message instead.
std::function<void()> Guarded(std::function<void()> handler)
{
    // The closure owns the handler, because the constructor's argument is gone by the time a
    // button is clicked. An empty handler makes the click do nothing.
    return [handler = std::move(handler)] {
        try {
            if (handler)
                handler();
        } catch (const std::exception& e) {
            MessageDlg(e.what(), mtError, {mbOK});
        }
    };
}

}  // namespace

// CustomizeWindowHint switches off the default title bar buttons, so the hints listed after it
// decide what the title bar offers.
TQmPrintersForm::TQmPrintersForm(const std::vector<std::string>& names, Handlers handlers)
    : QDialog(nullptr,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormPrinters"));
    setWindowTitle(QStringLiteral("Printers configuration"));
    setFixedSize(FormWidth, FormHeight);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("PanelTop"));
    top->setFrameShape(QFrame::StyledPanel);
    top->setGeometry(0, 0, FormWidth, TopPanelHeight);

    // Positions are relative to the top panel. Buttons are 75 wide and start 80 apart (5, 85, 165,
    // 245), which leaves gaps of 5. Auto-default is off so that Enter in the list does not press
    // one.
    auto button = [top](const char* objectName, const QString& text, int left, const QIcon& icon = {}) {
        auto* b = new QPushButton(icon, text, top);
        b->setObjectName(QString::fromUtf8(objectName));
        b->setGeometry(left, 5, 75, 25);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* add = button("BtnAdd", QStringLiteral("&Add"), 5);
    QPushButton* edit = button("BtnEdit", QStringLiteral("&Properties"), 85);
    QPushButton* del = button("BtnDel", QStringLiteral("&Delete"), 165);
    QPushButton* close = button(
        "BtnClose", QStringLiteral("&Close"), 245, style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(add, &QPushButton::clicked, this, Guarded(std::move(handlers.add)));
    connect(edit, &QPushButton::clicked, this, Guarded(std::move(handlers.edit)));
    connect(del, &QPushButton::clicked, this, Guarded(std::move(handlers.del)));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    status->setGeometry(0, FormHeight - StatusBarHeight, FormWidth, StatusBarHeight);

    FEntryList = new QListWidget(this);
    FEntryList->setObjectName(QStringLiteral("EntryList"));
    // Fills the space between panel and status bar: 360 - 35 - 19 = 306 high.
    FEntryList->setGeometry(0, TopPanelHeight, FormWidth, FormHeight - TopPanelHeight - StatusBarHeight);
    for (const std::string& name : names)
        FEntryList->addItem(QString::fromStdString(name));

    // move sets the top left corner, so half the size (220 by 180) is taken from the screen's
    // centre.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(FormWidth / 2, FormHeight / 2));
}

}  // namespace qmprint::detail
