#pragma once

#include "spooler/TPrintPort_p.h"

#include <signal.h>

#include <sys/types.h>

#include <atomic>
#include <string>

namespace qmprint::detail {

// A device (parallel or USB printer, a pty, a FIFO) or a file, written with plain system
// calls and non-blocking so that a printer that stops taking bytes fails the page after
// the write time-out instead of holding the worker for ever.
//
// A regular file (or a name where none exists yet) receives its job in a new file beside
// it, open from the first page to the end of the job, which then takes the file's place in
// one step: a job that fails or is killed leaves the file as it was, and removing the name
// meanwhile loses nothing. A job that adds to the file (one that continues another) starts
// its file from a copy of it. When that last step fails (a full disk, a folder made read-only
// or removed), the file stays as it was too and the job fails with the reason. Devices and
// FIFOs are opened for every page.
class TDevicePort : public TPrintPort {
public:
    TDevicePort(TPortAddress address, const std::atomic<bool>* stop) : FAddress(std::move(address)), FStop(stop) {}
    ~TDevicePort() override
    {
        Abandon();
        DropJobFile();
    }

    void OpenPage(bool firstPageOfJob) override;
    void Write(std::string_view bytes) override;
    void Flush() override;
    void ClosePage() override;
    void Abandon() override;
    // Raises when the job's file cannot be flushed, named or put in the target's place.
    void EndJob(bool completed) override;

    // Whether a job's file begins without a name where the folder allows it (the default).
    // Off, every job takes the way of folders that do not: a named file from the start.
    static void SetUnnamedJobFiles(bool on) { FUnnamedJobFiles.store(on); }

private:
    // `keepContent`: the job adds to what the file holds.
    bool BeginJobFile(bool keepContent);
    // Closes the job's file and removes its name; false when the name could not go.
    bool DropJobFile();
    // Links the unnamed job file to a free name beside the target; 0 or the reason.
    int NameJobFile();
    std::string Reason(const std::string& what, int error) const;
    static constexpr std::size_t BufferSize = 64 * 1024;
    static constexpr off_t WriteBackStep = 1 << 20;
    // Sets the disk writing what the job's file has taken since the last call, a megabyte at a
    // time: the wait at the job's end covers at most the last one.
    void StartWriteBack();
    [[noreturn]] void Fail(const std::string& what, int error) const;
    void WriteNow(std::string_view bytes);
    TPortAddress FAddress;
    const std::atomic<bool>* FStop;
    int FFd = -1;
    bool FRegular = false;
    std::string FBuffer;
    sigset_t FSignals{};
    // The job's own file while it is written (see above): its descriptor, the target it
    // replaces at the end, and the name it has meanwhile (empty while it has none).
    int FJobFd = -1;
    std::string FTarget;
    std::string FTempName;
    bool FJobFailed = false;
    off_t FWriteBackFrom = 0;  // the job file's bytes from here on are not yet on their way to disk
    static std::atomic<bool> FUnnamedJobFiles;
};

}  // namespace qmprint::detail
