#include "Commands.h"

#include "platform/core/Exceptions.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(const Arguments&);
};

const Command Commands[] = {
    {"demo", "demo", "write a sample two-page invoice, round-trip it through a form file, show it", RunDemo},
    {"models", "models", "list the printer models and their control sequences", RunModels},
    {"printers", "printers [--key KEY]", "list the installed printers, the models and the named printers", RunPrinters},
    {"print", "print FILE [--mode fast|windows] [OPTIONS]",
     "print a text file through the Fast spooler, or on the system printer (PDF unless named)", RunPrint},
    {"emulate", "emulate FILE [--model NAME] [--codepage 437|850] [--format text|html]",
     "show the pages a Fast-mode byte stream prints, and what it does not understand", RunEmulate},
};

void PrintHelp(std::ostream& out)
{
    out << "Usage: qmprint COMMAND [ARGS]\n\n"
           "Prints line-and-column documents: raw to character printers, or through the system printer.\n\n"
           "Commands:\n";
    for (const Command& c : Commands) {
        std::string usage = c.usage;
        out << "  " << usage << std::string(usage.size() < 40 ? 40 - usage.size() : 1, ' ') << c.summary << "\n";
    }
    out << "\nOptions:\n  --help      show this help\n  --version   show the version\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintHelp(std::cerr);
        return 2;
    }
    const std::string first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") {
        PrintHelp(std::cout);
        return 0;
    }
    if (first == "--version") {
        std::cout << "qmprint " << QMPRINT_VERSION << "\n";
        return 0;
    }
    for (const Command& c : Commands) {
        if (first != c.name)
            continue;
        // Windows need an application object; without a display the offscreen platform
        // keeps every command usable from a plain shell.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QApplication app(argc, argv);
        Arguments args(argv + 2, argv + argc);
        try {
            return c.run(args);
        } catch (const std::exception& e) {
            std::cerr << "qmprint " << c.name << ": " << e.what() << "\n";
            return 1;
        }
    }
    std::cerr << "qmprint: unknown command '" << first << "'\n\n";
    PrintHelp(std::cerr);
    return 2;
}
