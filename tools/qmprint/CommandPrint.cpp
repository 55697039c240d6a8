#include "CommandLine.h"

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
    = "The mode is Fast, as a new printer's, unless --mode says otherwise or --printer or --pdf\n"
      "is given. Fast mode sends the text raw to a port (LPT1 unless named: LPTn, PRN, cups:QUEUE,\n"
      "a device or a file), as one of the models of 'qmprint models' (EPSON FX/LX/LQ unless named),\n"
      "on a page size such as Letter, A4 or Continuous (Legal unless named); --page-length N is the\n"
      "page of continuous paper in lines. A page holds four lines fewer than its paper (Letter: 62\n"
      "of 66) unless --lines says otherwise; a form feed in the text, or a full page, starts a new\n"
      "page. The text goes out in the printer's code page CP437; --no-transliterate sends it in\n"
      "CP1252, the Windows Western page, instead. A character the code page lacks goes out as\n"
      "its plain look-alike where there is one, else as '?':\n"
      "%BESTFIT%"
      "Windows mode prints on the system's default printer (the default CUPS queue, else the\n"
      "built-in PDF printer) unless --printer names another; --pdf writes the named PDF file.\n"
      "FILE - reads the text from the standard input. The text is read as\n"
      "UTF-8, and as CP1252 when it is not valid UTF-8, unless --encoding names utf-8, latin1 or\n"
      "cp1252. An option's value may also be joined to it: --port=out.prn.\n"
      "\n"
      "On a terminal the pages sent are shown as they go. Ctrl-C (or SIGTERM) stops the job after\n"
      "the page being sent, which is ended, and the port closed; a second one stops that page at\n"
      "its current line. The exit code is then 130.\n"
      "\n"
      "Control characters of the text other than line feed, form feed, carriage return and tab\n"
      "are printed as '?', so that a text cannot reprogram the printer; --raw sends them as they are.\n";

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

enum class TInputEncoding { Guess, Utf8, Latin1, Cp1252 };

std::optional<TInputEncoding> InputEncodingByName(const std::string& name)
{
    const std::string n = LowerCase(name);
    if (n == "utf-8" || n == "utf8")
        return TInputEncoding::Utf8;
    if (n == "latin1" || n == "latin-1" || n == "iso-8859-1")
        return TInputEncoding::Latin1;
    if (n == "cp1252" || n == "windows-1252")
        return TInputEncoding::Cp1252;
    return std::nullopt;
}

// Eight bytes at a time: whether any of them is outside printable ASCII (below a blank,
// DEL, or above).
bool AnyNotPrintable(std::uint64_t eight)
{
    constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    const std::uint64_t below = (eight - ones * 0x20) & ~eight;
    const std::uint64_t above = (eight + ones * (0x7F - 0x7E)) | eight;
    return ((below | above) & highs) != 0;
}

// The length of the run of printable ASCII at the start of `text`.
std::size_t PrintableRun(std::string_view text)
{
    std::size_t n = 0;
    for (std::uint64_t eight; n + 8 <= text.size(); n += 8) {
        std::memcpy(&eight, text.data() + n, 8);
        if (AnyNotPrintable(eight))
            break;
    }
    while (n < text.size() && text[n] >= 0x20 && text[n] < 0x7F)
        ++n;
    return n;
}

bool IsAscii(std::string_view text)
{
    std::size_t n = 0;
    for (std::uint64_t eight; n + 8 <= text.size(); n += 8) {
        std::memcpy(&eight, text.data() + n, 8);
        if (eight & 0x8080808080808080)
            return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(n), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (ReadUtf8(bytes, i) == U'\uFFFD' && bytes.substr(start, i - start) != "\uFFFD")
            return false;
    }
    return true;
}

// The text file, or the standard input, read in blocks and handed out a line at a time:
// only the lines being read are held, never the whole text.
class TTextInput {
public:
    TTextInput() = default;
    TTextInput(const TTextInput&) = delete;
    TTextInput& operator=(const TTextInput&) = delete;
    ~TTextInput()
    {
        if (FFd > 0)
            ::close(FFd);
    }

