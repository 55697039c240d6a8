#pragma once

// Running a peer's command line from a benchmark: its wall time and the peak memory of the
// process, with the command's exit status. The command runs under /bin/sh; start it with
// `exec` so that the figures are the program's own and not the shell's.
//
// Both are read by a small runner (peers/process_runner.c) around a process it forked
// itself: a process this benchmark started directly would inherit the benchmark's own peak
// at its exec (the kernel carries the old address space's high-water mark into the new
// program's), and a peer would be charged with whatever the benchmark held at the time.
// The time is the runner's, from its fork to the command's end, so it leaves out the
// runner's own start.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
    char figuresFile[] = "/tmp/qmprint-bench-run-XXXXXX";
    const int fd = ::mkstemp(figuresFile);
    if (fd < 0)
        return r;
    ::close(fd);
    const char* argv[] = {QMPRINT_PROCESS_RUNNER, figuresFile, command.c_str(), nullptr};
    pid_t pid = 0;
    int status = 0;
    const bool ran = posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) == 0
        && waitpid(pid, &status, 0) == pid;
    long kb = 0;
    double seconds = 0;
    bool measured = false;
    if (std::FILE* f = std::fopen(figuresFile, "r")) {
        measured = std::fscanf(f, "%lf %ld", &seconds, &kb) == 2;
        std::fclose(f);
    }
    ::unlink(figuresFile);
    r.seconds = seconds;
    r.peakMB = double(kb) / 1024.0;  // Linux gives kilobytes
    r.ok = ran && measured && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

}  // namespace bench
