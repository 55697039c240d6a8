#include "spooler/TDevicePort_p.h"

#include "platform/core/Exceptions.h"
#include "spooler/TSpoolerGlobals_p.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace qmprint::detail {

namespace {

// The process's file creation mask, read without setting it: umask() can only be read by
// changing it, and another thread creating a file meanwhile would get no mask at all.
mode_t CurrentUmask()
{
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    return 022;  // the usual mask, where the kernel does not say
}

using Clock = std::chrono::steady_clock;

bool IsFifo(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A write to a pipe whose reader went away raises SIGPIPE in the writing thread; the port
// wants the EPIPE error instead, and must not kill the host. The signal is held while a
// page is open (once per page, not per write) and a pending one dropped at the close.
void BlockSigpipe(bool block, sigset_t* previous)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    if (block) {
        pthread_sigmask(SIG_BLOCK, &set, previous);
        return;
    }
    timespec zero{0, 0};
    while (sigtimedwait(&set, nullptr, &zero) > 0) {}
    pthread_sigmask(SIG_SETMASK, previous, nullptr);
}

}  // namespace

std::atomic<bool> TDevicePort::FUnnamedJobFiles{true};

std::string TDevicePort::Reason(const std::string& what, int error) const
{
    return "Cannot " + what + " the port '" + FAddress.Name + "' (" + FAddress.Path + "): " + std::strerror(error);
}

void TDevicePort::Fail(const std::string& what, int error) const
{
    throw EPrinterError(Reason(what, error));
}

// The job's file is made in the target's folder, so that the rename at the end stays on
// one file system. Without a name (O_TMPFILE) it vanishes by itself if the host is killed.
bool TDevicePort::BeginJobFile(bool keepContent)
{
    struct stat st {};
    const bool exists = ::stat(FAddress.Path.c_str(), &st) == 0;
    // A file we may not write is refused by its own open below, not replaced.
    if (exists && (!S_ISREG(st.st_mode) || ::access(FAddress.Path.c_str(), W_OK) != 0))
        return false;
    FTarget = FAddress.Path;
    if (exists) {
        // A link keeps pointing at the file it names: the file itself is replaced.
        if (char* real = ::realpath(FAddress.Path.c_str(), nullptr)) {
            FTarget = real;
            std::free(real);
        }
    }
    const std::size_t slash = FTarget.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : FTarget.substr(0, slash));
    const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
    const bool unnamed = FUnnamedJobFiles.load();
    FWriteBackFrom = 0;
    FJobFd = unnamed ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode) : -1;
    if (FJobFd < 0 && (!unnamed || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        std::string name = FTarget + ".XXXXXX";
        FJobFd = ::mkostemp(name.data(), O_CLOEXEC);
        if (FJobFd >= 0)
            FTempName = name;
    }
    // A folder we may not write in: the file is written in place, as a printer would be.
    if (FJobFd < 0)
        return false;
    if (exists) {
        ::fchmod(FJobFd, mode);  // the replacement keeps the file's permissions
        if (::fchown(FJobFd, st.st_uid, st.st_gid) != 0) {
            // Only the owner's own files keep their owner: nothing lost.
        }
    } else if (!FTempName.empty()) {
        ::fchmod(FJobFd, 0666 & ~CurrentUmask());
    }
    FJobFailed = false;
    // A job that goes on from the file's content starts from a copy of it, so that the file
    // stays whole until the job's end here too.
    if (keepContent && exists) {
        const int from = ::open(FTarget.c_str(), O_RDONLY | O_CLOEXEC);
        int error = from < 0 ? errno : 0;
        bool inKernel = true;
        for (ssize_t n = 1; error == 0 && n > 0;) {
            if (inKernel) {
                n = ::copy_file_range(from, nullptr, FJobFd, nullptr, 1 << 30, 0);
                // Some file systems copy only by hand.
                if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                    inKernel = false;
                    n = 1;
                }
            } else {
                char buffer[64 * 1024];
                n = ::read(from, buffer, sizeof buffer);
                for (ssize_t done = 0; n > 0 && done < n;) {
                    const ssize_t w = ::write(FJobFd, buffer + done, static_cast<std::size_t>(n - done));
                    if (w < 0 && errno != EINTR) {
                        n = -1;
                        break;
                    }
                    done += w > 0 ? w : 0;
                }
            }
            if (n < 0 && errno != EINTR)
                error = errno;
            else if (n < 0)
                n = 1;
        }
        if (from >= 0)
            ::close(from);
        if (error != 0) {
            DropJobFile();
            Fail("copy the file's content for", error);
        }
    }
    return true;
}