    // Opens `file` ("-" for the standard input); on failure says why on the error stream.
    bool Open(const std::string& file)
    {
        FName = file == "-" ? std::string("the standard input") : "'" + file + "'";
        if (file == "-") {
            FFd = STDIN_FILENO;
        } else {
            // A directory opens on Linux and fails only on the first read: say it plainly.
            struct stat info {};
            if (::stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
                std::cerr << "qmprint print: " << FName << " is a folder; give a file\n";
                return false;
            }
            FFd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (FFd < 0) {
                std::cerr << "qmprint print: cannot read " << FName << ": " << std::strerror(errno) << "\n";
                return false;
            }
        }
        struct stat info {};
        FSeekable = ::fstat(FFd, &info) == 0 && S_ISREG(info.st_mode);
        if (FSeekable) {
            const off_t at = ::lseek(FFd, 0, SEEK_CUR);
            FSeekable = at >= 0;
            FOffset = FStart = std::max<off_t>(at, 0);
        }
        return true;
    }

    // A file can be read again from its start (Restart); a pipe cannot.
    bool Seekable() const { return FSeekable; }
    // Reads the text again from where it started; false (with the reason in Error) when
    // that fails.
    bool Restart()
    {
        if (!FSeekable || ::lseek(FFd, FStart, SEEK_SET) != FStart) {
            FError = FSeekable ? std::strerror(errno) : "it cannot be read again";
            return false;
        }
        FOffset = FStart;
        FPos = FEnd = FLine = 0;
        FAtEnd = false;
        FError.clear();
        return true;
    }

    // "'notes.txt'", or "the standard input".
    const std::string& Name() const { return FName; }

    // Whether anything but blanks, line ends and form feeds follows: something a page would
    // show. Reads ahead as far as it needs to.
    bool HoldsText()
    {
        for (std::size_t seen = 0;;) {
            const std::string_view ahead(FBuffer.data() + FPos + seen, FEnd - FPos - seen);
            if (ahead.find_first_not_of(" \t\r\n\f\v") != std::string_view::npos)
                return true;
            seen = FEnd - FPos;
            if (!Fill(FPos))
                return false;
        }
    }

    // The next line, without its line feed; false at the end of the text or on a read error.
    bool NextLine(std::string_view& line)
    {
        for (std::size_t seen = 0;;) {
            const char* start = FBuffer.data() + FPos;
            if (const void* feed = std::memchr(start + seen, '\n', FEnd - FPos - seen)) {
                line = std::string_view(start, static_cast<const char*>(feed) - start);
                FLine = FPos;
                FPos += line.size() + 1;
                return true;
            }
            seen = FEnd - FPos;
            if (!Fill(FPos)) {
                if (FPos == FEnd || !FError.empty())
                    return false;
                line = std::string_view(FBuffer.data() + FPos, FEnd - FPos);  // the last line has no line feed
                FLine = FPos;
                FPos = FEnd;
                return true;
            }
        }
    }

    // Whether the text from the start of the line NextLine gave last to its end is
    // well-formed UTF-8; that line comes again next. A file is read again from there; the
    // standard input, which cannot go back, is held from there as far as it was read.
    bool RestIsUtf8()
    {
        const off_t line = FOffset + static_cast<off_t>(FLine);
        std::size_t checked = FLine;
        bool valid = true;
        for (;;) {
            // Whole lines only: a sequence cut by the end of a block would not be valid, and
            // none runs over a line feed.
            std::size_t upTo = FEnd;
            if (!FAtEnd) {
                const std::string_view in(FBuffer.data() + checked, FEnd - checked);
                const std::size_t feed = in.rfind('\n');
                upTo = feed == std::string_view::npos ? checked : checked + feed + 1;
            }
            if (!IsValidUtf8(std::string_view(FBuffer.data() + checked, upTo - checked))) {
                valid = false;
                break;
            }
            checked = upTo;
            if (FAtEnd || !FError.empty())
                break;
            const std::size_t keep = FSeekable ? checked : static_cast<std::size_t>(line - FOffset);
            const off_t before = FOffset;
            Fill(keep);  // at the end, the last line is looked at on the next round
            checked -= static_cast<std::size_t>(FOffset - before);
        }
        if (line >= FOffset) {
            FPos = static_cast<std::size_t>(line - FOffset);
        } else if (::lseek(FFd, line, SEEK_SET) == line) {
            FOffset = line;
            FPos = FEnd = 0;
            FAtEnd = false;
        } else {
            FError = std::strerror(errno);
        }
        return valid;
    }

