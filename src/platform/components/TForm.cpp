/*
 * Ties a component to a Qt window, so that the window's title, showing and closing are reached
 * through the form. An event filter on the window turns each close event into a CloseQuery call,
 * whether Close or the user caused it.
 */
#include "platform/components/TForm.h"

#include <QCloseEvent>
#include <QObject>

class TForm::CloseFilter : public QObject {
public:
    explicit CloseFilter(TForm* form) : FForm(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched == FForm->FWindow && !FForm->CloseQuery()) {
            event->ignore();
            // Returning true stops the event here, so the window never handles the close;
            // otherwise it goes on as usual.
            return true;
        }
        return false;
    }

private:
    TForm* FForm;
};

const TClassInfo& TForm::StaticClass()
{
    static const TClassInfo info = TClassBuilder<TForm>("TForm", &TComponent::StaticClass())
                                       .String("Caption", &TForm::Caption, &TForm::SetCaption)
                                       .Event("OnCloseQuery", &TForm::OnCloseQuery)
                                       .Build();
    return info;
}

namespace {
// Registers the class during static initialisation, so that FindClass knows it.
const bool registered = (RegisterClass(TForm::StaticClass()), true);
}

TForm::TForm(TComponent* AOwner, QWidget* window) : TComponent(AOwner), FWindow(window)
{
    if (!FWindow) {
        FWindow = new QWidget;
        FOwnsWindow = true;
    }
    FFilter = std::make_unique<CloseFilter>(this);
    FWindow->installEventFilter(FFilter.get());
}

TForm::~TForm()
{
    // The owned components go first, while this is still a form they can unhook from.
    DestroyComponents();
    // The pointer turns null when the window is deleted elsewhere, for instance by its Qt parent,
    // and then there is nothing to unhook or delete.
    if (FWindow) {
        FWindow->removeEventFilter(FFilter.get());
        if (FOwnsWindow)
            delete FWindow.data();
    }
}

std::string TForm::Caption() const
{
    return FWindow ? FWindow->windowTitle().toStdString() : std::string();
}

void TForm::SetCaption(const std::string& value)
{
    if (FWindow)
        FWindow->setWindowTitle(QString::fromStdString(value));
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Show()
{
    if (FWindow)
        FWindow->show();
}

void TForm::Close()
{
    if (FWindow)
        FWindow->close();
}
