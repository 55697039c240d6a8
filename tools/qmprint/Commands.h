#pragma once

// The subcommands of the qmprint tool. Each takes the arguments after its name and returns
// the process exit code; a new command adds itself to the table in main.cpp.

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

int RunDemo(const Arguments& args);
int RunModels(const Arguments& args);
int RunEmulate(const Arguments& args);
int RunPrinters(const Arguments& args);
int RunPrint(const Arguments& args);
