#pragma once

#include "spooler/TPrintPort_p.h"

#include <signal.h>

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
// meanwhile loses nothing. Devices and FIFOs are opened for every page.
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
    void EndJob(bool completed) override;

private:
    bool BeginJobFile();
    void DropJobFile();
    static constexpr std::size_t BufferSize = 64 * 1024;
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
};

} // namespace detail
namespace detail = qmprint::detail;
