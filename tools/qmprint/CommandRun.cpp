#include "CommandLine.h"
#include "OutputTargets.h"

#include "columnar/QmPrintColumnarReport.h"
#include "engine/QmPrint.h"
#include "fast/TFastPageStream.h"
#include "platform/automation/ExcelApplication.h"
#include "platform/components/FormFile.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDatabase.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"
#include "preview/QmPrintG.h"
#include "preview/QmPrintV.h"
#include "reports/QmPrintReports.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

const char* const Details
    = "FILE is a form file holding a printer (TQmPrinter), a database connection, a dataset and a report "
      "(TQmReport, TQmQueryReport or TQmColumnarReport). Without --output the report's own Preview setting decides "
      "where a desktop "
      "is, and the report is printed otherwise.\n"
      "\n"
      "Paths written inside the form (a database, a FastPort file) are taken from the form file's folder; paths "
      "given on the command line (FILE, --db, --port, --pdf, --xlsx, --screenshot) from the current folder. A "
      "SQLite database the form names that does not exist yet is made from the SQL script of the same name "
      "beside it (sales.db from sales.sql), once.\n";

std::string Prefix()
{
    return "qmprint run: ";
}

// Returns the exit code 1, so that a caller can report and leave in one statement; errors go to
// stderr and keep stdout for results.
int Fail(const std::string& message)
{
    std::cerr << Prefix() << message << "\n";
    return 1;
}

// The component called `name`, or the first report of the form.
TQmBaseReport* FindReport(TComponent& form, const std::string& name)
{
    // A name that is missing and a name that belongs to something other than a report both end as
    // null; there is no falling back to the first report.
    if (!name.empty())
        return dynamic_cast<TQmBaseReport*>(form.FindComponent(name));
    for (TComponent* c : form.ComponentList())
        if (auto* report = dynamic_cast<TQmBaseReport*>(c))
            return report;
    return nullptr;
}

TQmPrinter* ReportPrinter(TQmBaseReport& report)
{
    if (auto* table = dynamic_cast<TQmReport*>(&report))
        return table->Printer();
    if (auto* query = dynamic_cast<TQmQueryReport*>(&report))
        return query->Printer();
    if (auto* columnar = dynamic_cast<TQmColumnarReport*>(&report))
        return columnar->Printer();
    return nullptr;
}

const std::vector<TQmReportColumn*>& ReportColumns(TQmBaseReport& report)
{
    // Static because the function returns a reference: an ordinary local would be gone by the time
    // the caller loops over it.
    static const std::vector<TQmReportColumn*> none;
    if (auto* table = dynamic_cast<TQmReport*>(&report))
        return table->Columns();
    if (auto* query = dynamic_cast<TQmQueryReport*>(&report))
        return query->Columns();
    return none;
}

// Opens the report's dataset and finds every column's and group's field, so that a wrong
// table or field name is told by name before anything prints. Leaves the dataset as found.
std::optional<std::string> CheckFields(TQmBaseReport& report)
{
    TDataSet* dataSet = report.ReportDataSet();
    if (!dataSet)
        return "the report " + report.Name() + " has no dataset";
    const bool wasOpen = dataSet->Active();
    dataSet->Open();
    std::optional<std::string> problem;
    auto check = [&](const std::string& owner, const std::string& field) {
        if (!problem && !field.empty() && !dataSet->FindField(field))
            problem = owner + ": there is no field '" + field + "' in " + dataSet->Name();
    };
    for (const TQmReportColumn* column : ReportColumns(report))
        check(column->Name(), column->DataFieldName());
    if (auto* table = dynamic_cast<TQmReport*>(&report))
        for (const TQmReportGroup* group : table->Groups())
            check(group->Name(), group->CampoClaveName());
    // A columnar report prints a column whose field is missing as empty; from a form file,
    // where no handler can fill it, that is a misspelt name.
    if (auto* columnar = dynamic_cast<TQmColumnarReport*>(&report)) {
        for (const TQmColumnarReportColumn& column : columnar->Columns())
            check(report.Name() + " column " + column.Title, column.FieldName);
        for (const TQmColumnarReportGroup& group : columnar->Groups())
            check(report.Name() + " group " + group.Name, group.FieldName);
    }
    if (!wasOpen)
        dataSet->Close();
    return problem;
}

