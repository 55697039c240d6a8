// A host as small as it gets: one document written into a printer component.
#include <qmprint/QmPrint.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TQmPrinter printer(nullptr);
    printer.StartDoc();
    printer.Write(1, 1, "Hello from an installed QmPrint", {TFontType::Bold});
    printer.Box(1, 2, 40, 4, ltSingle);
    return printer.PageCount() == 1 ? 0 : 1;
}
