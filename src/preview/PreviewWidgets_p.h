#pragma once

// The small widgets the preview window is made of, where plain Qt widgets lack a piece:
// a radio group with an item index, the paint box that shows the page, and the dialog
// that sees the window's own keys.

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QWidget>

#include <functional>

class QPainter;

namespace qmprint::detail {

// A group box of exclusive radio items, read and set by index as one control. `OnClick`
// runs when the operator picks an item, and when SetItemIndex changes it.
class TRadioGroup : public QGroupBox {
public:
    explicit TRadioGroup(QWidget* parent);
    void SetItems(const QStringList& items);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QButtonGroup* Buttons() const { return FButtons; }

    std::function<void(TRadioGroup*)> OnClick;

private:
    QButtonGroup* FButtons;
};

// The paint box of the page: draws through OnPaint, which is given the region to paint,
// and reports mouse presses.
class TShower : public QWidget {
public:
    explicit TShower(QWidget* parent);
    std::function<void(QPainter&, const QRegion&)> OnPaint;
    std::function<void(Qt::MouseButton, QPoint)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// The window itself: hands the characters typed while no control has the focus to
// OnKeyPress (true: consumed).
class TPreviewDialog : public QDialog {
public:
    TPreviewDialog();
    std::function<bool(const QString& text)> OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Runs `handler` when `widget` is clicked with the left button (labels have no click).
void OnLabelClick(QWidget* widget, std::function<void()> handler);

// Runs `handler` for every key pressed on `widget` before the widget sees it; a handler
// returning true consumes the key.
void OnKeyDown(QWidget* widget, std::function<bool(QKeyEvent&)> handler);

}  // namespace qmprint::detail