// Why the report's walk of its dataset stopped short, when it did: the report itself lets
// the error go and goes on with what it read.
std::optional<std::string> WalkFailure(const std::string& file, TQmBaseReport& report)
{
    const TDataSet* dataSet = report.ReportDataSet();
    if (!dataSet || dataSet->LastError().empty())
        return std::nullopt;
    return file + ": " + report.Name() + " stopped reading its records: " + dataSet->LastError();
}

void SetPreview(TQmBaseReport& report, TQmPreviewType preview)
{
    if (auto* table = dynamic_cast<TQmReport*>(&report))
        table->SetPreview(preview);
    else if (auto* query = dynamic_cast<TQmQueryReport*>(&report))
        query->SetPreview(preview);
    else if (auto* columnar = dynamic_cast<TQmColumnarReport*>(&report))
        columnar->SetPreview(preview);
}

void SetMode(TQmBaseReport& report, TQmPrinterMode mode)
{
    if (auto* table = dynamic_cast<TQmReport*>(&report))
        table->SetModoImpresion(mode);
    else if (auto* query = dynamic_cast<TQmQueryReport*>(&report))
        query->SetPrintMode(mode);
    else if (auto* columnar = dynamic_cast<TQmColumnarReport*>(&report))
        columnar->SetPrintMode(mode);
}

TQmPreviewType OwnPreview(TQmBaseReport& report)
{
    if (auto* table = dynamic_cast<TQmReport*>(&report))
        return table->Preview();
    if (auto* query = dynamic_cast<TQmQueryReport*>(&report))
        return query->Preview();
    if (auto* columnar = dynamic_cast<TQmColumnarReport*>(&report))
        return columnar->Preview();
    return pDefault;
}

// Grabs the modal window on top into `path` once it shows, and closes it.
class TWindowGrabber {
public:
    explicit TWindowGrabber(std::string path) : FPath(std::move(path))
    {
        // Two routes lead to a picture: this hook receives the TPrintPreview form directly, and
        // Poll finds other modal dialogs. The hook that was set before is kept for the destructor
        // to put back.
        FPrevious = TPrintPreview::SetShowModalHook([this](TPrintPreview& form) {
            Save(form.Dialog());
            return 0;
        });
        Poll();
    }
    ~TWindowGrabber() { TPrintPreview::SetShowModalHook(std::move(FPrevious)); }
    // The hook and the pending timer both hold this object's address, so a copy or a move would
    // leave them pointing at the wrong one.
    TWindowGrabber(const TWindowGrabber&) = delete;
    TWindowGrabber& operator=(const TWindowGrabber&) = delete;
    bool Saved() const { return FSaved; }

private:
    void Poll()
    {
        // Each shot looks once and arms the next, so the search goes on every 20 ms until a
        // visible modal dialog turns up, and ends after the first one. The shots fire only while
        // an event loop runs, which the dialog's own modal loop provides. FContext as receiver
        // cancels a pending shot when the grabber is destroyed.
        QTimer::singleShot(20, &FContext, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                dialog && dialog->isVisible()) {
                Save(dialog);
                // Ends the dialog's modal loop; without it Execute would wait for a user to close
                // the window.
                dialog->reject();
                return;
            }
            Poll();
        });
    }
    void Save(QWidget* window)
    {
        // A fixed size keeps the picture independent of the screen and of the window's own layout.
        window->resize(1024, 700);
        FSaved = window->grab().save(QString::fromStdString(FPath), "PNG");
    }

    std::string FPath;
    bool FSaved = false;
    TPrintPreview::TShowModalHook FPrevious;
    QObject FContext;
};

