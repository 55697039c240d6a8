/*
 * Prints a fixed-order table of control sequences for each printer model to standard output,
 * reached through the command record at the end.
 */
#include "CommandLine.h"

#include "engine/QmPrint.h"

#include <iostream>

namespace {

int RunModels(const Arguments& args)
{
    if (const auto exit = ParseArguments(ModelsCommand, args, {}, nullptr))
        return *exit;
    // The same number is cast to the enum and indexes the names, so both must keep one order.
    for (int m = 0; m < PrinterModelCount; ++m) {
        const auto model = static_cast<TPrinterModel>(m);
        const TControlSequences& s = ModelSequences(model);
        std::cout << ModelDisplayName(model) << "  (" << PrinterModelNames()[m] << ")\n";
        const std::pair<const char*, const std::string*> rows[] = {
            {"Init", &s.Init},
            {"Setup", &s.Setup},
            {"PageLength", &s.PageLength},
            {"Normal", &s.Normal},
            {"Bold", &s.Bold},
            {"Italic", &s.Italic},
            {"DoubleWide", &s.DoubleWide},
            {"CompressOn", &s.CompressOn},
            {"CompressOff", &s.CompressOff},
            {"UnderlineOn", &s.UnderlineOn},
            {"UnderlineOff", &s.UnderlineOff},
        };
        // Values start 14 columns after the indent: "Bold" gets 10 blanks, "UnderlineOff" 2. A
        // label over 14 characters would wrap the unsigned subtraction to a huge count.
        for (const auto& [name, value] : rows)
            std::cout << "  " << name << std::string(14 - std::string(name).size(), ' ')
                      << (value->empty() ? "-" : *value) << "\n";
    }
    return 0;
}

}  // namespace

// The help text describes the brackets and the "-" that RunModels prints, so change them together.
const TCommand ModelsCommand = {
    "models",
    "list the printer models and their control sequences",
    "models [OPTION]...",
    "Each model is shown by its display name and, in brackets, the identifier that --model takes, with the control "
    "sequences it sends as decimal bytes (- for none).\n",
    RunModels,
};
