#pragma once

// The subcommands of the qmprint tool. Each takes the arguments after its name and returns
// the process exit code: 0 done, 1 failed (a file, a port, a printer), 2 a usage error. A
// new command adds itself to the table in main.cpp.

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

struct TCommand {
    const char* Name;
    const char* Summary;   // one line for 'qmprint --help'
    const char* Synopsis;  // "emulate FILE [--model NAME] ...", one or more lines
    const char* Details;   // what the options mean, for 'qmprint COMMAND --help'; may be empty
    int (*Run)(const Arguments& args);
};

extern const TCommand DemoCommand;
extern const TCommand ModelsCommand;
extern const TCommand PrintersCommand;
extern const TCommand PrintCommand;
extern const TCommand EmulateCommand;
extern const TCommand RunCommand;

// Whether `qmprint print` with these arguments prints in Windows mode, which draws pages and
// so needs a GUI application object; Fast printing runs without one.
bool PrintUsesWindows(const Arguments& args);
