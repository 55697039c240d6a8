#include "Commands.h"

#include "spooler/TFastEmulator.h"

#include <fstream>
#include <iostream>
#include <iterator>

namespace {

int Usage(const std::string& problem)
{
    std::cerr << "qmprint emulate: " << problem << "\n"
              << "usage: qmprint emulate FILE [--model NAME] [--codepage 437|850] [--format text|html]\n";
    return 2;
}

} // namespace

int RunEmulate(const Arguments& args)
{
    std::string file;
    std::string modelName = "Epson_FX";
    std::string codePage = "437";
    std::string format = "text";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        if (a == "--model") {
            if (!value(modelName))
                return Usage("--model needs a name");
        } else if (a == "--codepage") {
            if (!value(codePage))
                return Usage("--codepage needs 437 or 850");
        } else if (a == "--format") {
            if (!value(format))
                return Usage("--format needs text or html");
        } else if (a == "--help" || a == "-h") {
            Usage("reads a Fast-mode byte stream and shows the pages a printer would print");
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
    const auto model = TFastEmulator::ModelByName(modelName);
    if (!model) {
        std::cerr << "qmprint emulate: unknown model '" << modelName << "'; the models are:\n";
        for (int m = 0; m < PrinterModelCount; ++m)
            std::cerr << "  " << PrinterModelNames()[static_cast<std::size_t>(m)] << "  ("
                      << ModelDisplayName(static_cast<TPrinterModel>(m)) << ")\n";
        return 2;
    }
    if (codePage != "437" && codePage != "850")
        return Usage("--codepage must be 437 or 850");
    if (format != "text" && format != "html")
        return Usage("--format must be text or html");

    std::string bytes;
    if (file == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::cerr << "qmprint emulate: cannot open '" << file << "'\n";
            return 1;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    const TFastEmulator emulator(*model, codePage == "850" ? TCodePage::CP850 : TCodePage::CP437);
    const TEmulation result = emulator.Run(bytes);
    std::cout << (format == "html" ? TFastEmulator::FormatHtml(result, file) : TFastEmulator::FormatText(result));
    return 0;
}
