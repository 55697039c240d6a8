#include "CommandLine.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace {

const TCommand* const Commands[] = {
    &DemoCommand, &ModelsCommand, &PrintersCommand, &PrintCommand, &EmulateCommand, &RunCommand};

const TCommand* FindCommand(const std::string& name)
{
    for (const TCommand* c : Commands)
        if (name == c->Name)
            return c;
    return nullptr;
}

std::string CommandNames()
{
    std::string names;
    for (const TCommand* c : Commands)
        names += (names.empty() ? "" : ", ") + std::string(c->Name);
    return names;
}

void PrintHelp(std::ostream& out)
{
    out << "usage: qmprint COMMAND [ARGS]\n\n"
           "Prints line-and-column documents: raw to character printers, or through the system printer.\n\n"
           "Commands:\n";
    for (const TCommand* c : Commands) {
        const std::string name = c->Name;
        out << "  " << name << std::string(12 - name.size(), ' ') << c->Summary << "\n";
    }
    out << "\nOptions:\n  --help      show this help\n  --version   show the version\n\n"
           "'qmprint COMMAND --help' or 'qmprint help COMMAND' shows a command's arguments.\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "qmprint: no COMMAND given\n";
        PrintHelp(std::cerr);
        return 2;
    }
    const std::string first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") {
        if (argc == 2) {
            PrintHelp(std::cout);
            return 0;
        }
        const TCommand* c = argc == 3 ? FindCommand(argv[2]) : nullptr;
        if (!c) {
            std::cerr << "qmprint help: "
                      << (argc == 3 ? "unknown command '" + std::string(argv[2]) + "'"
                                    : std::string("give one COMMAND"))
                      << "; the commands are " << CommandNames() << "\n";
            return 2;
        }
        ShowHelp(*c);
        return 0;
    }
    if (first == "--version") {
        std::cout << "qmprint " << QMPRINT_VERSION << "\n";
        return 0;
    }
    const TCommand* c = FindCommand(first);
    if (!c) {
        std::cerr << "qmprint: unknown command '" << first << "'; 'qmprint --help' lists the commands\n";
        return 2;
    }
    Arguments args(argv + 2, argv + argc);
    // Windows need an application object; without a display the offscreen platform
    // keeps every command usable from a plain shell. Fast printing draws nothing: without
    // a GUI application it neither needs a display nor warns about the lack of one; nor
    // does reading a Fast stream back.
    std::unique_ptr<QCoreApplication> app;
    if ((c == &PrintCommand && !PrintUsesWindows(args)) || c == &EmulateCommand) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<QApplication>(argc, argv);
    }
    try {
        return c->Run(args);
    } catch (const std::exception& e) {
        std::cerr << "qmprint " << c->Name << ": " << e.what() << "\n";
        return 1;
    }
}