// Exports the report through the built-in spreadsheet application onto `target`: the
// application replaces the file only once the new workbook is whole, and keeps a link a
// link and the file's permissions.
int ExportReport(const std::string& file, TQmBaseReport& report, const std::string& target)
{
    const QFileInfo targetInfo(QString::fromStdString(target));
    const QDir folder = targetInfo.absoluteDir();
    if (!folder.exists())
        return Fail("cannot write '" + target + "': there is no folder " + folder.path().toStdString());
    if (targetInfo.isDir())
        return Fail("cannot write '" + target + "': it is a folder");

    std::vector<std::string> written;
    std::string writeError;
    TExcelApplicationOptions& options = ExcelApplicationOptions();
    const TExcelApplicationOptions saved = options;
    options.Target = targetInfo.absoluteFilePath().toStdString();
    options.OpenFiles = false;
    options.OnFileWritten = [&written](const std::string& path) { written.push_back(path); };
    // The export drops the error itself; kept here, it tells the user why nothing was written.
    options.OnWriteFailed = [&writeError](const std::string&, const std::string& message) { writeError = message; };
    // A sheet of part of the records does not replace the old file.
    options.BeforeWrite = [&] { return !WalkFailure(file, report); };
    {
        const TScopedAnswerer quiet(std::make_shared<TToolAnswerer>(DialogAnswerer()));
        report.ExportToExcel();
    }
    options = saved;

    if (const auto failure = WalkFailure(file, report))
        return Fail(*failure);
    if (written.empty())
        return Fail("the report " + report.Name() + " could not be exported to '" + target + "'"
            + (writeError.empty() ? std::string() : ": " + writeError));
    std::cout << "Exported " << report.Name() << " to " << target << "\n";
    return 0;
}

// A port name that is a file given by a relative path: not LPTn, PRN or a CUPS queue.
bool IsRelativeFilePort(const std::string& port)
{
    const QString name = QString::fromStdString(port);
    if (name.isEmpty() || QFileInfo(name).isAbsolute() || name.startsWith(QLatin1String("cups:")))
        return false;
    return !name.startsWith(QLatin1String("LPT"), Qt::CaseInsensitive)
        && name.compare(QLatin1String("PRN"), Qt::CaseInsensitive) != 0;
}

// A SQLite database the form names that is not there yet, made from the SQL script beside
// it ("sales.sql" for "sales.db"), so that a sample form runs out of the box. Made under
// a scratch name and moved into place whole: a script that fails leaves no database that
// a later run would take as made. Says so once; the problem when it cannot.
std::optional<std::string> MakeDatabaseFromScript(TDatabase& database, const QFileInfo& form, const std::string& name)
{
    const QFileInfo target(QString::fromStdString(name));
    if (database.DriverName() != "QSQLITE" || name.empty() || name == ":memory:" || target.exists())
        return std::nullopt;
    const QString script = target.absolutePath() + "/" + target.completeBaseName() + ".sql";
    QFile sql(script);
    if (!sql.exists())
        return std::nullopt;
    // As the user sees the paths: beside the form they named.
    const QString shown = QDir::cleanPath(
        form.path() + "/" + QDir(form.absolutePath()).relativeFilePath(target.absoluteFilePath()));
    const QString shownScript = QDir::cleanPath(form.path() + "/" + QDir(form.absolutePath()).relativeFilePath(script));
    if (!sql.open(QIODevice::ReadOnly))
        return "cannot read '" + shownScript.toStdString() + "': " + sql.errorString().toStdString();
    const std::string text = sql.readAll().toStdString();
    const QString scratch = target.absoluteFilePath() + ".new";
    QFile::remove(scratch);
    // The connection opens only a file that is there: an empty one is an empty database.
    if (QFile made(scratch); !made.open(QIODevice::WriteOnly))
        return "cannot write '" + shown.toStdString() + "': " + made.errorString().toStdString();
    try {
        database.SetDatabaseName(scratch.toStdString());
        database.Open();
        database.StartTransaction();
        database.ExecuteScript(text);
        database.Commit();
        database.Close();
    } catch (const std::exception& e) {
        database.Close();
        QFile::remove(scratch);
        database.SetDatabaseName(name);
        return "cannot make '" + shown.toStdString() + "' from '" + shownScript.toStdString() + "': " + e.what();
    }
    database.SetDatabaseName(name);
    if (!QFile::rename(scratch, target.absoluteFilePath())) {
        QFile::remove(scratch);
        return "cannot write '" + shown.toStdString() + "'";
    }
    std::cout << "Made " << shown.toStdString() << " from " << shownScript.toStdString() << " (the first run)\n";
    return std::nullopt;
}

