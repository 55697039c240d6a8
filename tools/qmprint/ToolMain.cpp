#include "CommandLine.h"
#include "QtNotices.h"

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
    out << "usage: qmprint COMMAND [OPTION]... [FILE]\n\n"
        << Wrapped("Prints line-and-column documents: raw to character printers, or through the system printer.", 0)
        << "\n\nCommands:\n";
    for (const TCommand* c : Commands) {
        const std::string name = c->Name;
        out << "  " << name << std::string(12 - name.size(), ' ') << Wrapped(c->Summary, 14, 14) << "\n";
    }
    out << "\nOptions:\n  -h, --help      show this help and exit\n  -V, --version   show the version and exit\n\n"
           "'qmprint COMMAND --help' or 'qmprint help COMMAND' shows a command's options.\n";
}

// Whether the arguments ask for the help or the version only, which need no application.
bool AsksForHelp(const Arguments& args)
{
    for (const std::string& a : args) {
        if (a == "--")
            return false;
        if (a == "--help" || a == "-h" || a == "--version" || a == "-V")
            return true;
    }
    return false;
}

}  // namespace

// The program's commands: the launcher (main.cpp) loads this module and hands it the
// command line of every command but the emulator's.
extern "C" __attribute__((visibility("default"))) int QmPrintToolMain(int argc, char** argv)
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
        return c->Run({"--help"});
    }
    if (first == "--version" || first == "-V") {
        ShowVersion();
        return 0;
    }
    const TCommand* c = FindCommand(first);
    if (!c) {
        std::cerr << "qmprint: unknown command '" << first << "'; 'qmprint --help' lists the commands\n";
        return 2;
    }
    Arguments args(argv + 2, argv + argc);
    QuietQtNotices();
    // Windows need an application object; without a display the offscreen platform
    // keeps every command usable from a plain shell. Fast printing draws nothing: without
    // a GUI application it neither needs a display nor warns about the lack of one. The
    // help, the list of models and the emulator, which reads bytes and writes text, need no
    // application at all.
    std::unique_ptr<QCoreApplication> app;
    const bool noApplication = AsksForHelp(args) || c == &ModelsCommand || c == &EmulateCommand;
    if (noApplication) {
        // Nothing of Qt runs.
    } else if (c == &PrintCommand && !PrintUsesWindows(args)) {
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
