// The qmprint program. The emulator runs here on the C++ library alone, so that a job is
// shown in about the time it takes to read it; every other command lives in the commands
// module, which brings the library and Qt with it (some 10 ms of loading), and is loaded
// for it.
#include "CommandLine.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// Where the module is: beside the program in the build tree, in a folder of the library
// folder once installed.
std::string ModulePath()
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
    dir = dir.substr(0, dir.rfind('/') + 1);
    const std::string beside = dir + QMPRINT_COMMANDS_MODULE;
    if (::access(beside.c_str(), R_OK) == 0)
        return beside;
    return dir + QMPRINT_BIN_TO_LIB "/qmprint/" QMPRINT_COMMANDS_MODULE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string_view(argv[1]) == EmulateCommand.Name) {
        try {
            return EmulateCommand.Run(Arguments(argv + 2, argv + argc));
        } catch (const std::exception& e) {
            std::cerr << "qmprint " << EmulateCommand.Name << ": " << e.what() << "\n";
            return 1;
        }
    }
    const std::string path = ModulePath();
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_GLOBAL);
    if (!module) {
        std::cerr << "qmprint: cannot load its commands: " << ::dlerror() << "\n";
        return 1;
    }
    const auto run = reinterpret_cast<int (*)(int, char**)>(::dlsym(module, "QmPrintToolMain"));
    if (!run) {
        std::cerr << "qmprint: '" << path << "' holds no commands\n";
        return 1;
    }
    return run(argc, argv);
}
