/*
 * Asks a printer device or a CUPS queue for its state and reduces the answer to one TStatus, with
 * the texts an operator reads when the port is not ready. A check opens the device or queries the
 * server, passes the raw answer through the mapping functions, and returns status, failure reason
 * and the queue's own words together. Callers get the source to ask from PortStatusSource; the
 * installed one is shared state, read and swapped under one mutex.
 */
#include "spooler/TPortStatus_p.h"

#include "spooler/TCupsPort_p.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// The severity is ignored: "offline-report" counts as much as "offline-error". The dash belongs to
// the comparison, so a longer word that merely begins with the keyword does not match.
bool HasReason(const TCupsQueueState& queue, const std::string& keyword)
{
    // Reasons carry a severity suffix ("-error", "-warning", "-report").
    for (const std::string& reason : queue.Reasons)
        if (reason == keyword || reason.compare(0, keyword.size() + 1, keyword + "-") == 0)
            return true;
    return false;
}

class TSystemStatusSource : public TPortStatusSource {
public:
    TStatus Query(const TPortAddress& port) override { return Check(port).Status; }
    TPortCheck Check(const TPortAddress& port) override
    {
        return port.Kind == TPortKind::Cups ? CheckCupsQueueStatus(port) : CheckDeviceStatus(port);
    }
};

std::mutex sourceMutex;
// Null while the system's own source is in effect.
std::shared_ptr<TPortStatusSource> installedSource;

}  // namespace

TStatus StatusFromPortByte(std::uint8_t statusByte)
{
    // The whole byte must match: 0x98, ready with one more bit set, is Unknown.
    switch (statusByte) {
    case 0x90: return TStatus::OnLine;
    case 0x18: return TStatus::OffLine;
    case 0x38: return TStatus::PaperOut;
    case 0x20: return TStatus::TurnedOff;
    default: return TStatus::Unknown;
    }
}

std::uint8_t PortByteFromParallelStatus(int lpStatus)
{
    // Out of paper, for example: 0x70 ^ 0x48 = 0x38. The mask also drops anything above bit 7, so
    // the cast loses nothing.
    return static_cast<std::uint8_t>((lpStatus & 0xF8) ^ 0x48);
}

TStatus StatusFromUsbPrinterStatus(int usbStatus)
{
    // Paper is tested first, so an empty printer that is also deselected (0x20) reads as out of
    // paper, not off line. 0x18 is ready, 0x10 alone Unknown.
    if (usbStatus & 0x20)
        return TStatus::PaperOut;
    if (!(usbStatus & 0x10))
        return TStatus::OffLine;
    if (!(usbStatus & 0x08))
        return TStatus::Unknown;
    return TStatus::OnLine;
}

TStatus StatusFromCupsQueue(const TCupsQueueState& queue)
{
    // Must come first: the default fields (idle, accepting, no reasons) would otherwise read as
    // OnLine.
    if (!queue.Found)
        return TStatus::Unknown;
    // The specific causes precede the general one: a stopped queue that reports
    // "media-empty-error" is PaperOut, not OffLine.
    if (HasReason(queue, "media-empty") || HasReason(queue, "media-needed"))
        return TStatus::PaperOut;
    if (HasReason(queue, "shutdown"))
        return TStatus::TurnedOff;
    if (HasReason(queue, "offline") || queue.State == 5 || !queue.Accepting)
        return TStatus::OffLine;
    return TStatus::OnLine;
}

std::string CupsQueueReason(const TCupsQueueState& queue)
{
    if (StatusFromCupsQueue(queue) == TStatus::OnLine || !queue.Found)
        return {};
    // A queue paused without a word says "Paused" beside its "paused": once is enough.
    auto sameText = [](const std::string& a, const std::string& b) {
        // The size test also keeps std::equal from reading past the end of `b`; the casts are
        // needed because tolower is undefined for negative char values.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        });
    };
    std::string reasons;
    for (const std::string& reason : queue.Reasons)
        if (!sameText(reason, queue.Message))
            reasons += (reasons.empty() ? "" : ", ") + reason;
    if (queue.Message.empty() && reasons.empty())
        return {};
    if (queue.Message.empty())
        return "The queue says: " + reasons;
    return "The queue says: " + queue.Message + (reasons.empty() ? "" : " (" + reasons + ")");
}

std::string StatusMessage(TStatus status)
{
    switch (status) {
    case TStatus::OnLine: return {};
    case TStatus::OffLine: return "The printer is off line. Solve the problem and retry.";
    case TStatus::PaperOut: return "The printer is out of paper. Solve the problem and retry.";
    case TStatus::TurnedOff: return "The printer is turned off. Solve the problem and retry.";
    // Leaves the switch for the general sentence below, which also serves a value outside the
    // enumerators.
    case TStatus::Unknown: break;
    }
    return "The printer has an unknown problem. Solve the problem and retry.";
}

std::string PortFailureText(const std::string& what, const TPortAddress& port, const std::string& why)
{
    std::string behind = port.Kind == TPortKind::Cups ? "the CUPS queue " + port.Queue : port.Path;
    // A port named by its own path, such as /dev/lp0, is not repeated in parentheses.
    if (behind == port.Name)
        behind.clear();
    return "Cannot " + what + " the port '" + port.Name + "'" + (behind.empty() ? "" : " (" + behind + ")") + ": "
        + why;
}

TStatus QueryDeviceStatus(const TPortAddress& port)
{
    return CheckDeviceStatus(port).Status;
}

TPortCheck CheckDeviceStatus(const TPortAddress& port)
{
    // Non-blocking, so that opening does not wait for a printer that is off line.
    const int fd = ::open(port.Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {TStatus::Unknown, PortFailureText("open", port, std::strerror(errno)), {}};
    int status = 0;
    const int rc = ::ioctl(fd, LPGETSTATUS, &status);
    // Saved at once, because close may overwrite errno before the message is built.
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        return {TStatus::Unknown, PortFailureText("ask the state of", port, std::strerror(error)), {}};
    // Both kinds answer the same ioctl with different bit layouts, so the kind picks the mapping.
    return {port.Kind == TPortKind::UsbPrinter ? StatusFromUsbPrinterStatus(status)
                                               : StatusFromPortByte(PortByteFromParallelStatus(status)),
        {}, {}};
}

TPortCheck CheckCupsQueueStatus(const TPortAddress& port)
{
    std::string error;
    const TCupsQueueState queue = qmprint::detail::QueryCupsQueue(port.Queue, &error);
    return {StatusFromCupsQueue(queue), queue.Found ? std::string() : PortFailureText("ask the state of", port, error),
        CupsQueueReason(queue)};
}

std::shared_ptr<TPortStatusSource> PortStatusSource()
{
    std::lock_guard lock(sourceMutex);
    if (installedSource)
        return installedSource;
    // Built on first use, under the lock, and kept. Callers hold a shared_ptr, so a source
    // replaced during a check lives until that check ends.
    static const auto system = std::make_shared<TSystemStatusSource>();
    return system;
}

std::shared_ptr<TPortStatusSource> SetPortStatusSource(std::shared_ptr<TPortStatusSource> source)
{
    std::lock_guard lock(sourceMutex);
    // After the swap `source` holds the previous one; it is handed to the caller, so its
    // destructor does not run under the lock.
    std::swap(installedSource, source);
    return source;
}
