// A custom report: the host writes the pages itself in OnGenerate, and the report gives it
// what the dataset reports have: the progress window with its Cancel button, the paper and
// mode lent to the printer for the run, and the output its Preview asks for.
//
//   custom-report OUT.prn
#include <qmprint/QmPrint.h>
#include <qmprint/QmPrintReports.h>

#include <QApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: custom-report OUT.prn\n");
        return 2;
    }
    TComponent root(nullptr);
    auto* printer = new TQmPrinter(&root);
    printer->SetFastPuerto(argv[1]);

    auto* report = new TQmCustomReport(&root);
    report->SetPrinter(printer);
    report->SetTitle("Shelf labels");
    report->SetPageSize(pzLetter);
    report->SetModoImpresion(rmFast);
    report->SetPreview(pNo);  // pYes shows the print preview, pGrid the grid preview

    // The procedure writes the whole document: it starts it (StartDoc opens page 1) and
    // every new page, and reads Cancelled() to stop early when the operator presses Cancel.
    // The report prints what it wrote, or previews it, when it returns.
    report->OnGenerate = [&] {
        printer->StartDoc();
        const int labelsPerPage = 5;
        for (int n = 1; n <= 12 && !report->Cancelled(); ++n) {
            if (n > 1 && (n - 1) % labelsPerPage == 0)
                printer->NewPage();
            const auto top = static_cast<std::uint8_t>(2 + ((n - 1) % labelsPerPage) * 10);
            printer->Box(2, top, 40, static_cast<std::uint8_t>(top + 6), ltSingle);
            printer->Write(4, static_cast<std::uint8_t>(top + 2), "Shelf " + std::to_string(n), {TFontType::Bold});
            printer->WriteStd(4, static_cast<std::uint8_t>(top + 4), "Aisle " + std::to_string((n + 3) / 4));
        }
    };
    report->Execute();
    printer->WaitForPrinting();

    for (const TPrintJobResult& job : printer->JobResults()) {
        if (job.Failed) {
            std::fprintf(stderr, "custom-report: %s\n", job.Error.c_str());
            return 1;
        }
        std::printf("custom-report: %d page(s) to %s\n", job.PagesSent, job.Port.c_str());
    }
    return printer->JobResults().empty() ? 1 : 0;
}
