// A document written in code, printed both ways: as raw bytes for a dot-matrix printer (Fast
// mode) into a file port, and as a PDF file (Windows mode) from the same pages.
//
//   document OUT.prn OUT.pdf
//
// A file port stands in for the printer here; on a real one the port is "LPT1",
// "/dev/usb/lp0" or "cups:QUEUE".
#include <qmprint/QmPrint.h>

#include <QApplication>

#include <cstdio>
#include <string>

namespace {

// One invoice. The page is a grid of lines and columns counted from 1, as on the printer.
void WriteInvoice(TQmPrinter& printer)
{
    printer.StartDoc();  // empties the document and opens page 1
    printer.Write(2, 2, "Quorvane Trading Co.", {TFontType::Bold, TFontType::DobleWide});
    printer.Write(2, 4, "Invoice 1024", {TFontType::Bold});
    printer.WriteStd(50, 4, "Date: 2027-01-02");
    printer.Box(1, 6, 72, 12, ltDouble);  // drawn with box-drawing characters in Fast mode
    printer.WriteStd(3, 7, "Item");
    printer.WriteStd(55, 7, "Amount");
    printer.HorizLine(2, 71, 8, ltSingle);
    printer.WriteStd(3, 9, "Ribbon cartridge, black");
    printer.WriteStd(55, 9, "    12.50");
    printer.WriteStd(3, 10, "Continuous paper, 2000 sheets");
    printer.WriteStd(55, 10, "    48.00");
    printer.Write(3, 11, "Total", {TFontType::Bold});
    printer.Write(55, 11, "    60.50", {TFontType::Bold});
    printer.Write(2, 14, "Thank you for your order.", {TFontType::Italic});
}

}  // namespace

int main(int argc, char** argv)
{
    // Windows mode draws pages with Qt; Fast mode alone would need no more than a
    // QCoreApplication.
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: document OUT.prn OUT.pdf\n");
        return 2;
    }

    TQmPrinter printer(nullptr);
    printer.SetTitle("Invoice 1024");

    // Fast mode (the default): the pages go to the port as text framed by the model's
    // control sequences. PrintAll returns at once; the spooler prints in the background.
    printer.SetModel(Epson_FX);
    printer.SetFastPuerto(argv[1]);
    WriteInvoice(printer);
    printer.PrintAll();
    printer.WaitForPrinting();
    const TPrintJobResult& fast = printer.JobResults().back();
    if (fast.Failed) {
        std::fprintf(stderr, "document: %s\n", fast.Error.c_str());
        return 1;
    }

    // Windows mode into a PDF file. SetPdfFile measures the PDF page, so the document is
    // written after it to fit that page.
    printer.SetMode(pmWindows);
    printer.SetPdfFile(argv[2]);
    WriteInvoice(printer);
    try {
        printer.PrintAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "document: %s\n", e.what());
        return 1;
    }
    printer.EndDoc();
    std::printf("document: %d page(s) to %s, and %s\n", fast.PagesSent, argv[1], argv[2]);
    return 0;
}
