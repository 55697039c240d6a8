#include "CommandLine.h"
#include "OutputTargets.h"
#include "TextInput.h"

#include "engine/QmPrint.h"
#include "fast/TFastPageStream.h"
#include "platform/print/TCupsPrinterDevice.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"
#include "platform/text/CodePage.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Synchronize.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <vector>

namespace {

const char* const Details
    = "The mode is Fast, as a new printer's, unless --mode says otherwise or --printer or --pdf is given. A page "
      "holds four lines fewer than its paper (Letter: 62 of 66) unless --lines says otherwise; a form feed in the "
      "text, or a full page, starts a new page.\n"
      "\n"
      "The text is read as UTF-8, and as CP1252 when it is not valid UTF-8, unless --encoding says otherwise. It "
      "goes out in the printer's code page CP437 (CP1252 with --no-transliterate); a character the code page lacks "
      "goes out as its plain look-alike where there is one, else as '?':\n"
      "%BESTFIT%"
      "Control characters other than line feed, form feed, carriage return and tab are printed as '?', so that a "
      "text cannot reprogram the printer, and a file that looks like binary data (a NUL byte, or mostly control "
      "bytes, at its start) is refused; --raw sends either as it is.\n"
      "\n"
      "FILE - reads the standard input; a relative FILE or PORT is taken from the current folder. On a terminal "
      "the pages sent are shown as they go. Ctrl-C (or SIGTERM) stops the job after the page being sent, which is "
      "ended, and the port closed; a second one stops that page at its current line. The exit code is then 130.\n";

// The help text with the best-fit table, a line for each substitute ("    -      for ‐ – — −").
const std::string& DetailsText()
{
    static const std::string text = [] {
        std::string table;
        std::string substitutes;
        for (const TBestFit& fit : BestFitChars())
            if (substitutes.find(fit.Substitute) == std::string::npos)
                substitutes += fit.Substitute;
        for (char substitute : substitutes) {
            std::string chars;
            for (const TBestFit& fit : BestFitChars())
                if (fit.Substitute == substitute)
                    chars += (chars.empty() ? "" : " ")
                        + (fit.Char == U'\u00A0' ? std::string("no-break space") : EncodeUtf8(fit.Char));
            const std::string shown = substitute == ' ' ? "blank" : std::string(1, substitute);
            table += "    " + shown + std::string(7 - shown.size(), ' ') + "for " + chars + "\n";
        }
        std::string details = Details;
        details.replace(details.find("%BESTFIT%"), 9, table);
        return details;
    }();
    return text;
}

// "Letter", "letter" and "pzLetter" all name pzLetter.
std::optional<TPageSize> PageSizeByName(const std::string& name)
{
    const std::vector<std::string>& names = PageSizeNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameText(name, names[i]) || SameText(name, std::string_view(names[i]).substr(2)))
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

// "1,022"
std::string Grouped(int n)
{
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

// "page 120 of 1,022" on a terminal's error stream, written over itself at most ten times
// a second (and for the last page), from the worker's thread. A long text is printed while
// it is still read: until its end is reached, the count of pages is not known and the
// line says "page 120" alone.
class TProgress {
public:
    TProgress() : FShown(::isatty(STDERR_FILENO) == 1) {}

    // All pages of all copies, once the whole text is read.
    void SetTotal(int pages) { FTotal.store(pages); }

    // After each page a job has sent: `sentOfJob` counts that job's pages so far.
    void PageSent(int sentOfJob)
    {
        if (!FShown)
            return;
        std::lock_guard lock(FLock);
        // Each page of a job is told once, in order: a count that does not go up is the
        // first page of the next job.
        if (sentOfJob <= FSentOfJob)
            FSentBefore += FSentOfJob;
        FSentOfJob = sentOfJob;
        const int sent = FSentBefore + sentOfJob;
        const int pages = FTotal.load();
        const auto now = std::chrono::steady_clock::now();
        if (sent != pages && now - FLast < std::chrono::milliseconds(100))
            return;
        FLast = now;
        const std::string line = "\rpage " + Grouped(sent) + (pages > 0 ? " of " + Grouped(pages) : std::string());
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        FWritten = true;
    }

    // Clears the line, so that what follows starts on a clean one.
    void End()
    {
        std::lock_guard lock(FLock);
        if (FWritten)
            std::fputs("\r\033[K", stderr);
        FWritten = false;
    }

private:
    const bool FShown;
    std::atomic<int> FTotal{0};
    std::mutex FLock;
    int FSentBefore = 0;  // pages of the jobs before the one printing
    int FSentOfJob = 0;
    std::chrono::steady_clock::time_point FLast{};
    bool FWritten = false;
};

// SIGINT and SIGTERM while a Fast job prints: the first one asks the main thread to stop the
// job after its current page, a second one stops that page at once (it is still ended and
// the port closed). Only lock-free atomic stores happen in the handler.
std::atomic<int> interrupts{0};
std::atomic<TQmPrinter*> interruptedPrinter{nullptr};

extern "C" void OnInterrupt(int)
{
    if (interrupts.fetch_add(1) >= 1)
        if (TQmPrinter* printer = interruptedPrinter.load())
            printer->CancelAllPrinting();
}

class TInterruptScope {
public:
    explicit TInterruptScope(TQmPrinter& printer)
    {
        interrupts.store(0);
        interruptedPrinter.store(&printer);
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;  // a port write the signal lands in goes on
        sigaction(SIGINT, &action, &FSavedInt);
        sigaction(SIGTERM, &action, &FSavedTerm);
    }
    ~TInterruptScope()
    {
        sigaction(SIGINT, &FSavedInt, nullptr);
        sigaction(SIGTERM, &FSavedTerm, nullptr);
        interruptedPrinter.store(nullptr);
    }
    TInterruptScope(const TInterruptScope&) = delete;
    TInterruptScope& operator=(const TInterruptScope&) = delete;

    bool Interrupted() const { return interrupts.load() > 0; }

private:
    struct sigaction FSavedInt {
    }, FSavedTerm{};
};

// Pages in one part of a long print: a few thousand keep the memory of the tool small while
// the port always has the next part waiting.
constexpr std::size_t WindowPages = 2000;
// A Fast job is printed while the next is read, so its pages are fewer: the port starts soon
// after the text does and is done soon after its end, and less memory is fresh to the tool.
constexpr std::size_t FastWindowPages = 500;

// Waits for the spooler to finish `printer`'s job, stopping it after the current page on an
// interrupt. True when interrupted.
bool WaitForJob(TQmPrinter& printer, const TInterruptScope& interrupt)
{
    while (printer.Printing() && !interrupt.Interrupted()) {
        CheckSynchronize(20);
        QCoreApplication::processEvents();
    }
    if (interrupt.Interrupted())
        printer.StopSpooler();
    printer.WaitForPrinting();
    return interrupt.Interrupted();
}

// What `print` is asked to do, as its options give it.
struct TPrintRequest {
    std::string File, Mode, PrinterName, Title, ModelName, PageSizeName;
    TOutputTargets Targets;
    int Copies = 1;
    std::optional<int> PageLength, Lines;
    bool NoTransliterate = false;
    TInputEncoding Encoding = TInputEncoding::Guess;
    bool Raw = false;
    std::optional<TPrinterModel> Model;
    std::optional<TPageSize> PageSize;
};

// Reads and checks the options into `r`; the exit code when the command stops there (after
// --help or a usage error).
std::optional<int> ParsePrintArguments(const Arguments& args, TPrintRequest& r)
{
    auto text = [](std::string& into) { return [&into](const std::string& v) { return !(into = v).empty(); }; };
    std::vector<TOption> options = {
        {"--mode", "windows or fast", [&](const std::string& v) { return (r.Mode = v) == "windows" || v == "fast"; },
            "MODE", "fast or windows (default: fast; windows with --printer or --pdf)"},
        {"--title", "a text",
            [&](const std::string& v) {
                r.Title = v;
                return true;
            },
            "TEXT", "the job's title (default: FILE's name without its extension, stdin for -)"},
        {"--copies", "a number from 1 to 999",
            [&](const std::string& v) {
                const auto c = WholeNumber(v, 1, 999);
                r.Copies = c.value_or(r.Copies);
                return c.has_value();
            },
            "N", "print N copies, 1 to 999 (default: 1)"},
        {"--lines", "a number of lines from 1 to 255",
            [&](const std::string& v) { return (r.Lines = WholeNumber(v, 1, 255)).has_value(); }, "N",
            "lines of text on a page (default: the paper's lines less four in Fast mode, the printer's page in "
            "Windows mode)"},
        {"--encoding", "utf-8, latin1 or cp1252",
            [&](const std::string& v) {
                const auto e = InputEncodingByName(v);
                r.Encoding = e.value_or(r.Encoding);
                return e.has_value();
            },
            "NAME", "utf-8, latin1 or cp1252 (default: UTF-8, else CP1252)"},
        {"--raw", nullptr, [&](const std::string&) { return r.Raw = true; }, nullptr,
            "send control characters and binary data as they are"},
        {"--model", "a model name (see 'qmprint models')", text(r.ModelName), "NAME",
            "Fast mode: the printer model, see 'qmprint models' (default: Epson_FX)"},
        {"--page-size", "a page size", text(r.PageSizeName), "NAME",
            "Fast mode: the paper, e.g. Letter, A4 or Continuous (default: Legal)"},
        {"--page-length", "a number of lines from 1 to 255",
            [&](const std::string& v) { return (r.PageLength = WholeNumber(v, 1, 255)).has_value(); }, "N",
            "Fast mode: the page of continuous paper in lines, 1 to 255 (implies --page-size Continuous)"},
        {"--no-transliterate", nullptr, [&](const std::string&) { return r.NoTransliterate = true; }, nullptr,
            "Fast mode: send the text in CP1252, the Windows Western page, instead of CP437"},
        {"--printer", "a printer name (see 'qmprint printers')", text(r.PrinterName), "NAME",
            "Windows mode: the system printer, see 'qmprint printers' (default: the default CUPS queue, else the "
            "built-in PDF printer)"},
    };
    AddOutputTargetOptions(options, r.Targets, false);
    if (const auto exit = ParseArguments(PrintCommand, args, options, &r.File))
        return *exit;
    if (r.File.empty())
        return UsageError(PrintCommand, "no FILE given (a text file, or - for the standard input)");
    const bool fastOptions = r.Targets.Fast() || !r.ModelName.empty() || !r.PageSizeName.empty() || r.PageLength
        || r.NoTransliterate;
    const bool windowsOptions = !r.PrinterName.empty() || r.Targets.Windows();
    if (r.Mode.empty()) {
        if (fastOptions && windowsOptions)
            return UsageError(PrintCommand,
                "--printer and --pdf are for Windows mode, --port, --model, --page-size, "
                "--page-length and --no-transliterate for Fast mode");
        r.Mode = windowsOptions ? "windows" : "fast";
    } else if (r.Mode == "fast" && windowsOptions) {
        return UsageError(PrintCommand, "--printer and --pdf are for Windows mode (the Fast model is --model)");
    } else if (r.Mode == "windows" && fastOptions) {
        return UsageError(
            PrintCommand, "--port, --model, --page-size, --page-length and --no-transliterate are for Fast mode");
    }

    if (!r.ModelName.empty() && !(r.Model = FastModelByName(PrintCommand, r.ModelName)))
        return 2;
    if (!r.PageSizeName.empty() && !(r.PageSize = PageSizeByName(r.PageSizeName)))
        return UsageError(PrintCommand,
            "there is no page size called '" + r.PageSizeName + "'; the page sizes are " + PageSizeList());
    // A page length is a length of continuous paper.
    if (r.PageLength && !r.PageSize)
        r.PageSize = pzContinuous;
    if (r.PageLength && *r.PageSize != pzContinuous)
        return UsageError(PrintCommand, "--page-length is for --page-size Continuous");
    if (r.Mode == "fast" && r.Lines) {
        // More lines than the paper holds would run onto the next sheet.
        const TPageSize paper = r.PageSize.value_or(pzLegal);
        const int paperLines = FastPageLengthLines(paper, static_cast<std::uint8_t>(r.PageLength.value_or(0)));
        if (*r.Lines > paperLines)
            return UsageError(PrintCommand,
                "--lines needs a number from 1 to " + std::to_string(paperLines) + " (the lines of "
                    + PageSizeNames()[paper].substr(2) + " paper), not '" + std::to_string(*r.Lines) + "'");
    }
    return std::nullopt;
}

// The printer of the document, as both modes set it up.
void StartPrinter(TQmPrinter& printer, TPrintRequest& r)
{
    printer.SetMode(r.Mode == "windows" ? pmWindows : pmFast);
    if (!r.Targets.Pdf.empty())
        printer.SetPdfFile(r.Targets.Pdf);
    if (r.Title.empty())
        r.Title = r.File == "-" ? "stdin" : QFileInfo(QString::fromStdString(r.File)).completeBaseName().toStdString();
    printer.SetTitle(r.Title);
    printer.SetCopies(r.Copies);
}

// Windows mode: the text drawn on the pages of the system printer, or of the PDF printer.
int PrintWindows(TPrintRequest& r, TTextInput& in, TPrinter& platform)
{
    // The system's default printer (the default CUPS queue, else the built-in PDF
    // printer) unless another is named; --pdf takes the PDF printer.
    const std::string target = !r.PrinterName.empty() ? r.PrinterName
        : !r.Targets.Pdf.empty()                      ? std::string(TPdfPrinterDevice::DefaultName)
                                                      : std::string();
    const int index = target.empty() ? platform.PrinterIndex() : platform.IndexOf(target);
    if (index < 0) {
        std::cerr << "qmprint print: there is no installed printer called '" << target << "'; the printers are:\n";
        for (const std::string& name : platform.Printers())
            std::cerr << "  " << name << "\n";
        return 1;
    }
    platform.SetPrinterIndex(index);
    if (!r.Targets.Pdf.empty()) {
        if (!dynamic_cast<TPdfPrinterDevice*>(&platform.Current()))
            return UsageError(
                PrintCommand, "--pdf writes through the built-in PDF printer, not '" + r.PrinterName + "'");
        // Checked before anything is drawn, so that the reason names the file.
        const QDir folder = QFileInfo(QString::fromStdString(r.Targets.Pdf)).absoluteDir();
        if (!folder.exists()) {
            std::cerr << "qmprint print: cannot write '" << r.Targets.Pdf << "': there is no folder "
                      << folder.path().toStdString() << "\n";
            return 1;
        }
    }

    // Made after the platform printer is chosen, so that it measures that printer's page.
    TQmPrinter printer(nullptr);
    StartPrinter(printer, r);
    // Lines below the printer's page would not be drawn.
    if (r.Lines && printer.LinesPerPage() > 0 && *r.Lines > printer.LinesPerPage())
        return UsageError(PrintCommand,
            "--lines needs a number from 1 to " + std::to_string(printer.LinesPerPage()) + " (the lines of a page of "
                + platform.Current().Name() + "), not '" + std::to_string(*r.Lines) + "'");
    if (r.Lines)
        printer.SetLinesPerPage(static_cast<std::uint8_t>(*r.Lines));
    // A window of pages at a time is drawn onto the one document of the print, so that the
    // memory stays bounded whatever the text's size; copies the printer does not make itself
    // come out collated only from the whole text, which is then held.
    std::size_t pagesPrinted = 0;
    bool parts = false;
    const std::size_t window = r.Copies > 1 ? SIZE_MAX : WindowPages;
    const auto windowFull = [&] {
        pagesPrinted += printer.PageCount();
        printer.PrintAllPart(parts ? TPrintPart::Middle : TPrintPart::First);
        parts = true;
        return true;
    };
    if (!WriteText(printer, in, r.Encoding, r.Raw, printer.LinesPerPage() > 0 ? printer.LinesPerPage() : 66, window,
            windowFull)) {
        printer.EndDoc();
        return ReadError(in);
    }
    pagesPrinted += printer.PageCount();
    if (parts)
        printer.PrintAllPart(TPrintPart::Last);
    else
        printer.PrintAll();
    std::string where = "sent";
    if (dynamic_cast<TPdfPrinterDevice*>(&platform.Current()))
        where = printer.LastPdfFile();
    else if (const auto* queue = dynamic_cast<TCupsPrinterDevice*>(&platform.Current()))
        where = "CUPS job " + std::to_string(queue->LastJobId()) + " (" + queue->LastJobState() + ")";
    std::cout << "Printed " << pagesPrinted << " page(s)";
    if (r.Copies > 1)
        std::cout << " x " << r.Copies << " copies";
    std::cout << " on " << platform.Current().Name() << ": " << where << "\n";
    printer.EndDoc();
    return 0;
}

// Fast mode: the text through the spooler to the port, a window of pages per job, with the
// progress on a terminal and an interrupt stopping it after the current page.
int PrintFast(TPrintRequest& r, TTextInput& in)
{
    TQmPrinter printer(nullptr);
    StartPrinter(printer, r);
    if (r.Model)
        printer.SetModel(*r.Model);
    if (!r.Targets.Port.empty())
        printer.SetFastPuerto(r.Targets.Port);
    if (r.PageSize)
        printer.SetPageSize(*r.PageSize);
    if (r.PageLength)
        printer.SetPageLength(static_cast<std::uint8_t>(*r.PageLength));
    if (r.NoTransliterate)
        printer.SetTransliterate(false);
    // The paper gives the lines (four fewer than it holds) unless --lines says otherwise.
    // Without a system printer to measure, the default paper has its lines counted alike.
    const int paperLines = FastPageLengthLines(printer.PageSize(), printer.PageLength());
    if (r.Lines)
        printer.SetLinesPerPage(static_cast<std::uint8_t>(*r.Lines));
    else if (printer.LinesPerPage() == 0)
        printer.SetLinesPerPage(static_cast<std::uint8_t>(paperLines - 4));
    TProgress progress;
    printer.SetPageSentObserver([&](const TPrintJobResult& sent, int) { progress.PageSent(sent.PagesSent); });
    bool interrupted;
    std::size_t pagesRead = 0;
    std::size_t jobs = 0;
    bool readOk = true;
    std::size_t pages = 0;  // of all copies; 0 while the text's count of pages is not known
    // Copies come whole one after another: a file is read once for each, and a text from a
    // pipe printed more than once is held whole, as one job of all its copies.
    const bool readEachCopy = r.Copies > 1 && in.Seekable();
    {
        // Taken over before the worker starts, so that no signal finds the default action.
        const TInterruptScope interrupt(printer);
        const TScopedAnswerer quiet(std::make_shared<TToolAnswerer>(DialogAnswerer()));
        // Each window of pages is one job of the print, queued while the next is read; the
        // spooler holds at most one more, so memory stays bounded whatever the text's size.
        if (readEachCopy)
            printer.SetCopies(1);
        const std::size_t window = r.Copies > 1 && !readEachCopy ? SIZE_MAX : FastWindowPages;
        // The jobs are the parts of one print: a file port takes them all, or keeps its old
        // content when the print does not finish.
        auto queue = [&](bool more) {
            pagesRead += printer.PageCount();
            if (jobs++ == 0)
                printer.PrintAllPart(more ? TPrintPart::First : TPrintPart::Whole);
            else
                printer.PrintAllPart(more ? TPrintPart::Middle : TPrintPart::Last);
        };
        auto stopped = [&] {
            const std::vector<TPrintJobResult>& done = printer.JobResults();
            return interrupt.Interrupted() || (!done.empty() && !done.back().Completed());
        };
        auto windowFull = [&] {
            if (stopped())
                return false;
            queue(true);  // the text goes on
            while (jobs - printer.JobResults().size() > 1 && !stopped()) {
                CheckSynchronize(20);
                QCoreApplication::processEvents();
            }
            return !stopped();
        };
        // The worker shows each job and hands in its result on the main thread, and waits for
        // that: served only while this thread waits for a window, a job would start when the
        // next window is read and the reading and the printing would take turns. So it is
        // served between pages, and while a pipe keeps the rest of the text waiting.
        const auto serveWorker = [] { CheckSynchronize(); };
        in.SetWhileWaiting(serveWorker);
        const int pageLines = std::min<int>(paperLines, printer.LinesPerPage());
        for (int pass = 0; pass < (readEachCopy ? r.Copies : 1) && readOk && !stopped(); ++pass) {
            readOk = (pass == 0 || in.Restart())
                && WriteText(printer, in, r.Encoding, r.Raw, pageLines, window, windowFull, serveWorker);
            if (!readOk || stopped())
                break;
            // Known before the first copy's last job starts, so that even a short text shows
            // it from page 1.
            if (pass == 0) {
                pages = (pagesRead + printer.PageCount()) * static_cast<std::size_t>(r.Copies);
                progress.SetTotal(static_cast<int>(pages));
            }
            queue(readEachCopy && pass + 1 < r.Copies);
        }
        printer.EndDoc();  // the jobs hold the pages they print
        interrupted = WaitForJob(printer, interrupt);
    }
    printer.SetPageSentObserver(nullptr);
    progress.End();
    if (!readOk && !interrupted)
        return ReadError(in);

    const std::string ofPages = pages > 0 ? " of " + std::to_string(pages) : std::string();
    const std::vector<TPrintJobResult>& results = printer.JobResults();
    // The jobs of one print, told as one: the pages they sent, and the first that stopped.
    TPrintJobResult result;
    for (const TPrintJobResult& part : results) {
        result.PagesSent += part.PagesSent;
        if (result.Error.empty() && !result.Cancelled && !part.Completed()) {
            result.Error = part.Error;
            result.Cancelled = part.Cancelled;
            result.Failed = part.Failed;
        }
    }
    // A file that grows or shrinks between its copies prints what was read each time.
    const std::size_t queued = pagesRead * static_cast<std::size_t>(readEachCopy || r.Copies < 1 ? 1 : r.Copies);
    const bool completed = !results.empty() && results.size() == jobs && !result.Failed && !result.Cancelled
        && queued > 0 && result.PagesSent == static_cast<int>(queued);
    if (interrupted) {
        std::cerr << "qmprint print: interrupted: " << result.PagesSent << ofPages << " page(s) sent to '"
                  << printer.FastPort() << "'\n";
        return 130;
    }
    if (!completed) {
        const std::string why = !result.Error.empty() ? result.Error
            : result.Cancelled                        ? std::string("the job was cancelled")
                                                      : std::string("the job did not finish");
        std::cerr << "qmprint print: "
                  << PrintFailure(printer.FastPort(), std::to_string(result.PagesSent) + ofPages, why) << "\n";
        return 1;
    }
    std::cout << "Sent " << result.PagesSent << " page(s) to " << printer.FastPort() << " as " << printer.GetModelName()
              << "\n";
    return 0;
}

// Prints a text file through the same paths as a host's document: Windows mode on the
// system printer (its default unless another is named), or Fast mode through the spooler
// to a port.
int RunPrint(const Arguments& args)
{
    TPrintRequest r;
    if (const auto exit = ParsePrintArguments(args, r))
        return *exit;

    TTextInput in;
    if (!in.Open(r.File))
        return 1;
    if (!r.Raw && in.LooksBinary()) {
        if (!in.Error().empty())
            return ReadError(in);
        std::cerr << "qmprint print: " << in.Name() << " looks like binary data; use --raw to send it as it is\n";
        return 1;
    }
    if (!in.HoldsText()) {
        if (!in.Error().empty())
            return ReadError(in);
        std::cerr << "qmprint print: nothing to print: " << in.Name() << " holds no text\n";
        return 0;
    }

    TPrinter& platform = Printer();
    if (r.Mode == "windows")
        return PrintWindows(r, in, platform);
    return PrintFast(r, in);
}

}  // namespace

bool PrintUsesWindows(const Arguments& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--printer" || a == "--pdf" || a.rfind("--printer=", 0) == 0 || a.rfind("--pdf=", 0) == 0
            || a == "--mode=windows" || (a == "--mode" && i + 1 < args.size() && args[i + 1] == "windows"))
            return true;
    }
    return false;
}

const TCommand PrintCommand = {
    "print",
    "print a text file through the Fast spooler, or on the system printer",
    "print [OPTION]... FILE",
    DetailsText().c_str(),
    RunPrint,
};
