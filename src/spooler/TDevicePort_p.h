#pragma once

#include "spooler/TPrintPort.h"

#include <signal.h>

#include <atomic>
#include <string>

namespace detail {

// A device (parallel or USB printer, a pty, a FIFO) or a file, written with plain system
// calls and non-blocking so that a printer that stops taking bytes fails the page after
// the write time-out instead of holding the worker for ever.
class TDevicePort : public TPrintPort {
public:
    TDevicePort(TPortAddress address, const std::atomic<bool>* stop) : FAddress(std::move(address)), FStop(stop) {}
    ~TDevicePort() override { Abandon(); }

    void OpenPage(bool firstPageOfJob) override;
    void Write(std::string_view bytes) override;
    void Flush() override;
    void ClosePage() override;
    void Abandon() override;
    void EndJob(bool) override {}

private:
    static constexpr std::size_t BufferSize = 64 * 1024;
    [[noreturn]] void Fail(const std::string& what, int error) const;
    void WriteNow(std::string_view bytes);
    TPortAddress FAddress;
    const std::atomic<bool>* FStop;
    int FFd = -1;
    bool FRegular = false;
    std::string FBuffer;
    sigset_t FSignals{};
};

} // namespace detail
