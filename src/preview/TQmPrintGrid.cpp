/*
 * Passes each call of a report straight on to the bound grid window, keeping no copy of any value,
 * so a read gives what the window holds at that moment. Every accessor reaches the window through
 * Form(), which turns a missing one into an exception. Cell texts, sizes and fixed areas go to the
 * grid control, the title to its label, and column alignments and row colours to the window
 * itself, whose cell drawing uses them.
 */
#include "preview/TQmPrintGrid.h"

#include "preview/GridCellLayout_p.h"
#include "preview/TGridForm.h"

#include "platform/core/Exceptions.h"

#include <QLabel>

// Detects only a null pointer: the window must outlive its use here, or be unbound with
// SetGridForm(nullptr) first. Being const, it still returns a modifiable window, since the
// adapter's constness covers just its pointer.
TGridForm& TQmPrintGrid::Form() const
{
    if (!FGridForm)
        throw EInvalidOperation("The grid adapter has no grid window");
    return *FGridForm;
}

std::string TQmPrintGrid::GetCells(int ACol, int ARow) const
{
    return Form().Grid->Cells(ACol, ARow);
}

void TQmPrintGrid::SetCells(int ACol, int ARow, const std::string& Value)
{
    Form().Grid->SetCells(ACol, ARow, Value);
}

// Format must come from an earlier AddValueFormat on the same window, because the formats are
// registered with that window's grid.
void TQmPrintGrid::SetCellsValue(int ACol, int ARow, double Value, int Format)
{
    Form().Grid->SetCellsValue(ACol, ARow, Value, Format);
}

int TQmPrintGrid::AddValueFormat(const std::string& Pattern, bool Date)
{
    return Form().Grid->AddValueFormat(Pattern, Date);
}

int TQmPrintGrid::GetColCount() const
{
    return Form().Grid->ColCount();
}

void TQmPrintGrid::SetColCount(int Value)
{
    Form().Grid->SetColCount(Value);
}

void TQmPrintGrid::SetColAlignment(int ACol, int Code)
{
    Form().SetColAlignment(ACol, Code);
}

// Gives -2 for a column without an alignment, which differs from the -1 of a left-aligned one.
int TQmPrintGrid::GetColAlignment(int ACol) const
{
    return Form().ColAlignment(ACol);
}

int TQmPrintGrid::GetColWidths(int Index) const
{
    return Form().Grid->ColWidths(Index);
}

void TQmPrintGrid::SetColWidths(int Index, int Value)
{
    Form().Grid->SetColWidths(Index, Value);
}

bool TQmPrintGrid::GetEnabled() const
{
    return Form().Grid->isEnabled();
}

void TQmPrintGrid::SetEnabled(bool Value)
{
    Form().Grid->setEnabled(Value);
}

int TQmPrintGrid::GetFixedCols() const
{
    return Form().Grid->FixedCols();
}

void TQmPrintGrid::SetFixedCols(int Value)
{
    Form().Grid->SetFixedCols(Value);
}

int TQmPrintGrid::GetFixedRows() const
{
    return Form().Grid->FixedRows();
}

void TQmPrintGrid::SetFixedRows(int Value)
{
    Form().Grid->SetFixedRows(Value);
}

TColor TQmPrintGrid::GetRowColor(int Row) const
{
    return Form().RowColor(Row);
}

void TQmPrintGrid::SetRowColor(int Row, TColor Color)
{
    Form().SetRowColor(Row, Color);
}

int TQmPrintGrid::GetRowCount() const
{
    return Form().Grid->RowCount();
}

void TQmPrintGrid::SetRowCount(int Value)
{
    Form().Grid->SetRowCount(Value);
}

std::string TQmPrintGrid::GetTitle() const
{
    return Form().Title->text().toStdString();
}

// The text is taken as UTF-8, the encoding GetTitle also returns.
void TQmPrintGrid::SetTitle(const std::string& Value)
{
    Form().Title->setText(QString::fromStdString(Value));
}
