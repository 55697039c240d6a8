// A host that keeps its reports in a form file (examples/sales-report.qmf) rather than in
// code: it loads the form, points its database and its printer's port where it wants them,
// and runs one of its reports. Designers and the qmprint tool read and write the same files.
//
//   form-report FORM.qmf SALES.db REPORT OUT.prn
#include <qmprint/QmPrint.h>
#include <qmprint/QmPrintReports.h>
#include <qmprint/platform/components/FormFile.h>
#include <qmprint/platform/data/TDatabase.h>

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char** argv)
{
    // A form file's root is a TForm, which stands for a window: widgets.
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: form-report FORM.qmf SALES.db REPORT OUT.prn\n");
        return 2;
    }
    try {
        // The loaded form owns every component it holds; the components refer to each other
        // by the names the file gives them.
        std::unique_ptr<TComponent> form(LoadComponentFromFile(argv[1]));

        // A database name in a form is read as it stands; this host decides where it is.
        for (TComponent* c : form->ComponentList())
            if (auto* db = dynamic_cast<TDatabase*>(c))
                db->SetDatabaseName(argv[2]);

        auto* report = dynamic_cast<TQmBaseReport*>(form->FindComponent(argv[3]));
        if (!report) {
            std::fprintf(stderr, "form-report: '%s' holds no report called '%s'\n", argv[1], argv[3]);
            return 2;
        }
        // The form's printer, whose settings (paper, company line, port) the file keeps.
        auto* printer = dynamic_cast<TQmPrinter*>(form->FindComponent("Printer"));
        if (!printer) {
            std::fprintf(stderr, "form-report: '%s' holds no printer called 'Printer'\n", argv[1]);
            return 2;
        }
        printer->SetFastPuerto(argv[4]);
        printer->SetPreview(ppNo);  // the form asks for a preview; this host prints at once
        printer->SetMode(pmFast);

        report->Execute();
        printer->WaitForPrinting();
        if (printer->JobResults().empty() || printer->JobResults().back().Failed) {
            std::fprintf(stderr, "form-report: nothing was printed\n");
            return 1;
        }
        std::printf("form-report: %s to %s\n", argv[3], argv[4]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "form-report: %s\n", e.what());
        return 1;
    }
}
