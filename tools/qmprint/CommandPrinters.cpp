#include "Commands.h"

#include "engine/QmPrint.h"
#include "platform/print/TPrinter.h"
#include "printers/TQmPrinters.h"

#include <iostream>

// What this desk can print on: the system's printers, the Fast models, and the named
// printers the configuration dialogs keep for the current user.
int RunPrinters(const Arguments& args)
{
    std::string key;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--key" && i + 1 < args.size())
            key = args[++i];
        else {
            std::cerr << "usage: qmprint printers [--key 'SOFTWARE\\Quorvane\\Printers']\n";
            return 2;
        }
    }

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

    TQmPrinters list(nullptr);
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
                  << "        system printer " << (p.WinModel.empty() ? "-" : p.WinModel) << ", margins "
                  << p.MarginTop << " / " << p.MarginBottom << "\n";
    }
    return 0;
}
