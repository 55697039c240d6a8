#include "CommandLine.h"

#include "engine/QmPrint.h"
#include "platform/print/TPrinter.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "printers/TQmPrinters.h"

#include <iostream>
#include <memory>
#include <optional>

namespace {

// What this desk can print on: the system's printers, the Fast models, and the named
// printers the configuration dialogs keep for the current user.
int RunPrinters(const Arguments& args)
{
    std::string key;
    const std::vector<TOption> options = {
        {"--key", "the key the named printers are kept under", [&](const std::string& v) { return !(key = v).empty(); },
            "KEY",
            "list the named printers kept under KEY, e.g. 'SOFTWARE\\Quorvane\\Printers' (default: the "
            "dialogs' own key)"},
    };
    if (const auto exit = ParseArguments(PrintersCommand, args, options, nullptr))
        return *exit;

    TPrinter& printer = Printer();
    std::cout << "Installed printers:\n";
    const auto installed = printer.Printers();
    for (int i = 0; i < static_cast<int>(installed.size()); ++i)
        std::cout << (i == printer.PrinterIndex() ? "  * " : "    ") << installed[static_cast<std::size_t>(i)] << "\n";
    if (installed.empty())
        std::cout << "    (none)\n";

    std::cout << "\nFast models:\n";
    TStrings models;
    TQmPrinter::GetModels(models);
    for (const auto& m : models)
        std::cout << "    " << m << "\n";

    // The list reads the default key when it is made and shows what fails as a message;
    // here the Load below reports it, once, as the command's error.
    auto quiet = std::make_shared<TScriptedAnswerer>();
    std::optional<TScopedAnswerer> silence(std::in_place, quiet);
    TQmPrinters list(nullptr);
    silence.reset();
    list.SetSaveMode(smRegistry);
    if (!key.empty())
        list.SetSaveTo(key);
    list.Load();
    std::cout << "\nNamed printers (" << list.SaveTo() << "):\n";
    if (list.GetPrinterCount() == 0)
        std::cout << "    (none)\n";
    for (int i = 0; i < list.GetPrinterCount(); ++i) {
        const TQmPrn& p = *list.GetPrinter(i);
        std::cout << "    " << p.Name << "\n"
                  << "        mode " << (p.Mode == pmWindows ? "Windows" : "Fast") << ", fast model " << p.FastModel
                  << ", port " << p.FastPort << "\n"
                  << "        system printer " << (p.WinModel.empty() ? "-" : p.WinModel) << ", margins " << p.MarginTop
                  << " / " << p.MarginBottom << "\n";
    }
    return 0;
}

}  // namespace

const TCommand PrintersCommand = {
    "printers",
    "list the installed printers, the models and the named printers",
    "printers [OPTION]...",
    "The installed printers are the system's (* marks the default); the named printers are those the printer "
    "configuration dialogs keep for the current user.\n",
    RunPrinters,
};
