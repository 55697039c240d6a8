#include "CommandLine.h"

#include "engine/QmPrint.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"
#include "platform/text/Utf8.h"
#include "spooler/TFastPageStream.h"
#include "spooler/TPrintJob.h"
#include "spooler/TPrintSpooler.h"
#include "spooler/TPrintThread.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iostream>
#include <mutex>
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
    "Windows mode prints on the built-in PDF printer unless --printer names another; --pdf names\n"
    "the file it writes. FILE - reads the text from the standard input.\n"
    "Control characters of the text other than line feed, form feed, carriage return and tab\n"
    "are printed as '?', so that a text cannot reprogram the printer; --raw sends them as they are.\n";

// A text file is text: its control bytes (ESC, SI, BEL, NUL ...; C1 codes in UTF-8) would
// be taken by the printer as commands. Line feed, form feed and carriage return lay out the
// page, and tabs become blanks.
std::string MaskControls(std::string text)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n' && c != '\f' && c != '\r' && c != '\t') || c == 0x7F) {
            text[out++] = '?';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
                   && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            text[out++] = '?';
            ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);
    return text;
}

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
// system printer (the built-in PDF printer unless another is named), or Fast mode through
// the spooler to a port.
int RunPrint(const Arguments& args)
{
    std::string file, mode, printerName, pdfFile, port, title, modelName, pageSizeName;
    int copies = 1;
    std::optional<int> pageLength;
    bool noTransliterate = false;
    bool raw = false;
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
        {"--raw", nullptr, [&](const std::string&) { return raw = true; }},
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
    std::istringstream in(raw ? *content : MaskControls(*content));

    TPrinter& platform = Printer();
    TPdfPrinterDevice* pdf = nullptr;
    if (mode == "windows") {
        // The built-in PDF printer unless another printer is named.
        const std::string target = printerName.empty() ? TPdfPrinterDevice::DefaultName : printerName;
        const int index = platform.IndexOf(target);
        if (index < 0) {
            std::cerr << "qmprint print: there is no installed printer called '" << target << "'; the printers are:\n";
            for (const std::string& name : platform.Printers())
                std::cerr << "  " << name << "\n";
            return 1;
        }
        platform.SetPrinterIndex(index);
        pdf = dynamic_cast<TPdfPrinterDevice*>(&platform.Current());
        if (!pdfFile.empty()) {
            if (!pdf)
                return UsageError(PrintCommand,
                                  "--pdf writes through the built-in PDF printer, not '" + printerName + "'");
            // Checked before anything is drawn, so that the reason names the file.
            const QDir folder = QFileInfo(QString::fromStdString(pdfFile)).absoluteDir();
            if (!folder.exists()) {
                std::cerr << "qmprint print: cannot write '" << pdfFile << "': there is no folder "
                          << folder.path().toStdString() << "\n";
                return 1;
            }
            pdf->SetNextOutputFile(pdfFile);
        }
    }

    // Made after the platform printer is chosen, so that it measures that printer's page.
    TQmPrinter printer(nullptr);
    printer.SetMode(mode == "windows" ? pmWindows : pmFast);
    if (title.empty())
        title = file == "-" ? "stdin" : QFileInfo(QString::fromStdString(file)).completeBaseName().toStdString();
    printer.SetTitle(title);
    printer.SetCopies(copies);
    if (mode == "windows") {
        WriteText(printer, in, printer.LinesPerPage() > 0 ? printer.LinesPerPage() : 66);
        printer.PrintAll();
        std::cout << "Printed " << printer.PageCount() << " page(s) on " << platform.Current().Name();
        if (pdf)
            std::cout << ": " << pdf->LastOutputFile();
        std::cout << "\n";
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

    std::vector<TPrintJobResult> results;
    std::mutex resultsLock;
    TPrintSpooler::SetJobObserver([&](const TPrintJobResult& r) {
        std::lock_guard lock(resultsLock);
        results.push_back(r);
    });
    printer.PrintAll();
    TPrintThread::WaitForPrinting(printer);
    TPrintSpooler::SetJobObserver(nullptr);

    const std::size_t pages = printer.PageCount() * static_cast<std::size_t>(copies);
    printer.EndDoc();
    const TPrintJobResult result = results.empty() ? TPrintJobResult{} : results.front();
    if (results.empty() || result.PagesFailed > 0 || result.Cancelled
        || static_cast<std::size_t>(result.PagesSent) != pages) {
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
    "print a text file through the Fast spooler, or on the system printer (PDF unless named)",
    "print FILE [--mode fast|windows] [--title TEXT] [--copies N] [--raw]\n"
    "         Fast mode:    [--port NAME] [--model NAME] [--page-size NAME] [--page-length N] [--no-transliterate]\n"
    "         Windows mode: [--printer NAME] [--pdf OUT.pdf]",
    Details,
    RunPrint,
};
