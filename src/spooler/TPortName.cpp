/*
 * Turns the port name a user gives into an address: a kind with a device path, a file path or a
 * CUPS queue. The forms are tried in turn, and a name that fits none is taken as a file path. A
 * bad name does not throw; it comes back with Error set.
 */
#include "spooler/TPortName_p.h"

#include "platform/text/Utf8.h"

namespace {

// False when nothing follows `from`, which is how "LPT" alone is refused.
bool AllDigits(const std::string& text, std::size_t from)
{
    if (from >= text.size())
        return false;
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// "/dev/lp0" -> true for prefix "/dev/lp"
bool DeviceWithNumber(const std::string& path, const std::string& prefix)
{
    return path.compare(0, prefix.size(), prefix) == 0 && AllDigits(path, prefix.size());
}

}  // namespace

TPortAddress ResolvePortName(const std::string& fastPort)
{
    TPortAddress a;
    a.Name = fastPort;
    if (fastPort.empty()) {
        a.Error = "No port is named";
        return a;
    }
    // The digits are checked before std::stoi, which would throw on others, and six characters at
    // most leave three digits, too few to overflow.
    if (UpperCase(fastPort.substr(0, 3)) == "LPT") {
        // Only the port number may follow: "LPT" alone or "LPTx" names no port.
        if (!AllDigits(fastPort, 3) || fastPort.size() > 6 || std::stoi(fastPort.substr(3)) < 1) {
            a.Error = "The port name '" + fastPort + "' has no valid port number";
            return a;
        }
        a.Kind = TPortKind::Parallel;
        // Ports count from 1 and devices from 0: "LPT1" gives /dev/lp0.
        a.Path = "/dev/lp" + std::to_string(std::stoi(fastPort.substr(3)) - 1);
        return a;
    }
    if (SameText(fastPort, "PRN")) {
        a.Kind = TPortKind::Device;
        a.Path = "/dev/lp0";
        return a;
    }
    // Matched in lower case only: "CUPS:x" goes on to be a file path.
    if (fastPort.compare(0, 5, "cups:") == 0) {
        a.Queue = fastPort.substr(5);
        if (a.Queue.empty() || a.Queue.find_first_of("/#? \t") != std::string::npos) {
            a.Error = "The port name '" + fastPort + "' names no valid CUPS queue";
            return a;
        }
        a.Kind = TPortKind::Cups;
        return a;
    }
    a.Path = fastPort;
    if (DeviceWithNumber(fastPort, "/dev/usb/lp"))
        a.Kind = TPortKind::UsbPrinter;
    else if (DeviceWithNumber(fastPort, "/dev/lp"))
        a.Kind = TPortKind::Parallel;
    else
        a.Kind = TPortKind::File;
    return a;
}

// Adds the path only where it differs from the name: "LPT2 (/dev/lp1)", but plain "/dev/lp1".
std::string DescribePort(const TPortAddress& address)
{
    if (address.Kind == TPortKind::Cups)
        return address.Name + " (the CUPS queue " + address.Queue + ")";
    if (address.Path.empty() || address.Path == address.Name)
        return address.Name;
    return address.Name + " (" + address.Path + ")";
}
