// A query report over PostgreSQL: the rows of a SELECT in columns, with a grand total,
// printed in Fast mode. The query report takes any dataset (a TQuery here; a TTable or a
// memory dataset as well) and keeps English property names.
//
//   postgres-report HOST PORT USER DATABASE OUT.prn
//
// HOST may be a server's name or the folder of its Unix socket. The password, when the
// server wants one, comes from the host's own store: SetPassword, never a form file.
#include <qmprint/QmPrint.h>
#include <qmprint/QmPrintReports.h>
#include <qmprint/platform/data/TDatabase.h>
#include <qmprint/platform/data/TQuery.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: postgres-report HOST PORT USER DATABASE OUT.prn\n");
        return 2;
    }
    try {
        TComponent root(nullptr);
        auto* db = new TDatabase(&root);
        db->SetDriverName("QPSQL");  // Qt's PostgreSQL driver (Debian: libqt6sql6-psql)
        db->SetHostName(argv[1]);
        db->SetPort(std::atoi(argv[2]));
        db->SetUserName(argv[3]);
        db->SetDatabaseName(argv[4]);

        auto* query = new TQuery(&root);
        query->SetDatabase(db);
        query->SetSQL("select city, count(*) as invoices, sum(amount) as amount"
                      " from invoices group by city order by city");

        auto* printer = new TQmPrinter(&root);
        printer->SetFastPuerto(argv[5]);
        printer->SetPageSize(pzLetter);

        auto* report = new TQmQueryReport(&root);
        report->SetPrinter(printer);
        report->SetQuery(query);
        report->SetTitle("Invoices per city");
        report->SetPrintDateTime(false);
        report->SetPreview(pNo);
        report->SetPrintMode(rmFast);

        // The report opens the query for its run and closes it again; the columns need its
        // fields, so it is opened here once to make them.
        query->Open();
        const struct {
            const char* field;
            int width;
            bool total;
        } columns[] = {{"city", 16, false}, {"invoices", 9, true}, {"amount", 14, true}};
        for (const auto& c : columns) {
            auto* column = new TQmReportColumn(&root);
            column->SetReporte(report);
            column->SetField(query->FieldByName(c.field));  // numbers are right-aligned
            column->SetAncho(static_cast<std::uint8_t>(c.width));
            column->SetSumaColumna(c.total);
        }
        query->Close();

        report->Execute();
        printer->WaitForPrinting();
        if (printer->JobResults().empty() || printer->JobResults().back().Failed) {
            std::fprintf(stderr, "postgres-report: nothing was printed\n");
            return 1;
        }
        std::printf("postgres-report: %s\n", argv[5]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "postgres-report: %s\n", e.what());
        return 1;
    }
}
