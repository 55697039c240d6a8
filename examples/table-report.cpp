// A table report over a SQLite database: the sales of each country and city, grouped and
// totalled, printed on a dot-matrix printer (Fast mode) and into a PDF file (Windows mode).
// docs/reports.md walks through it.
//
//   table-report SALES.db OUT.prn OUT.pdf
//
// The database file is made with its one table when it does not exist.
#include <qmprint/QmPrint.h>
#include <qmprint/QmPrintReports.h>
#include <qmprint/platform/data/TDatabase.h>
#include <qmprint/platform/data/TTable.h>

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    // Reports show a progress window with a Cancel button while they run: widgets.
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: table-report SALES.db OUT.prn OUT.pdf\n");
        return 2;
    }
    try {
        // Every component has an owner that destroys it; here one root for them all.
        TComponent root(nullptr);

        auto* db = new TDatabase(&root);
        db->SetDatabaseName(argv[1]);
        if (!QFileInfo::exists(QString::fromLocal8Bit(argv[1]))) {
            db->SetCreateIfMissing(true);  // otherwise a missing file is an error
            db->ExecuteScript("create table Sales (Country text, City text, Customer text, Amount real);"
                              "insert into Sales values"
                              " ('Chile', 'Santiago', 'Andes Motors', 1200.5),"
                              " ('Chile', 'Santiago', 'Mapocho Foods', 310),"
                              " ('Chile', 'Valparaiso', 'Puerto Azul', 845.25),"
                              " ('Peru', 'Cusco', 'Inti Tours', 99.9),"
                              " ('Peru', 'Lima', 'Rimac Textiles', 2300.1),"
                              " ('Peru', 'Lima', 'Miraflores Books', 56)");
        }

        auto* table = new TTable(&root);
        table->SetDatabase(db);
        table->SetTableName("Sales");

        auto* printer = new TQmPrinter(&root);
        printer->SetCompanyData("Quorvane Trading Co.");  // heads every page
        printer->SetPageSize(pzLetter);                   // 66 lines, 62 of them usable

        // The report keeps the Spanish property names that form files use: Tabla is the
        // table, TablaIndice the order it is walked in, Titulo the title.
        auto* report = new TQmReport(&root);
        report->SetPrinter(printer);
        report->SetTabla(table);
        report->SetTablaIndice("Country;City;Customer");  // groups need their keys in order
        report->SetTitulo("Sales by country and city");
        report->SetPieDePagina("Confidential");
        report->SetLineaDePieDePagina(60);  // inside the 62 usable lines
        report->SetPreview(pNo);            // print at once: no preview window

        // Columns and groups attach themselves to their report. A column takes its title
        // and width from its field unless they are set.
        auto column = [&](const char* field, const char* title, int width) {
            auto* c = new TQmReportColumn(&root);
            c->SetReporte(report);
            table->Open();  // the fields exist while the table is open
            c->SetField(table->FieldByName(field));
            c->SetTitulo(title);
            c->SetAncho(static_cast<std::uint8_t>(width));
            return c;
        };
        column("Country", "Country", 12);
        column("City", "City", 12);
        column("Customer", "Customer", 20);
        TQmReportColumn* amount = column("Amount", "Amount", 12);
        amount->SetSumaColumna(true);  // totals for every group and the whole report
        amount->SetFormato(",0.00");   // the totals' format
        table->FieldByName("Amount")->SetDisplayFormat(",0.00");  // the amounts' own

        // One group per level, outermost first: a change of its key field closes it with a
        // total line and opens the next with its title.
        auto group = [&](const char* field, const char* title) {
            auto* g = new TQmReportGroup(&root);
            g->SetReporte(report);
            g->SetCampoClaveDeAgrupacion(table->FieldByName(field));
            g->SetTitulo(title);
            g->SetTotaliza(true);
            g->SetSaltaDeHoja(false);  // no new page for each group
            return g;
        };
        group("Country", "By country");
        group("City", "  By city");
        table->Close();  // the report opens, orders and puts the table back itself

        // Fast mode: the bytes go to the port through the background spooler.
        printer->SetFastPuerto(argv[2]);
        report->SetModoImpresion(rmFast);
        report->Execute();
        printer->WaitForPrinting();
        if (printer->JobResults().empty() || printer->JobResults().back().Failed) {
            std::fprintf(stderr, "table-report: the Fast print failed: %s\n",
                printer->JobResults().empty() ? "nothing was printed" : printer->JobResults().back().Error.c_str());
            return 1;
        }

        // Windows mode: the same report drawn on the page of the PDF printer.
        printer->SetPdfFile(argv[3]);
        report->SetModoImpresion(rmWindows);
        report->Execute();
        std::printf("table-report: %s and %s\n", argv[2], argv[3]);
        return 0;
    } catch (const std::exception& e) {
        // Database errors (EDatabaseError) and failed generations (EPrinterError) say why.
        std::fprintf(stderr, "table-report: %s\n", e.what());
        return 1;
    }
}
