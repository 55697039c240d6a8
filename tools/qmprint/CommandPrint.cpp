#include "CommandLine.h"

#include "engine/QmPrint.h"
#include "platform/print/TCupsPrinterDevice.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"
#include "platform/text/Utf8.h"
#include "spooler/TFastPageStream.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

namespace {

const char* const Details =
    "The mode is Fast, as a new printer's, unless --mode says otherwise or --printer or --pdf\n"
    "is given. Fast mode sends the text raw to a port (LPT1 unless named: LPTn, PRN, cups:QUEUE,\n"
    "a device or a file), as one of the models of 'qmprint models' (EPSON FX/LX/LQ unless named),\n"
    "on a page size such as Letter, A4 or Continuous (Legal unless named); --page-length N is the\n"
    "page of continuous paper in lines. A form feed in the text, or a full page, starts a new page.\n"
    "Windows mode prints on the system's default printer (the default CUPS queue, else the\n"
    "built-in PDF printer) unless --printer names another; --pdf writes the named PDF file.\n"
    "FILE - reads the text from the standard input.\n";

bool SameLetters(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// "Letter", "letter" and "pzLetter" all name pzLetter.
std::optional<TPageSize> PageSizeByName(const std::string& name)
{
    const std::vector<std::string>& names = PageSizeNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameLetters(name, names[i]) || SameLetters(name, names[i].substr(2)))
            return static_cast<TPageSize>(i);
    return std::nullopt;
}

std::string PageSizeList()
{
    std::string list;
    for (const std::string& name : PageSizeNames())
        list += (list.empty() ? "" : ", ") + name.substr(2);
    return list;
}

// Tabs to the next multiple of eight columns, as a terminal shows them.
std::string ExpandTabs(const std::string& line)
{
    std::string out;
    std::size_t column = 0;
    std::size_t position = 0;
    while (position < line.size()) {
        const std::size_t start = position;
        const char32_t c = ReadUtf8(line, position);
        if (c == U'\t') {
            const std::size_t next = (column / 8 + 1) * 8;
            out.append(next - column, ' ');
            column = next;
        } else {
            out.append(line, start, position - start);
            ++column;
        }
    }
    return out;
}

// One line of the file per line of the page, from column 1; a page holds `linesPerPage`
// lines, and a form feed starts a new page. A page is begun only when text comes for it, so
// blank lines or a form feed at the end of the file eject no empty sheet; form feeds in a
// row still give the empty pages a printer would.
void WriteText(TQmPrinter& printer, std::istream& in, int linesPerPage)
{
    printer.StartDoc();
    int line = 0;
    int pageBreaks = 0;  // owed before the next text
    auto put = [&](const std::string& text) {
        if (++line > linesPerPage) {
            ++pageBreaks;
            line = 1;
        }
        if (text.empty())
            return;
        for (; pageBreaks > 0; --pageBreaks)
            printer.NewPage();
        printer.WriteStd(1, static_cast<std::uint8_t>(line), ExpandTabs(text));
    };
    for (std::string text; std::getline(in, text);) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        for (std::size_t feed; (feed = text.find('\f')) != std::string::npos; text.erase(0, feed + 1)) {
            if (feed > 0)
                put(text.substr(0, feed));
            ++pageBreaks;
            line = 0;
        }
        put(text);
    }
}

