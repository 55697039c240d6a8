#include "GridScreenshot.h"

#include "engine/QmPrint.h"
#include "preview/QmPrintG.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>

#include <array>

namespace {

struct Sale {
    const char* customer;
    const char* city;
    double amount;
    int units;
};

constexpr std::array<Sale, 6> Sales = {{
    {"Papelería El Búho", "Sevilla", 1250.50, 12},
    {"Quorvane Office Supplies", "Valencia", 842.00, 7},
    {"Distribuidora Norte", "Bilbao", 15320.75, 140},
    {"Ana Martínez", "Madrid", 96.40, 1},
    {"Comercial Ñandú", "Zaragoza", 4410.00, 35},
    {"Tintas y Toner S.L.", "Málaga", 730.15, 6},
}};

std::string Money(double value)
{
    return QString::number(value, 'f', 2).toStdString();
}

// Laid out as the reports lay a grid out: row numbers in column 0, titles in row 0, one
// alignment code per column, the total row last and unnumbered.
void FillSalesGrid(TQmPrintGrid& grid)
{
    grid.SetTitle("Sales by customer");
    grid.SetColCount(5);
    grid.SetEnabled(false);
    const int alignments[] = {1, -1, 0, 1, 1};
    for (int col = 0; col < 5; ++col)
        grid.SetColAlignment(col, alignments[col]);
    const char* titles[] = {"", "Customer", "City", "Amount", "Units"};
    for (int col = 1; col < 5; ++col)
        grid.SetCells(col, 0, titles[col]);
    double amount = 0;
    int units = 0;
    int row = 0;
    for (const Sale& sale : Sales) {
        ++row;
        grid.SetCells(0, row, std::to_string(row));
        grid.SetCells(1, row, sale.customer);
        grid.SetCells(2, row, sale.city);
        grid.SetCells(3, row, Money(sale.amount));
        grid.SetCells(4, row, std::to_string(sale.units));
        amount += sale.amount;
        units += sale.units;
    }
    ++row;
    grid.SetRowColor(row, clYellow);
    grid.SetCells(1, row, "TOTAL GENERAL");
    grid.SetCells(3, row, Money(amount));
    grid.SetCells(4, row, std::to_string(units));
    const int widths[] = {27, 30 * 7, 12 * 7, 12 * 7, 8 * 7};
    for (int col = 0; col < 5; ++col)
        grid.SetColWidths(col, widths[col]);
    grid.SetRowCount(row + 1);
    grid.SetEnabled(true);
}

}  // namespace

bool SaveGridScreenshot(const std::string& path)
{
    TQmPrinter printer(nullptr);
    printer.SetExportProc([] {});  // so that "To Excel" shows as it does for a report
    TGridForm form(&printer);
    TQmPrintGrid grid(&form);
    FillSalesGrid(grid);
    form.SetPrinter(&printer);
    // The second data row selected, to show the selection beside the row colours.
    form.Grid->SetCurrentCell(1, 2);
    QDialog* window = form.Dialog();
    window->resize(560, 230);
    window->show();
    QApplication::processEvents();
    const bool saved = window->grab().save(QString::fromStdString(path), "PNG");
    window->hide();
    return saved;
}