bool TDevicePort::DropJobFile()
{
    if (FJobFd < 0)
        return true;
    ::close(FJobFd);
    FJobFd = -1;
    const bool gone = FTempName.empty() || ::unlink(FTempName.c_str()) == 0 || errno == ENOENT;
    FTempName.clear();
    return gone;
}

int TDevicePort::NameJobFile()
{
    // A link cannot replace an existing name: the file gets a free name of its own first.
    const std::string fdPath = "/proc/self/fd/" + std::to_string(FJobFd);
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        std::string name = FTarget + ".XXXXXX";
        const int probe = ::mkstemp(name.data());
        if (probe < 0)
            return errno;
        ::close(probe);
        ::unlink(name.c_str());
        // Through /proc; else directly, which needs a privilege but no /proc. The first
        // reason is the one worth telling.
        if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            FTempName = name;
            return 0;
        }
        error = errno;
        if (::linkat(FJobFd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
            FTempName = name;
            return 0;
        }
        if (errno == EEXIST)
            error = EEXIST;
    }
    return error;
}

void TDevicePort::EndJob(bool)
{
    // The pages sent stay, for a finished or a cancelled job; a failed page keeps the old
    // file.
    if (FJobFd < 0)
        return;
    if (FJobFailed) {
        FBuffer.clear();
        DropJobFile();
        return;
    }
    try {
        Flush();
    } catch (...) {
        DropJobFile();
        throw;
    }
    int error = ::fdatasync(FJobFd) == 0 ? 0 : errno;
    if (error == 0 && FTempName.empty())
        error = NameJobFile();
    if (error == 0) {
        if (::rename(FTempName.c_str(), FTarget.c_str()) == 0)
            FTempName.clear();
        else
            error = errno;
    }
    const std::string named = FTempName;
    const bool gone = DropJobFile();
    if (error == 0)
        return;
    // The job is lost to the target, and its sender must hear of it. The old file is still
    // there; a job file that a folder no longer lets go of is named, so nothing is lost.
    std::string message = Reason("save the job to", error);
    if (!gone)
        message += "; what the job sent is in '" + named + "'";
    throw EPrinterError(message);
}

void TDevicePort::OpenPage(bool firstPageOfJob)
{
    ClosePage();
    if (FAddress.Kind == TPortKind::File && (FJobFd >= 0 || BeginJobFile(!firstPageOfJob))) {
        FFd = FJobFd;
        FRegular = true;
        return;
    }
    int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // Printer devices are opened, never created: a missing /dev/lp0 must not become a file.
    if (FAddress.Kind == TPortKind::File)
        flags |= O_CREAT | (firstPageOfJob ? O_TRUNC : O_APPEND);
    const auto deadline = Clock::now() + std::chrono::milliseconds(TSpoolerGlobals::Timing().WriteTimeoutMs);
    while (true) {
        FFd = ::open(FAddress.Path.c_str(), flags, 0666);
        if (FFd >= 0)
            break;
        // A FIFO without a reader yet: wait for one as long as for a slow printer.
        if (errno == ENXIO && Clock::now() < deadline && !TSpoolerGlobals::Cancelling() && !(FStop && FStop->load())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == ENXIO && IsFifo(FAddress.Path))
            throw EPrinterError(Reason("open", errno) + "; no program read from it for "
                + std::to_string(TSpoolerGlobals::Timing().WriteTimeoutMs / 1000.0).substr(0, 4) + " s");
        Fail("open", errno);
    }
    BlockSigpipe(true, &FSignals);
    struct stat st {};
    FRegular = ::fstat(FFd, &st) == 0 && S_ISREG(st.st_mode);
    if (FAddress.Kind == TPortKind::Parallel || FAddress.Kind == TPortKind::UsbPrinter) {
        // A printer with an error makes writes fail instead of blocking until it is fixed.
        ::ioctl(FFd, LPABORT, 1);
    }
}