// Prints a text file through the same paths as a host's document: Windows mode on the
// system printer (its default unless another is named), or Fast mode through the spooler
// to a port.
int RunPrint(const Arguments& args)
{
    std::string file, mode, printerName, pdfFile, port, title, modelName, pageSizeName;
    int copies = 1;
    std::optional<int> pageLength;
    bool noTransliterate = false;
    auto text = [](std::string& into) {
        return [&into](const std::string& v) { return !(into = v).empty(); };
    };
    const std::vector<TOption> options = {
        {"--mode", "windows or fast", [&](const std::string& v) { return (mode = v) == "windows" || v == "fast"; }},
        {"--printer", "a printer name (see 'qmprint printers')", text(printerName)},
        {"--pdf", "a file name", text(pdfFile)},
        {"--port", "a port, device or file name", text(port)},
        {"--model", "a model name (see 'qmprint models')", text(modelName)},
        {"--page-size", "a page size", text(pageSizeName)},
        {"--page-length", "a number of lines from 1 to 255",
         [&](const std::string& v) { return (pageLength = WholeNumber(v, 1, 255)).has_value(); }},
        {"--no-transliterate", nullptr, [&](const std::string&) { return noTransliterate = true; }},
        {"--title", "a text", [&](const std::string& v) { title = v; return true; }},
        {"--copies", "a number from 1 to 999", [&](const std::string& v) {
             const auto c = WholeNumber(v, 1, 999);
             copies = c.value_or(copies);
             return c.has_value();
         }},
    };
    if (const auto exit = ParseArguments(PrintCommand, args, options, &file))
        return *exit;
    if (file.empty())
        return UsageError(PrintCommand, "no FILE given (a text file, or - for the standard input)");
    const bool fastOptions = !port.empty() || !modelName.empty() || !pageSizeName.empty() || pageLength
                             || noTransliterate;
    const bool windowsOptions = !printerName.empty() || !pdfFile.empty();
    if (mode.empty()) {
        if (fastOptions && windowsOptions)
            return UsageError(PrintCommand, "--printer and --pdf are for Windows mode, --port, --model, --page-size, "
                                            "--page-length and --no-transliterate for Fast mode");
        mode = windowsOptions ? "windows" : "fast";
    } else if (mode == "fast" && windowsOptions) {
        return UsageError(PrintCommand, "--printer and --pdf are for Windows mode (the Fast model is --model)");
    } else if (mode == "windows" && fastOptions) {
        return UsageError(PrintCommand,
                          "--port, --model, --page-size, --page-length and --no-transliterate are for Fast mode");
    }

    std::optional<TPrinterModel> model;
    if (!modelName.empty() && !(model = FastModelByName(PrintCommand, modelName)))
        return 2;
    std::optional<TPageSize> pageSize;
    if (!pageSizeName.empty() && !(pageSize = PageSizeByName(pageSizeName)))
        return UsageError(PrintCommand,
                          "there is no page size called '" + pageSizeName + "'; the page sizes are " + PageSizeList());
    // A page length is a length of continuous paper.
    if (pageLength && !pageSize)
        pageSize = pzContinuous;
    if (pageLength && *pageSize != pzContinuous)
        return UsageError(PrintCommand, "--page-length is for --page-size Continuous");

    const auto content = ReadInput(PrintCommand, file);
    if (!content)
        return 1;
    std::istringstream in(*content);

    TPrinter& platform = Printer();
    if (mode == "windows") {
        // The system's default printer (the default CUPS queue, else the built-in PDF
        // printer) unless another is named; --pdf takes the PDF printer.
        const std::string target = !printerName.empty() ? printerName
                                   : !pdfFile.empty()   ? std::string(TPdfPrinterDevice::DefaultName)
                                                        : std::string();
        const int index = target.empty() ? platform.PrinterIndex() : platform.IndexOf(target);
        if (index < 0) {
            std::cerr << "qmprint print: there is no installed printer called '" << target << "'; the printers are:\n";
            for (const std::string& name : platform.Printers())
                std::cerr << "  " << name << "\n";
            return 1;
        }
        platform.SetPrinterIndex(index);
        if (!pdfFile.empty()) {
            if (!dynamic_cast<TPdfPrinterDevice*>(&platform.Current()))
                return UsageError(PrintCommand,
                                  "--pdf writes through the built-in PDF printer, not '" + printerName + "'");
            // Checked before anything is drawn, so that the reason names the file.
            const QDir folder = QFileInfo(QString::fromStdString(pdfFile)).absoluteDir();
            if (!folder.exists()) {
                std::cerr << "qmprint print: cannot write '" << pdfFile << "': there is no folder "
                          << folder.path().toStdString() << "\n";
                return 1;
            }
        }
    }

    // Made after the platform printer is chosen, so that it measures that printer's page.
    TQmPrinter printer(nullptr);
    printer.SetMode(mode == "windows" ? pmWindows : pmFast);
    if (!pdfFile.empty())
        printer.SetPdfFile(pdfFile);
    if (title.empty())
        title = file == "-" ? "stdin" : QFileInfo(QString::fromStdString(file)).completeBaseName().toStdString();
    printer.SetTitle(title);
    printer.SetCopies(copies);
    if (mode == "windows") {
        WriteText(printer, in, printer.LinesPerPage() > 0 ? printer.LinesPerPage() : 66);
        printer.PrintAll();
        std::string where = "sent";
        if (dynamic_cast<TPdfPrinterDevice*>(&platform.Current()))
            where = printer.LastPdfFile();
        else if (const auto* queue = dynamic_cast<TCupsPrinterDevice*>(&platform.Current()))
            where = "CUPS job " + std::to_string(queue->LastJobId()) + " (" + queue->LastJobState() + ")";
        std::cout << "Printed " << printer.PageCount() << " page(s)";
        if (copies > 1)
            std::cout << " x " << copies << " copies";
        std::cout << " on " << platform.Current().Name() << ": " << where << "\n";
        printer.EndDoc();
        return 0;
    }

    if (model)
        printer.SetModel(*model);
    if (!port.empty())
        printer.SetFastPuerto(port);
    if (pageSize)
        printer.SetPageSize(*pageSize);
    if (pageLength)
        printer.SetPageLength(static_cast<std::uint8_t>(*pageLength));
    if (noTransliterate)
        printer.SetTransliterate(false);
    // A page holds what the paper holds, and never more than the printer's usable lines (the
    // rest would be cut). Without a system printer to measure there are none: the paper's
    // lines are then all usable, or nothing at all would print.
    const int paperLines = FastPageLengthLines(printer.PageSize(), printer.PageLength());
    if (printer.LinesPerPage() == 0)
        printer.SetLinesPerPage(static_cast<std::uint8_t>(paperLines));
    WriteText(printer, in, std::min<int>(paperLines, printer.LinesPerPage()));

    printer.PrintAll();
    printer.WaitForPrinting();

    const std::size_t pages = printer.PageCount() * static_cast<std::size_t>(copies);
    printer.EndDoc();
    const std::vector<TPrintJobResult>& results = printer.JobResults();
    const TPrintJobResult result = results.empty() ? TPrintJobResult{} : results.front();
    if (results.empty() || !result.Completed()) {
        const std::string why = !result.Error.empty() ? result.Error
                                : result.Cancelled    ? std::string("the job was cancelled")
                                                      : std::string("the job did not finish");
        std::cerr << "qmprint print: printing to '" << printer.FastPort() << "' failed after " << result.PagesSent
                  << " of " << pages << " page(s): " << why << "\n";
        return 1;
    }
    std::cout << "Sent " << result.PagesSent << " page(s) to " << printer.FastPort() << " as "
              << printer.GetModelName() << "\n";
    return 0;
}

} // namespace

const TCommand PrintCommand = {
    "print",
    "print a text file through the Fast spooler, or on the system printer",
    "print FILE [--mode fast|windows] [--title TEXT] [--copies N]\n"
    "         Fast mode:    [--port NAME] [--model NAME] [--page-size NAME] [--page-length N] [--no-transliterate]\n"
    "         Windows mode: [--printer NAME] [--pdf OUT.pdf]",
    Details,
    RunPrint,
};
