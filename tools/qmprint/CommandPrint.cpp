#include "Commands.h"

#include "engine/QmPrint.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"
#include "platform/text/Utf8.h"
#include "spooler/TFastEmulator.h"
#include "spooler/TFastPageStream.h"
#include "spooler/TPrintJob.h"
#include "spooler/TPrintSpooler.h"
#include "spooler/TPrintThread.h"

#include <QFileInfo>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

namespace {

const char* const UsageText =
    "usage: qmprint print FILE [--mode fast|windows] [--title TEXT] [--copies N]\n"
    "  Fast mode:    [--port NAME] [--model NAME] [--page-size NAME] [--page-length N] [--no-transliterate]\n"
    "  Windows mode: [--printer NAME] [--pdf OUT.pdf]\n"
    "The mode is Fast, as a new printer's, unless --mode says otherwise or --printer or --pdf\n"
    "is given. Fast mode sends the text raw to a port (LPT1 unless named: LPTn, PRN, cups:QUEUE,\n"
    "a device or a file), as one of the models of 'qmprint models' (EPSON FX/LX/LQ unless named),\n"
    "on a page size such as Letter, A4 or Continuous (Legal unless named); --page-length N is the\n"
    "page of continuous paper in lines. A form feed in the text, or a full page, starts a new page.\n"
    "Windows mode prints on the built-in PDF printer unless --printer names another.\n";

int Usage(const std::string& problem)
{
    std::cerr << "qmprint print: " << problem << "\n" << UsageText;
    return 2;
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

std::optional<int> Number(const std::string& text, int low, int high)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(text);
    if (n < low || n > high)
        return std::nullopt;
    return n;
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

} // namespace

// Prints a text file through the same paths as a host's document: Windows mode on the
// system printer (the built-in PDF printer unless another is named), or Fast mode through
// the spooler to a port.
int RunPrint(const Arguments& args)
{
    std::string file, mode, printerName, pdfFile, port, title, modelName, pageSizeName;
    int copies = 1;
    std::optional<int> pageLength;
    bool noTransliterate = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        std::string n;
        if (a == "--mode") {
            if (!value(mode) || (mode != "windows" && mode != "fast"))
                return Usage("--mode needs windows or fast");
        } else if (a == "--printer") {
            if (!value(printerName))
                return Usage("--printer needs a name");
        } else if (a == "--pdf") {
            if (!value(pdfFile))
                return Usage("--pdf needs a file name");
        } else if (a == "--port") {
            if (!value(port) || port.empty())
                return Usage("--port needs a port, device or file name");
        } else if (a == "--model") {
            if (!value(modelName))
                return Usage("--model needs a model name");
        } else if (a == "--page-size") {
            if (!value(pageSizeName))
                return Usage("--page-size needs a page size");
        } else if (a == "--page-length") {
            if (!value(n) || !(pageLength = Number(n, 1, 255)))
                return Usage("--page-length needs a number of lines from 1 to 255");
        } else if (a == "--no-transliterate") {
            noTransliterate = true;
        } else if (a == "--title") {
            if (!value(title))
                return Usage("--title needs a text");
        } else if (a == "--copies") {
            const auto c = value(n) ? Number(n, 1, 999) : std::nullopt;
            if (!c)
                return Usage("--copies needs a number from 1 to 999");
            copies = *c;
        } else if (a == "--help" || a == "-h") {
            std::cout << UsageText;
            return 0;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return Usage("unknown option '" + a + "'");
        } else if (file.empty()) {
            file = a;
        } else {
            return Usage("only one FILE may be given");
        }
    }
    if (file.empty())
        return Usage("no FILE given");
    const bool fastOptions = !port.empty() || !modelName.empty() || !pageSizeName.empty() || pageLength
                             || noTransliterate;
    const bool windowsOptions = !printerName.empty() || !pdfFile.empty();
    if (mode.empty()) {
        if (fastOptions && windowsOptions)
            return Usage("--printer and --pdf are for Windows mode, --port, --model, --page-size, --page-length and "
                         "--no-transliterate for Fast mode");
        mode = windowsOptions ? "windows" : "fast";
    } else if (mode == "fast" && windowsOptions) {
        return Usage("--printer and --pdf are for Windows mode (the Fast model is --model)");
    } else if (mode == "windows" && fastOptions) {
        return Usage("--port, --model, --page-size, --page-length and --no-transliterate are for Fast mode");
    }

    std::optional<TPrinterModel> model;
    if (!modelName.empty() && !(model = TFastEmulator::ModelByName(modelName)))
        return Usage("there is no Fast model called '" + modelName + "' (see qmprint models)");
    std::optional<TPageSize> pageSize;
    if (!pageSizeName.empty() && !(pageSize = PageSizeByName(pageSizeName)))
        return Usage("there is no page size called '" + pageSizeName + "'");
    // A page length is a length of continuous paper.
    if (pageLength && !pageSize)
        pageSize = pzContinuous;
    if (pageLength && *pageSize != pzContinuous)
        return Usage("--page-length is for --page-size Continuous");

    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "qmprint print: cannot read " << file << "\n";
        return 1;
    }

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
                return Usage("--pdf writes through the built-in PDF printer, not '" + printerName + "'");
            pdf->SetNextOutputFile(pdfFile);
        }
    }

    // Made after the platform printer is chosen, so that it measures that printer's page.
    TQmPrinter printer(nullptr);
    printer.SetMode(mode == "windows" ? pmWindows : pmFast);
    printer.SetTitle(title.empty() ? QFileInfo(QString::fromStdString(file)).completeBaseName().toStdString() : title);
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
