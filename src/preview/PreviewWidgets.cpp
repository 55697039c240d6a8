/*
 * Passes Qt events on to std::function callbacks, so that the window can be wired without a
 * subclass for each control. The paint box and the dialog do it from overridden event methods; for
 * other widgets OnLabelClick and OnKeyDown install a TFilter, which sees an event before the
 * widget does and stops it by returning true. A callback member that is not set is skipped.
 */
#include "preview/PreviewWidgets_p.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qmprint::detail {

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), FButtons(new QButtonGroup(this))
{
    // The layout has to exist before SetItems, which adds its buttons through layout().
    new QVBoxLayout(this);
    layout()->setContentsMargins(6, 2, 6, 2);
    layout()->setSpacing(0);
    // idClicked follows a click and not setChecked, so SetItemIndex calls OnClick itself and a
    // change is reported once either way.
    QObject::connect(FButtons, &QButtonGroup::idClicked, this, [this](int) {
        if (OnClick)
            OnClick(this);
    });
}

void TRadioGroup::SetItems(const QStringList& items)
{
    const auto buttons = FButtons->buttons();
    // Buttons that exist are relabelled in place, so a repeated call keeps the selection; the
    // position in the list is the button's id.
    for (int i = 0; i < items.size(); ++i) {
        if (i < buttons.size()) {
            buttons[i]->setText(items[i]);
            continue;
        }
        auto* button = new QRadioButton(items[i], this);
        FButtons->addButton(button, i);
        layout()->addWidget(button);
    }
}

int TRadioGroup::ItemIndex() const
{
    // -1 while no item is checked.
    return FButtons->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index == ItemIndex())
        return;
    if (QAbstractButton* button = FButtons->button(index))
        button->setChecked(true);
    if (OnClick)
        OnClick(this);
}

TShower::TShower(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TShower::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter, event->region());
}

void TShower::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event->button(), event->position().toPoint());
}

TPreviewDialog::TPreviewDialog()
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowCloseButtonHint);
}

void TPreviewDialog::keyPressEvent(QKeyEvent* event)
{
    // Keys reach the window only when no control took them, which is when '+' and '-'
    // should zoom; a control with the focus that ignores them must not zoom. The window's
    // own focus counts: the application's is none while another window is active.
    QWidget* focus = focusWidget();
    // A focus widget whose policy is Qt::NoFocus counts as no control.
    const bool windowHasKeys = !focus || focus == this || !focus->focusPolicy();
    if (windowHasKeys && OnKeyPress && OnKeyPress(event->text())) {
        event->accept();
        return;
    }
    // The rest goes to QDialog, which closes the window on Escape.
    QDialog::keyPressEvent(event);
}

namespace {

class TFilter : public QObject {
public:
    // The filter is a child of the widget it watches and is deleted with it, so whatever the
    // handler captures must stay valid until then.
    TFilter(QObject* parent, std::function<bool(QEvent*)> filter) : QObject(parent), FFilter(std::move(filter)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override { return FFilter(event); }

private:
    std::function<bool(QEvent*)> FFilter;
};

}  // namespace

void OnLabelClick(QWidget* widget, std::function<void()> handler)
{
    widget->installEventFilter(new TFilter(widget, [handler = std::move(handler)](QEvent* event) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            handler();
            return true;
        }
        return false;
    }));
}

void OnKeyDown(QWidget* widget, std::function<bool(QKeyEvent&)> handler)
{
    widget->installEventFilter(new TFilter(widget, [handler = std::move(handler)](QEvent* event) {
        // Other events give false without calling the handler and reach the widget as usual.
        return event->type() == QEvent::KeyPress && handler(*static_cast<QKeyEvent*>(event));
    }));
}

}  // namespace qmprint::detail
