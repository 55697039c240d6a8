#include "CommandLine.h"

#include "fast/TFastEmulator.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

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
    if (file != "-" && ::stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::cerr << "qmprint emulate: '" << file << "' is a folder; give a file\n";
        return 1;
    }
    std::ifstream opened;
    if (file != "-") {
        opened.open(file, std::ios::binary);
        if (!opened) {
            std::cerr << "qmprint emulate: cannot read '" << file << "': " << std::strerror(errno) << "\n";
            return 1;
        }
    }
    std::istream& in = file == "-" ? std::cin : opened;

    // A job of any length, or a device that never ends, is read and shown a page at a time.
    TFastEmulatorStream emulator(*model, codePage == "850" ? TCodePage::CP850 : TCodePage::CP437);
    const bool html = format == "html";
    if (html)
        std::cout << TFastEmulator::HtmlStart(file);
    std::vector<char> buffer(64 * 1024);
    std::size_t total = 0;
    bool ok = true;
    bool more = true;
    while (ok && more) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        more = got > 0 && in.good();
        if (in.bad()) {
            std::cerr << "qmprint emulate: cannot read '" << file << "': " << std::strerror(errno) << "\n";
            return 1;
        }
        total += got;
        const std::size_t first = emulator.PagesRead() + 1;
        TEmulation pages;
        ok = more ? emulator.Feed(std::string_view(buffer.data(), got), pages)
                  : emulator.Feed(std::string_view(buffer.data(), got), pages) && emulator.Finish(pages);
        std::cout << (html ? TFastEmulator::HtmlPages(pages, first) : TFastEmulator::FormatText(pages, first));
    }
    if (html)
        std::cout << TFastEmulator::HtmlEnd();
    std::cout.flush();
    if (!ok) {
        TEmulation last;
        emulator.Finish(last);
        std::cerr << "qmprint emulate: stopped reading '" << file << "' at " << last.Error << "\n";
        return 1;
    }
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
