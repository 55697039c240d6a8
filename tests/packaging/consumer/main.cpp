// A host built with nothing but pkg-config: one document written into a printer component,
// and a row coloured in a grid window.
#include <qmprint/QmPrint.h>
#include <qmprint/QmPrintG.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TQmPrinter printer(nullptr);
    printer.StartDoc();
    printer.Write(1, 1, "Hello from an installed QmPrint", {TFontType::Bold});
    printer.Box(1, 2, 40, 4, ltSingle);

    TGridForm form(nullptr);
    TQmPrintGrid grid(&form);
    grid.SetRowColor(1, clYellow);
    return printer.PageCount() == 1 && grid.GetRowColor(1) == clYellow && grid.GetRowColor(2) == -1 ? 0 : 1;
}