    // Why reading failed; empty while it has not.
    const std::string& Error() const { return FError; }

private:
    static constexpr std::size_t Block = 256 * 1024;

    // Reads more after what is held, first dropping the bytes before `keep`. False at the
    // end of the text or on a read error.
    bool Fill(std::size_t keep)
    {
        if (FAtEnd || !FError.empty())
            return false;
        if (keep > 0) {
            std::memmove(FBuffer.data(), FBuffer.data() + keep, FEnd - keep);
            FEnd -= keep;
            FPos -= std::min(FPos, keep);
            FLine -= std::min(FLine, keep);
            FOffset += static_cast<off_t>(keep);
        }
        if (FBuffer.size() - FEnd < Block)
            FBuffer.resize(std::max(FBuffer.size() * 2, FEnd + Block));
        for (;;) {
            const ssize_t got = ::read(FFd, FBuffer.data() + FEnd, FBuffer.size() - FEnd);
            if (got > 0) {
                FEnd += static_cast<std::size_t>(got);
                return true;
            }
            if (got == 0) {
                FAtEnd = true;
                return false;
            }
            if (errno != EINTR) {
                FError = std::strerror(errno);
                return false;
            }
        }
    }

    std::string FName;
    int FFd = -1;
    bool FSeekable = false;
    std::string FBuffer;
    std::size_t FEnd = 0;   // bytes held in FBuffer
    std::size_t FPos = 0;   // the first byte not handed out yet
    std::size_t FLine = 0;  // the start of the line handed out last
    off_t FOffset = 0;      // where FBuffer[0] lies in the text
    off_t FStart = 0;       // where the text starts in a file
    bool FAtEnd = false;
    std::string FError;
};

// How the bytes of a line become the UTF-8 text of the page in one pass: decoded from the
// input's encoding, tabs to the next multiple of eight columns as a terminal shows them,
// and control characters as '?' unless the text goes raw.
class TLineIntake {
public:
    TLineIntake(TInputEncoding encoding, bool raw) : FRaw(raw) { SetEncoding(encoding); }

    // Latin-1 and CP1252 take the page's text of each byte from 0x80 up from a table.
    void SetEncoding(TInputEncoding encoding)
    {
        FEncoding = encoding;
        if (encoding != TInputEncoding::Latin1 && encoding != TInputEncoding::Cp1252)
            return;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            std::string& text = FHighBytes[static_cast<std::size_t>(byte - 0x80)];
            text.clear();
            AppendUtf8(text,
                encoding == TInputEncoding::Latin1
                    ? char32_t(byte)
                    : DecodeCharFromCodePage(static_cast<unsigned char>(byte), TCodePage::CP1252));
            if (!FRaw)
                text = MaskControls(text);
        }
    }
    TInputEncoding Encoding() const { return FEncoding; }

    // `piece`, a line or a part of one between form feeds, as the page shows it.
    void Take(std::string_view piece, std::string& out) const
    {
        out.clear();
        std::size_t column = 0;
        for (std::size_t i = 0; i < piece.size();) {
            const std::size_t run = PrintableRun(piece.substr(i));
            out.append(piece, i, run);
            column += run;
            i += run;
            if (i == piece.size())
                break;
            const auto byte = static_cast<unsigned char>(piece[i]);
            if (byte == '\t') {
                const std::size_t next = (column / 8 + 1) * 8;
                out.append(next - column, ' ');
                column = next;
                ++i;
            } else if (byte < 0x80) {
                out.push_back(FRaw || byte == '\r' ? static_cast<char>(byte) : '?');
                ++column;
                ++i;
            } else if (FEncoding == TInputEncoding::Latin1 || FEncoding == TInputEncoding::Cp1252) {
                out += FHighBytes[byte - 0x80];
                ++column;
                ++i;
            } else {
                // A byte that starts no well-formed sequence stays as it is, one column wide.
                const std::size_t start = i;
                const char32_t c = ReadUtf8(piece, i);
                if (!FRaw && c >= 0x80 && c <= 0x9F)
                    out.push_back('?');
                else
                    out.append(piece, start, i - start);
                ++column;
            }
        }
    }

