#include "CommandLine.h"

#include "spooler/TFastEmulator.h"

#include <iostream>

namespace {

int RunEmulate(const Arguments& args)
{
    std::string file;
    std::string modelName = "Epson_FX";
    std::string codePage = "437";
    std::string format = "text";
    const std::vector<TOption> options = {
        {"--model", "a model name (see 'qmprint models')", [&](const std::string& v) { return !(modelName = v).empty(); }},
        {"--codepage", "437 or 850", [&](const std::string& v) { return (codePage = v) == "437" || v == "850"; }},
        {"--format", "text or html", [&](const std::string& v) { return (format = v) == "text" || v == "html"; }},
    };
    if (const auto exit = ParseArguments(EmulateCommand, args, options, &file))
        return *exit;
    if (file.empty())
        return UsageError(EmulateCommand, "no FILE given (a file 'qmprint print' wrote, or - for the standard input)");
    const auto model = FastModelByName(EmulateCommand, modelName);
    if (!model)
        return 2;
    const auto bytes = ReadInput(EmulateCommand, file);
    if (!bytes)
        return 1;
    if (bytes->empty())
        std::cerr << "qmprint emulate: '" << file << "' is empty: no pages to show\n";

    const TFastEmulator emulator(*model, codePage == "850" ? TCodePage::CP850 : TCodePage::CP437);
    const TEmulation result = emulator.Run(*bytes);
    std::cout << (format == "html" ? TFastEmulator::FormatHtml(result, file) : TFastEmulator::FormatText(result));
    return 0;
}

} // namespace

const TCommand EmulateCommand = {
    "emulate",
    "show the pages a Fast-mode byte stream prints, and what it does not understand",
    "emulate FILE [--model NAME] [--codepage 437|850] [--format text|html]",
    "FILE is what a Fast-mode job sent (a file port of 'qmprint print'), or - for the standard\n"
    "input. The stream is read as a printer of --model would read it (Epson_FX unless named; see\n"
    "'qmprint models'), its text in code page 437 or 850 (437 unless named). Each page is shown\n"
    "with its line numbers; runs in bold, italic, underline, compressed or double-wide print are\n"
    "marked under the line, and every byte sequence the model does not know is named with its\n"
    "offset. --format html writes the pages as one HTML page instead.\n",
    RunEmulate,
};