int RunReport(const Arguments& args)
{
    std::string file, componentName, dbFile;
    TOutputTargets targets;
    auto text = [](std::string& into) { return [&into](const std::string& v) { return !(into = v).empty(); }; };
    std::vector<TOption> options = {
        {"--component", "a report's name", text(componentName), "NAME",
            "the report to run (default: the form's first report)"},
        {"--db", "a database file", text(dbFile), "DATABASE",
            "use this SQLite database instead of the one the form names"},
    };
    AddOutputTargetOptions(options, targets, true);
    if (const auto exit = ParseArguments(RunCommand, args, options, &file))
        return *exit;
    if (file.empty())
        return UsageError(RunCommand, "no FILE given (a form file holding a report)");
    if (const auto conflict = ReportTargetConflict(targets))
        return UsageError(RunCommand, *conflict);
    std::string& output = targets.Output;
    const std::string& port = targets.Port;
    const std::string& pdfFile = targets.Pdf;
    const std::string& screenshot = targets.Screenshot;
    const std::string& xlsxFile = targets.Xlsx;

    const QFileInfo formInfo(QString::fromStdString(file));
    if (!formInfo.isFile())
        return Fail(
            "cannot read '" + file + "': " + (formInfo.isDir() ? "it is a folder" : "No such file or directory"));
    if (!dbFile.empty() && !QFileInfo(QString::fromStdString(dbFile)).isFile())
        return Fail("cannot open the database '" + dbFile + "': No such file or directory");

    // A terminal on the offscreen platform has no one to see a progress window.
    const QString platform = QGuiApplication::platformName();
    const bool desktop = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    SetShowReportProgress(desktop);
    // A window nobody can see would wait for ever for someone to close it, unless the host
    // that runs the command takes the preview window itself (the designer's live preview).
    const bool previewTaken = output == "preview" && TPrintPreview::HasShowModalHook();
    if ((output == "preview" || output == "grid") && screenshot.empty() && !desktop && !previewTaken) {
        std::cerr << Prefix() << "--output " << output
                  << " needs a display; without one use --port, --pdf, --xlsx or --screenshot FILE\n";
        return 2;
    }

    std::unique_ptr<TComponent> form(LoadComponentFromFile(file));
    for (TComponent* c : form->ComponentList())
        if (auto* database = dynamic_cast<TDatabase*>(c)) {
            std::string name = !dbFile.empty() ? dbFile : database->DatabaseName();
            if (database->DriverName() == "QSQLITE" && !name.empty() && name != ":memory:"
                && QFileInfo(QString::fromStdString(name)).isRelative() && dbFile.empty())
                name = formInfo.absoluteDir().filePath(QString::fromStdString(name)).toStdString();
            database->SetConnected(false);
            database->SetDatabaseName(name);
            if (dbFile.empty())
                if (const auto problem = MakeDatabaseFromScript(*database, formInfo, name))
                    return Fail(*problem);
        }

    TQmBaseReport* report = FindReport(*form, componentName);
    if (!report && !componentName.empty()) {
        std::string names;
        for (TComponent* c : form->ComponentList())
            if (dynamic_cast<TQmBaseReport*>(c))
                names += (names.empty() ? "" : ", ") + c->Name();
        std::cerr << Prefix() << "there is no report called '" << componentName << "' in '" << file
                  << "'; the reports are " << (names.empty() ? std::string("none") : names) << "\n";
        return 2;
    }
    if (!report)
        return Fail("'" + file + "' holds no report");
    TQmPrinter* printer = ReportPrinter(*report);
    // The sheet takes no more than the company's name from the printer.
    if (!printer && xlsxFile.empty())
        return Fail("the report " + report->Name() + " in '" + file + "' has no Printer");
    try {
        if (const auto problem = CheckFields(*report))
            return Fail(file + ": " + *problem);
    } catch (const std::exception& e) {
        return Fail(file + ": " + e.what());
    }
    if (!xlsxFile.empty())
        return ExportReport(file, *report, xlsxFile);

    if (output.empty())
        output = desktop && port.empty() && pdfFile.empty() ? "own" : "print";
    if (output == "preview")
        SetPreview(*report, pYes);
    else if (output == "grid")
        SetPreview(*report, pGrid);
    else if (output == "print")
        SetPreview(*report, pNo);
    else if (OwnPreview(*report) == pDefault && printer->Preview() == ppNo)
        output = "print";

    TPdfPrinterDevice* pdf = nullptr;
    if (!pdfFile.empty()) {
        TPrinter& system = Printer();
        const int index = system.IndexOf(TPdfPrinterDevice::DefaultName);
        if (index < 0)
            return Fail("the built-in PDF printer is not installed");
        const QDir folder = QFileInfo(QString::fromStdString(pdfFile)).absoluteDir();
        if (!folder.exists())
            return Fail("cannot write '" + pdfFile + "': there is no folder " + folder.path().toStdString());
        system.SetPrinterIndex(index);
        pdf = dynamic_cast<TPdfPrinterDevice*>(&system.Current());
        pdf->SetNextOutputFile(pdfFile);
        SetMode(*report, rmWindows);
    }
    if (!port.empty()) {
        printer->SetFastPuerto(port);
        SetMode(*report, rmFast);
    } else if (const std::string own = printer->FastPort(); IsRelativeFilePort(own)) {
        // A file the form names lies beside the form, as its database does.
        printer->SetFastPuerto(
            QDir::cleanPath(formInfo.absoluteDir().filePath(QString::fromStdString(own))).toStdString());
    }
    // Without a system printer to measure, the paper's lines are all usable.
    if (printer->LinesPerPage() == 0)
        printer->SetLinesPerPage(FastPageLengthLines(printer->PageSize(), printer->PageLength()));

    printer->ClearJobResults();
    std::optional<TWindowGrabber> grabber;
    if (!screenshot.empty())
        grabber.emplace(screenshot);
    {
        const TScopedAnswerer quiet(std::make_shared<TToolAnswerer>(DialogAnswerer()));
        report->Execute();
        printer->WaitForPrinting();
    }
    const std::vector<TPrintJobResult>& results = printer->JobResults();

    if (const auto failure = WalkFailure(file, *report))
        return Fail(*failure);
    if (grabber && !grabber->Saved())
        return Fail("cannot write the picture '" + screenshot + "'");
    if (!results.empty()) {
        // A long report prints as the parts of one print, told as one: the pages they sent,
        // and the first that stopped.
        int sent = 0;
        const TPrintJobResult* stopped = nullptr;
        for (const TPrintJobResult& part : results) {
            sent += part.PagesSent;
            if (!stopped && !part.Completed())
                stopped = &part;
        }
        if (stopped)
            return Fail(PrintFailure(printer->FastPort(), std::to_string(sent),
                stopped->Error.empty() ? std::string("the job was cancelled") : stopped->Error));
        std::cout << "Sent " << sent << " page(s) of " << report->Name() << " to " << printer->FastPort() << " as "
                  << printer->GetModelName() << "\n";
    } else if (pdf) {
        if (pdf->LastOutputFile().empty())
            return Fail("nothing was printed to '" + pdfFile + "'");
        std::cout << "Printed " << report->Name() << " to " << pdf->LastOutputFile() << "\n";
    } else if (!screenshot.empty()) {
        std::cout << "Saved the " << output << " window of " << report->Name() << " as " << screenshot << "\n";
    } else if (output == "print") {
        std::cout << "Printed " << report->Name() << " on " << Printer().Current().Name() << "\n";
    }
    return 0;
}

}  // namespace

const TCommand RunCommand = {
    "run",
    "run a report of a form file to the printer, a port, a PDF file, the preview or the grid",
    "run [OPTION]... FILE",
    Details,
    RunReport,
};
