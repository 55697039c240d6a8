/*
 * Turns a saved Fast-mode byte stream back into readable pages, as text or as one HTML page.
 * RunEmulate checks the options, opens the file or takes the standard input, then loops: ReadFull
 * fetches a piece, the emulator for the chosen format consumes it, and the result gathers in out
 * until writeOut sends it through WriteAll. Pieces must be fed in order, and the end of the stream
 * must go through Finish. The exit code is 2 for a bad command line or model and 1 when reading,
 * writing or emulating fails.
 */
#include "CommandLine.h"

#include "fast/TFastEmulator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The stream is read in pieces of this size: the pages a piece ends are shown before the
// sequences it does not understand, so the size is part of what the text looks like.
constexpr std::size_t ReadSize = 64 * 1024;
// The text goes out in writes of about this size.
constexpr std::size_t WriteSize = 256 * 1024;

// Fills `buffer` unless the stream ends first (a pipe hands over less at a time); the bytes
// read, nothing on an error.
std::optional<std::size_t> ReadFull(int fd, char* buffer, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        // The end of the stream leaves a count below size, which is how RunEmulate learns that
        // this was the last piece.
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

bool WriteAll(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        // write may take only part of the text, so the next turn goes on from there. After a
        // failure errno still tells the caller why.
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + at, text.size() - at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += static_cast<std::size_t>(n);
    }
    return true;
}

int RunEmulate(const Arguments& args)
{
    std::string file;
    std::string modelName = "Epson_FX";
    std::string codePage = "437";
    std::string format = "text";
    const std::vector<TOption> options = {
        {"--model", "a model name (see 'qmprint models')",
            [&](const std::string& v) { return !(modelName = v).empty(); }, "NAME",
            "read the stream as this printer model would, see 'qmprint models' (default: Epson_FX)"},
        {"--codepage", "437 or 850", [&](const std::string& v) { return (codePage = v) == "437" || v == "850"; },
            "PAGE", "the text's code page, 437 or 850 (default: 437)"},
        {"--format", "text or html", [&](const std::string& v) { return (format = v) == "text" || v == "html"; },
            "FORMAT", "text, or html for one HTML page (default: text)"},
    };
    if (const auto exit = ParseArguments(EmulateCommand, args, options, &file))
        return *exit;
    if (file.empty())
        return UsageError(EmulateCommand, "no FILE given (a file 'qmprint print' wrote, or - for the standard input)");
    const auto model = FastModelByName(EmulateCommand, modelName);
    if (!model)
        return 2;
    struct stat info {};
    // Opening a folder for reading succeeds on Linux and only the read fails, so it is caught
    // here. When stat itself fails, the open below is left to report the reason.
    if (file != "-" && ::stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::cerr << "qmprint emulate: '" << file << "' is a folder; give a file\n";
        return 1;
    }
    const int in = file == "-" ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        std::cerr << "qmprint emulate: cannot read '" << file << "': " << std::strerror(errno) << "\n";
        return 1;
    }
    // Closes the file on every return below. The guard holds the address of in, which is declared
    // before it and so outlives it; the standard input is left open.
    const std::unique_ptr<const int, void (*)(const int*)> closer(&in, [](const int* fd) {
        if (*fd != STDIN_FILENO)
            ::close(*fd);
    });

    // A job of any length, or a device that never ends, is read and shown a page at a time.
    const TCodePage page = codePage == "850" ? TCodePage::CP850 : TCodePage::CP437;
    const bool html = format == "html";
    TFastEmulatorStream emulator(*model, page);
    TFastEmulatorTextStream textEmulator(*model, page);
    std::string out;
    const auto writeOut = [&out] {
        if (WriteAll(out)) {
            out.clear();
            return true;
        }
        std::cerr << "qmprint emulate: cannot write the pages: " << std::strerror(errno) << "\n";
        return false;
    };
    if (html)
        out = TFastEmulator::HtmlStart(file);
    std::vector<char> buffer(ReadSize);
    std::size_t total = 0;
    bool ok = true;
    bool more = true;
    while (ok && more) {
        const auto got = ReadFull(in, buffer.data(), buffer.size());
        if (!got) {
            // writeOut may change errno, so it is saved first; the pages already gathered go out
            // before the message.
            const int error = errno;
            writeOut();
            std::cerr << "qmprint emulate: cannot read '" << file << "': " << std::strerror(error) << "\n";
            return 1;
        }
        // A short piece is the last one. A stream of exactly 65536 bytes fills the first piece, so
        // a second turn reads 0 bytes and finishes with an empty piece.
        more = *got == buffer.size();
        total += *got;
        const std::string_view piece(buffer.data(), *got);
        if (html) {
            // Taken before Feed moves the count on: with 3 pages read so far, this piece's pages
            // start at 4.
            const std::size_t first = emulator.PagesRead() + 1;
            TEmulation pages;
            ok = emulator.Feed(piece, pages) && (more || emulator.Finish(pages));
            out += TFastEmulator::HtmlPages(pages, first);
        } else {
            // The text emulator's Finish takes the last piece itself, while the HTML branch feeds
            // it first and then finishes.
            ok = more ? textEmulator.Feed(piece, out) : textEmulator.Finish(piece, out);
        }
        if (out.size() >= WriteSize && !writeOut())
            return 1;
    }
    // Added after a failed feed too, so the HTML is closed before the error is reported.
    if (html)
        out += TFastEmulator::HtmlEnd();
    if (!writeOut())
        return 1;
    if (!ok) {
        std::string error = textEmulator.Error();
        if (html) {
            TEmulation last;
            emulator.Finish(last);
            error = last.Error;
        }
        std::cerr << "qmprint emulate: stopped reading '" << file << "' at " << error << "\n";
        return 1;
    }
    // An empty stream is only a notice on the error stream; the exit code stays 0.
    if (total == 0)
        std::cerr << "qmprint emulate: '" << file << "' is empty: no pages to show\n";
    return 0;
}

}  // namespace

const TCommand EmulateCommand = {
    "emulate",
    "show the pages a Fast-mode byte stream prints, and what it does not understand",
    "emulate [OPTION]... FILE",
    "FILE is what a Fast-mode job sent (a file port of 'qmprint print'), or - for the standard input. Each page is "
    "shown with its line numbers; runs in bold, italic, underline, compressed or double-wide print are marked under "
    "the line, and every byte sequence the model does not know is named with its offset.\n",
    RunEmulate,
};
