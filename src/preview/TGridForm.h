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

#include <string>
#include <vector>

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
    explicit TGridForm(TComponent* AOwner);
    ~TGridForm() override;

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

    // --- Controls, named as their object names --------------------------------------------
    QLabel* Title = nullptr;
    TStringGrid* Grid = nullptr;
    QWidget* BtnPanel = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* BtnPreview = nullptr;
    QPushButton* BtnExcel = nullptr;
    QPushButton* BtnCancelar = nullptr;

    // --- State written by the reports and by TQmPrintGrid ---------------------------------
    TQmPrinter* FPrinter = nullptr;
    // Alignment code of grid column i at index i: 1 right, 0 centred, any other value left.
    // Columns without a code keep the grid's own drawing.
    std::vector<int> FAlignments;
    // Rows with a background colour of their own; the colour is at the same index of
    // FRowColors. TQmPrintGrid::SetRowColor keeps one entry per row.
    std::vector<int> FColoredRows;
    std::vector<TColor> FRowColors;

    // --- Handlers -------------------------------------------------------------------------
    void FormCreate();
    void FormDestroy();
    void FormShow();
    void GridDrawCell(QPainter& painter, int ACol, int ARow, const QRect& Rect, TGridDrawState State);
    // The button handlers show a failure of the printer or of a report callback to the
    // operator as an error message and leave the window open.
    void btnImprimirClick();
    void BtnPreviewClick();
    void BtnExcelClick();
    void BtnCancelarClick();

private:
    class GridWindow;
    void CloseWindow();
};

QMPRINT_PUBLIC_END