private:
    TInputEncoding FEncoding;
    const bool FRaw;
    std::array<std::string, 128> FHighBytes;
};

// One line of the file per line of the page, from column 1; a page holds `linesPerPage`
// lines, and a form feed starts a new page. A page is begun only when text comes for it, so
// blank lines or a form feed at the end of the file eject no empty sheet; form feeds in a
// row still give the empty pages a printer would. Without a named encoding, text that is
// not valid UTF-8 is taken as CP1252, which reads Latin-1 files as well (its extra
// characters lie where Latin-1 has only control codes): lines of ASCII read alike either
// way, so the question is put at the first line that is not. A document holds at most
// `window` pages: when another is needed, `windowFull` takes the document away (and false
// from it ends the reading) and the text goes on in a new one. False on a read error.
bool WriteText(TQmPrinter& printer, TTextInput& in, TInputEncoding encoding, bool raw, int linesPerPage,
    std::size_t window = SIZE_MAX, const std::function<bool()>& windowFull = {})
{
    printer.StartDoc();
    bool stopped = false;
    TLineIntake intake(encoding, raw);
    int line = 0;
    int pageBreaks = 0;  // owed before the next text
    std::string text;
    auto put = [&](std::string_view piece) {
        if (++line > linesPerPage) {
            ++pageBreaks;
            line = 1;
        }
        if (piece.empty())
            return;
        for (; pageBreaks > 0 && !stopped; --pageBreaks) {
            if (printer.PageCount() < window) {
                printer.NewPage();
            } else {
                stopped = !windowFull();
                printer.StartDoc();
            }
        }
        if (stopped)
            return;
        intake.Take(piece, text);
        printer.WriteStd(1, static_cast<std::uint8_t>(line), text);
    };
    for (std::string_view bytes; !stopped && in.NextLine(bytes);) {
        if (intake.Encoding() == TInputEncoding::Guess && !IsAscii(bytes)) {
            intake.SetEncoding(in.RestIsUtf8() ? TInputEncoding::Utf8 : TInputEncoding::Cp1252);
            continue;  // the same line again
        }
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.remove_suffix(1);
        for (std::size_t feed; (feed = bytes.find('\f')) != std::string_view::npos; bytes.remove_prefix(feed + 1)) {
            if (feed > 0)
                put(bytes.substr(0, feed));
            ++pageBreaks;
            line = 0;
        }
        put(bytes);
    }
    return in.Error().empty();
}

