#pragma once

// A host form: a component that stands for one of the host's Qt windows. Components owned
// by it see it as their form (TQmPrinter hooks its close query). Closing the window asks
// OnCloseQuery first; a handler that sets CanClose to false keeps the window open.

#include "platform/components/TComponent.h"
#include "platform/core/Export.h"

#include <QPointer>
#include <QWidget>

#include <memory>

QMPRINT_PUBLIC_BEGIN

class TForm : public TComponent {
    QM_COMPONENT(TForm)
public:
    // Wraps `window`, or a new top-level QWidget when none is given. The form deletes a
    // window it created; a window the host passed stays the host's.
    explicit TForm(TComponent* AOwner, QWidget* window = nullptr);
    ~TForm() override;

    // The window the form stands for.
    QWidget* Window() const { return FWindow; }
    // The window's title.
    std::string Caption() const;
    void SetCaption(const std::string& value);

    // Runs OnCloseQuery; true when the form may close.
    bool CloseQuery();
    // Shows the window.
    void Show();
    // Closes the window, asking OnCloseQuery first.
    void Close();

    // Asked before the window closes; a handler that sets CanClose to false keeps it open.
    TEvent<void(TComponent* Sender, bool& CanClose)> OnCloseQuery;

private:
    class CloseFilter;
    QPointer<QWidget> FWindow;
    bool FOwnsWindow = false;
    std::unique_ptr<CloseFilter> FFilter;
};

QMPRINT_PUBLIC_END
