#pragma once

// The grid preview window: a report's data as a table (one row per record plus group and
// total rows, one column per report column) under a title, with buttons to print the
// document, switch to the page preview, send the data to the spreadsheet, or close.
// TQmPrinter::PreviewGrid creates it, lets the report fill it through a TQmPrintGrid and
// shows it modally.

#include "platform/core/Export.h"
#include "platform/graphics/TColor.h"
#include "preview/TStringGrid.h"

#include "platform/components/TForm.h"

#include <QRect>

#include <memory>

QMPRINT_PUBLIC_BEGIN

class QDialog;
class QLabel;
class QPainter;
class QPushButton;
class QWidget;
class TQmPrinter;

class TGridForm : public TForm {
    QM_COMPONENT(TGridForm)
public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TGridForm(TComponent* AOwner);
    ~TGridForm() override;

    // The window itself.
    QDialog* Dialog() const;
    // Opens the window maximised and modal and returns when it closes, with the dialog's
    // result code. Hiding the window (as Preview does) does not end the modal run; closing
    // does.
    int ShowModal();

    // The printer whose document Prn.All prints and Preview shows; never owned.
    void SetPrinter(TQmPrinter* printer);

    // Where GridDrawCell (or, for cells it leaves alone, the grid itself) puts the text of
    // cell (ACol, ARow): left edge and top of the text, its width in the grid's font and
    // the font's height, in viewport coordinates.
    QRect CellTextRect(int ACol, int ARow) const;

    // The alignment of grid column ACol's texts: 1 right, 0 centred, any other value left.
    // Columns left between get -1; a column never given one keeps the grid's own drawing.
    void SetColAlignment(int ACol, int Code);
    // Column ACol's alignment code, or -2 when it has none.
    int ColAlignment(int ACol) const;

    // The background of Row's cells, or -1 when the row has no colour of its own.
    TColor RowColor(int Row) const;
    // Gives Row a colour, replacing the one it had: each row is listed once.
    void SetRowColor(int Row, TColor Color);

    // --- Controls, named as their object names (the buttons: btnImprimir, BtnPreview,
    // BtnExcel and BtnCancelar on BtnPanel) -----------------------------------------------
    QLabel* Title = nullptr;
    TStringGrid* Grid = nullptr;

    // --- Handlers -------------------------------------------------------------------------
    // The window's creation, destruction and showing: the grid's set-up and the title.
    void FormCreate();
    void FormDestroy();
    void FormShow();
    // Draws a cell in its row's colour and its column's alignment.
    void GridDrawCell(QPainter& painter, int ACol, int ARow, const QRect& Rect, TGridDrawState State);
    // The button handlers show a failure of the printer or of a report callback to the
    // operator as an error message and leave the window open.
    void btnImprimirClick();
    void BtnPreviewClick();
    void BtnExcelClick();
    void BtnCancelarClick();

private:
    class GridWindow;
    struct Impl;
    void CloseWindow();

    std::unique_ptr<Impl> d;
};

QMPRINT_PUBLIC_END
