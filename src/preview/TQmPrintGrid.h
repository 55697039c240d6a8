#pragma once

// What a report fills the grid window through, without knowing the window: cell texts,
// sizes, fixed rows and columns, row colours and the title. It refers to one TGridForm and
// owns nothing. Rows and columns count from 0; row 0 is the fixed title row.
//
// Every accessor raises EInvalidOperation while no window is bound.

#include "platform/core/Export.h"
#include "platform/graphics/TColor.h"

#include <string>

QMPRINT_PUBLIC_BEGIN

class TGridForm;

class TQmPrintGrid {
public:
    TQmPrintGrid() = default;
    // An adapter writing into `form`'s grid.
    explicit TQmPrintGrid(TGridForm* form) : FGridForm(form) {}

    // The grid window written into.
    TGridForm* GetGridForm() const { return FGridForm; }
    void SetGridForm(TGridForm* Value) { FGridForm = Value; }

    // The text of the cell in column ACol, row ARow (both from 0); the grid grows as needed.
    std::string GetCells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::string& Value);
    // A cell showing Value through Format (from AddValueFormat), its text made when the cell
    // is painted or read; GetCells gives that text.
    void SetCellsValue(int ACol, int ARow, double Value, int Format);
    // A format for SetCellsValue: FormatFloat's Pattern, or DateToStr when Date, with the
    // format settings in force at this call.
    int AddValueFormat(const std::string& Pattern, bool Date);
    // The number of columns.
    int GetColCount() const;
    void SetColCount(int Value);
    // The width of column Index, in pixels.
    int GetColWidths(int Index) const;
    void SetColWidths(int Index, int Value);
    // How column ACol's texts are drawn: 1 right, 0 centred, any other value left (see
    // TGridForm::SetColAlignment).
    void SetColAlignment(int ACol, int Code);
    int GetColAlignment(int ACol) const;
    // The reports disable the grid while they fill it.
    bool GetEnabled() const;
    void SetEnabled(bool Value);
    int GetFixedCols() const;
    void SetFixedCols(int Value);
    int GetFixedRows() const;
    void SetFixedRows(int Value);
    // The background of Row's cells, or -1 when the row has no colour of its own.
    TColor GetRowColor(int Row) const;
    // Gives Row a colour, replacing the one it had: each row is listed once.
    void SetRowColor(int Row, TColor Color);
    int GetRowCount() const;
    void SetRowCount(int Value);
    // The window's title line.
    std::string GetTitle() const;
    void SetTitle(const std::string& Value);

private:
    TGridForm& Form() const;

    TGridForm* FGridForm = nullptr;
};

QMPRINT_PUBLIC_END