int ReadError(const TTextInput& in)
{
    std::cerr << "qmprint print: cannot read " << in.Name() << ": " << in.Error() << "\n";
    return 1;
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

// Pages in one job of a long print: a few thousand keep the memory of the tool small while
// the port always has the next job waiting.
constexpr std::size_t WindowPages = 2000;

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

// Prints a text file through the same paths as a host's document: Windows mode on the
// system printer (its default unless another is named), or Fast mode through the spooler
// to a port.
int RunPrint(const Arguments& args)
{
    std::string file, mode, printerName, pdfFile, port, title, modelName, pageSizeName;
    int copies = 1;
    std::optional<int> pageLength, lines;
    bool noTransliterate = false;
    TInputEncoding encoding = TInputEncoding::Guess;
    bool raw = false;
    auto text = [](std::string& into) { return [&into](const std::string& v) { return !(into = v).empty(); }; };
    const std::vector<TOption> options = {
        {"--mode", "windows or fast", [&](const std::string& v) { return (mode = v) == "windows" || v == "fast"; }},
        {"--printer", "a printer name (see 'qmprint printers')", text(printerName)},
        {"--pdf", "a file name", text(pdfFile)},
        {"--port", "a port, device or file name", text(port)},
        {"--model", "a model name (see 'qmprint models')", text(modelName)},
        {"--page-size", "a page size", text(pageSizeName)},
        {"--page-length", "a number of lines from 1 to 255",
            [&](const std::string& v) { return (pageLength = WholeNumber(v, 1, 255)).has_value(); }},
        {"--lines", "a number of lines from 1 to 255",
            [&](const std::string& v) { return (lines = WholeNumber(v, 1, 255)).has_value(); }},
        {"--no-transliterate", nullptr, [&](const std::string&) { return noTransliterate = true; }},
        {"--encoding", "utf-8, latin1 or cp1252",
            [&](const std::string& v) {
                const auto e = InputEncodingByName(v);
                encoding = e.value_or(encoding);
                return e.has_value();
            }},
        {"--raw", nullptr, [&](const std::string&) { return raw = true; }},
        {"--title", "a text",
            [&](const std::string& v) {
                title = v;
                return true;
            }},
        {"--copies", "a number from 1 to 999",
            [&](const std::string& v) {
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
            return UsageError(PrintCommand,
                "--printer and --pdf are for Windows mode, --port, --model, --page-size, "
                "--page-length and --no-transliterate for Fast mode");
        mode = windowsOptions ? "windows" : "fast";
    } else if (mode == "fast" && windowsOptions) {
        return UsageError(PrintCommand, "--printer and --pdf are for Windows mode (the Fast model is --model)");
    } else if (mode == "windows" && fastOptions) {
        return UsageError(
            PrintCommand, "--port, --model, --page-size, --page-length and --no-transliterate are for Fast mode");
    }

    std::optional<TPrinterModel> model;
    if (!modelName.empty() && !(model = FastModelByName(PrintCommand, modelName)))
        return 2;
    std::optional<TPageSize> pageSize;
    if (!pageSizeName.empty() && !(pageSize = PageSizeByName(pageSizeName)))
        return UsageError(
            PrintCommand, "there is no page size called '" + pageSizeName + "'; the page sizes are " + PageSizeList());
    // A page length is a length of continuous paper.
    if (pageLength && !pageSize)
        pageSize = pzContinuous;
    if (pageLength && *pageSize != pzContinuous)
        return UsageError(PrintCommand, "--page-length is for --page-size Continuous");
    if (mode == "fast" && lines) {
        // More lines than the paper holds would run onto the next sheet.
        const TPageSize paper = pageSize.value_or(pzLegal);
        const int paperLines = FastPageLengthLines(paper, static_cast<std::uint8_t>(pageLength.value_or(0)));
        if (*lines > paperLines)
            return UsageError(PrintCommand,
                "--lines needs a number from 1 to " + std::to_string(paperLines) + " (the lines of "
                    + PageSizeNames()[paper].substr(2) + " paper), not '" + std::to_string(*lines) + "'");
    }

    TTextInput in;
    if (!in.Open(file))
        return 1;
    if (!in.HoldsText()) {
        if (!in.Error().empty())
            return ReadError(in);
        std::cerr << "qmprint print: nothing to print: " << in.Name() << " holds no text\n";
        return 0;
    }

    TPrinter& platform = Printer();
    if (mode == "windows") {
        // The system's default printer (the default CUPS queue, else the built-in PDF
        // printer) unless another is named; --pdf takes the PDF printer.
        const std::string target = !printerName.empty() ? printerName
            : !pdfFile.empty()                          ? std::string(TPdfPrinterDevice::DefaultName)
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
                return UsageError(
                    PrintCommand, "--pdf writes through the built-in PDF printer, not '" + printerName + "'");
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
        // Lines below the printer's page would not be drawn.
        if (lines && printer.LinesPerPage() > 0 && *lines > printer.LinesPerPage())
            return UsageError(PrintCommand,
                "--lines needs a number from 1 to " + std::to_string(printer.LinesPerPage())
                    + " (the lines of a page of " + platform.Current().Name() + "), not '" + std::to_string(*lines)
                    + "'");
        if (lines)
            printer.SetLinesPerPage(static_cast<std::uint8_t>(*lines));
        if (!WriteText(printer, in, encoding, raw, printer.LinesPerPage() > 0 ? printer.LinesPerPage() : 66))
            return ReadError(in);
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
    // The paper gives the lines (four fewer than it holds) unless --lines says otherwise.
    // Without a system printer to measure, the default paper has its lines counted alike.
    const int paperLines = FastPageLengthLines(printer.PageSize(), printer.PageLength());
    if (lines)
        printer.SetLinesPerPage(static_cast<std::uint8_t>(*lines));
    else if (printer.LinesPerPage() == 0)
        printer.SetLinesPerPage(static_cast<std::uint8_t>(paperLines - 4));
    TProgress progress;
    printer.SetPageSentObserver([&](const TPrintJobResult& r, int) { progress.PageSent(r.PagesSent); });
    bool interrupted;
    std::size_t pagesRead = 0;
    std::size_t jobs = 0;
    bool readOk = true;
    std::size_t pages = 0;  // of all copies; 0 while the text's count of pages is not known
    // Copies come whole one after another: a file is read once for each, and a text from a
    // pipe printed more than once is held whole, as one job of all its copies.
    const bool readEachCopy = copies > 1 && in.Seekable();
    {
        // Taken over before the worker starts, so that no signal finds the default action.
        const TInterruptScope interrupt(printer);
        const TScopedAnswerer quiet(std::make_shared<TToolAnswerer>(DialogAnswerer()));
        // Each window of pages is one job of the print, queued while the next is read; the
        // spooler holds at most one more, so memory stays bounded whatever the text's size.
        if (readEachCopy)
            printer.SetCopies(1);
        const std::size_t window = copies > 1 && !readEachCopy ? SIZE_MAX : WindowPages;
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
        const int pageLines = std::min<int>(paperLines, printer.LinesPerPage());
        for (int pass = 0; pass < (readEachCopy ? copies : 1) && readOk && !stopped(); ++pass) {
            readOk = (pass == 0 || in.Restart())
                && WriteText(printer, in, encoding, raw, pageLines, window, windowFull);
            if (!readOk || stopped())
                break;
            // Known before the first copy's last job starts, so that even a short text shows
            // it from page 1.
            if (pass == 0) {
                pages = (pagesRead + printer.PageCount()) * static_cast<std::size_t>(copies);
                progress.SetTotal(static_cast<int>(pages));
            }
            queue(readEachCopy && pass + 1 < copies);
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
    const std::size_t queued = pagesRead * static_cast<std::size_t>(readEachCopy || copies < 1 ? 1 : copies);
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
        std::cerr << "qmprint print: printing to '" << printer.FastPort() << "' failed after " << result.PagesSent
                  << ofPages << " page(s): " << why << "\n";
        return 1;
    }
    std::cout << "Sent " << result.PagesSent << " page(s) to " << printer.FastPort() << " as " << printer.GetModelName()
              << "\n";
    return 0;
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
    "print FILE [--mode fast|windows] [--title TEXT] [--copies N] [--lines N] [--encoding NAME] [--raw]\n"
    "         Fast mode:    [--port NAME] [--model NAME] [--page-size NAME] [--page-length N] [--no-transliterate]\n"
    "         Windows mode: [--printer NAME] [--pdf OUT.pdf]",
    DetailsText().c_str(),
    RunPrint,
};
