/*
 * Turns a model index into a painted cell: the model gives the text and whether the cell is fixed,
 * the grid gives font, colours and sizes. paint works out a TGridDrawState first, and both its own
 * drawing and the grid's OnDrawCell go by it. The painter is saved and restored around the whole,
 * so no setting leaks into the next cell.
 */
#include "preview/StringGridDelegate_p.h"

#include "preview/GridCellLayout_p.h"
#include "preview/StringGridModel_p.h"
#include "preview/TStringGrid.h"

#include <QPainter>

namespace qmprint::detail {

StringGridDelegate::StringGridDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

void StringGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int col = index.column();
    const int row = index.row();
    const QRect& rect = option.rect;
    const StringGridModel& model = *FGrid->FModel;

    TGridDrawState state;
    // Fixed wins over the view's flags: a fixed cell reaches OnDrawCell neither selected nor
    // focused.
    state.Fixed = model.IsFixed(col, row);
    state.Selected = !state.Fixed && (option.state & QStyle::State_Selected);
    state.Focused = !state.Fixed && (option.state & QStyle::State_HasFocus);

    painter->save();
    painter->setClipRect(rect);
    painter->setFont(FGrid->font());
    const QColor background = state.Fixed ? FGrid->FixedColor()
        : state.Selected                  ? FGrid->SelectionColor()
                                          : FGrid->CellColor();
    painter->fillRect(rect, background);
    // Font and pen stay in force for OnDrawCell: TGridForm's handler measures and draws its text
    // with them.
    painter->setPen(
        state.Selected ? FGrid->SelectionTextColor() : FGrid->palette().color(QPalette::Active, QPalette::WindowText));
    // Whole text, never elided: what does not fit is cut by the cell's edge only.
    const std::string_view cell = model.Cell(col, row);
    // Copied out before the handler runs, as the view from Cell lasts only until the next Cell or
    // SetCell.
    const QString text = QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
    if (!text.isEmpty()) {
        const int left = GridDefaultTextLeft(rect.left());
        const int top = GridTextTop(rect.top());
        // QRect::right() is left + width - 1, hence the + 1: a cell at 10, 80 wide, has right()
        // 89, and text from 12 gets 78 pixels.
        painter->drawText(QRect(left, top, rect.right() + 1 - left, rect.bottom() + 1 - top),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }

    if (FGrid->OnDrawCell) {
        painter->save();
        FGrid->OnDrawCell(*painter, col, row, rect, state);
        painter->restore();
    }

    // Drawn after the handler, whose fill would cover it. The darker lines come second and take
    // the corners they share with the light ones.
    if (state.Fixed) {
        const QPalette& palette = FGrid->palette();
        painter->setPen(palette.color(QPalette::Active, QPalette::Light));
        painter->drawLine(rect.topLeft(), rect.topRight());
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
        painter->setPen(palette.color(QPalette::Active, QPalette::Mid));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->drawLine(rect.topRight(), rect.bottomRight());
    }
    painter->restore();
}

QSize StringGridDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // Sizes come from the grid's widths and row height, never from the texts: measuring
    // every text of a large grid would cost more than the grid itself.
    return {FGrid->ColWidths(index.column()), FGrid->DefaultRowHeight()};
}

}  // namespace qmprint::detail
