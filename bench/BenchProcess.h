#pragma once

// Running a peer's command line from a benchmark: its wall time and the peak memory of the
// process, with the command's exit status. The command runs under /bin/sh; start it with
// `exec` so that the figures are the program's own and not the shell's.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

extern char** environ;

namespace bench {

struct ProcessRun {
    bool ok = false;
    double seconds = 0;
    double peakMB = 0;
};

inline ProcessRun RunProcess(const std::string& command)
{
    ProcessRun r;
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return r;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakMB = double(usage.ru_maxrss) / 1024.0;  // Linux gives kilobytes
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

}  // namespace bench