void TDevicePort::Write(std::string_view bytes)
{
    if (FFd < 0)
        throw EPrinterError("The port '" + FAddress.Name + "' is not open");
    // Nobody watches a plain file fill line by line: gather its bytes into larger writes.
    if (FRegular) {
        if (FBuffer.capacity() < BufferSize)
            FBuffer.reserve(BufferSize);
        FBuffer.append(bytes);
        if (FBuffer.size() >= BufferSize)
            Flush();
        return;
    }
    WriteNow(bytes);
}

void TDevicePort::Flush()
{
    if (FBuffer.empty())
        return;
    // Between pages the job's file is still there to take what its pages left gathered.
    const bool between = FFd < 0 && FJobFd >= 0;
    if (between)
        FFd = FJobFd;
    const std::string_view pending = FBuffer;
    try {
        WriteNow(pending);
    } catch (...) {
        FBuffer.clear();
        if (between) {
            FFd = -1;
            FJobFailed = true;
        }
        throw;
    }
    FBuffer.clear();
    if (FJobFd >= 0)
        StartWriteBack();
    if (between)
        FFd = -1;
}

void TDevicePort::StartWriteBack()
{
    // The job ends by waiting for its file to reach the disk: the disk starts on it while the
    // rest is printed, so that wait covers only the last stretch.
    const off_t end = ::lseek(FJobFd, 0, SEEK_CUR);
    if (end < 0 || end - FWriteBackFrom < WriteBackStep)
        return;
    ::sync_file_range(FJobFd, FWriteBackFrom, end - FWriteBackFrom, SYNC_FILE_RANGE_WRITE);
    FWriteBackFrom = end;
}

void TDevicePort::WriteNow(std::string_view bytes)
{
    const auto timeout = std::chrono::milliseconds(TSpoolerGlobals::Timing().WriteTimeoutMs);
    auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        const ssize_t n = ::write(FFd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            deadline = Clock::now() + timeout;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            Fail("write to", errno);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            throw EPrinterError("The port '" + FAddress.Name + "' took no data for "
                + std::to_string(timeout.count() / 1000.0).substr(0, 4) + " s");
        pollfd p{FFd, POLLOUT, 0};
        const int rc = ::poll(&p, 1, static_cast<int>(left < 200 ? left : 200));
        if (rc < 0 && errno != EINTR)
            Fail("wait for", errno);
        // On POLLERR the next write names the error itself (EPIPE for a reader that left).
    }
}

void TDevicePort::ClosePage()
{
    if (FFd < 0)
        return;
    if (FFd == FJobFd) {
        // The job's file stays open to the end of the job, and nobody reads it before then:
        // its bytes go on gathering across pages, to be written in large pieces.
        FFd = -1;
        return;
    }
    try {
        Flush();
    } catch (...) {
        ::close(FFd);
        FFd = -1;
        BlockSigpipe(false, &FSignals);
        throw;
    }
    ::close(FFd);
    FFd = -1;
    BlockSigpipe(false, &FSignals);
}

void TDevicePort::Abandon()
{
    FBuffer.clear();
    if (FJobFd >= 0) {
        FJobFailed = true;
        if (FFd == FJobFd)
            FFd = -1;
    }
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
        BlockSigpipe(false, &FSignals);
    }
}

}  // namespace qmprint::detail
