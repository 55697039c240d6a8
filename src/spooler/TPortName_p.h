#pragma once

// What a FastPort name stands for on this system:
//   "LPTn" (any letter case) -> the parallel port device /dev/lp(n-1), status-checked;
//   "PRN"                    -> /dev/lp0, not checked;
//   "cups:QUEUE"             -> a raw job on that CUPS queue, status-checked;
//   anything else            -> a device or file path; /dev/lpN and /dev/usb/lpN devices
//                               are status-checked like a parallel port.

#include <string>

enum class TPortKind {
    Parallel,    // a parallel printer port device
    UsbPrinter,  // a USB printer-class device
    Device,      // a device that cannot be created, only opened (PRN)
    File,        // a file or any other path
    Cups,        // a CUPS queue
    Invalid,     // a name that names no port; Error says why
};

struct TPortAddress {
    std::string Name;  // the FastPort as given
    TPortKind Kind = TPortKind::Invalid;
    std::string Path;   // the device or file opened; empty for a queue
    std::string Queue;  // the CUPS queue
    std::string Error;  // why an Invalid name names nothing

    // Whether the port's state is checked before every page.
    bool Checked() const
    {
        return Kind == TPortKind::Parallel || Kind == TPortKind::UsbPrinter || Kind == TPortKind::Cups;
    }
};

TPortAddress ResolvePortName(const std::string& fastPort);

// The port for an operator's eyes: the name and what stands behind it, "LPT1 (/dev/lp0)",
// "cups:Office (the CUPS queue Office)", or the name alone when it is the path itself.
std::string DescribePort(const TPortAddress& address);
