#pragma once

// The state of a printer port before a page is sent, and where it comes from. The mapping
// functions are pure so that every answer a device can give is testable without one; the
// source that asks the devices can be replaced, so that tests play a sequence of states.

#include "engine/QmPrint.h"
#include "spooler/TPortName_p.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The printer-port status byte of the PC's printer service: 0x90 ready (not busy,
// selected), 0x18 off line, 0x38 out of paper, 0x20 turned off; anything else unknown.
TStatus StatusFromPortByte(std::uint8_t statusByte);
// The Linux parallel driver's LPGETSTATUS answer is the raw status register; the printer
// service masks the unused low bits and inverts acknowledge and error, so ready 0xD8 reads
// as 0x90.
std::uint8_t PortByteFromParallelStatus(int lpStatus);
// A USB printer-class device answers LPGETSTATUS with its port status (IEEE 1284 bits:
// 0x20 paper empty, 0x10 selected, 0x08 no error) and has no busy bit.
TStatus StatusFromUsbPrinterStatus(int usbStatus);

// A CUPS queue as the server describes it.
struct TCupsQueueState {
    bool Found = false;                // the server answered and knows the queue
    int State = 3;                     // printer-state: 3 idle, 4 processing, 5 stopped
    bool Accepting = true;             // printer-is-accepting-jobs
    std::vector<std::string> Reasons;  // printer-state-reasons ("media-empty-error" ...)
    std::string Message;               // printer-state-message, as the administrator wrote it
};
TStatus StatusFromCupsQueue(const TCupsQueueState& queue);
// What the server says of a queue that is not ready ("The queue says: paper jam (paused)"),
// for the operator's question; empty for a ready or unknown queue, or one that says nothing.
std::string CupsQueueReason(const TCupsQueueState& queue);

// The text the operator is asked with for a port in `status` (empty for OnLine).
std::string StatusMessage(TStatus status);

// A port's state; when the device or the server could not be asked, why not, naming the
// port and what stands behind it ("Cannot open the port 'LPT1' (/dev/lp0): No such file or
// directory"); and what a queue that is not ready says of itself.
struct TPortCheck {
    TStatus Status = TStatus::Unknown;
    std::string Reason;  // empty when the answer came from the device or the queue
    std::string State;   // "The queue says: paper jam (paused)"; empty when it says nothing
};

// "Cannot WHAT the port 'NAME' (DEVICE or the CUPS queue Q): WHY", as the ports say a
// failure, so that the check and the writing tell the operator alike.
std::string PortFailureText(const std::string& what, const TPortAddress& port, const std::string& why);

class TPortStatusSource {
public:
    virtual ~TPortStatusSource() = default;
    // Called on a spooler worker; must not block for long.
    virtual TStatus Query(const TPortAddress& port) = 0;
    // The state with the reason a query failed and what the port said of itself; a source
    // that knows no reasons gives none.
    virtual TPortCheck Check(const TPortAddress& port) { return {Query(port), {}, {}}; }
};

// The source in effect; by default the devices and the CUPS server themselves.
std::shared_ptr<TPortStatusSource> PortStatusSource();
// Installs a source and returns the one before (nullptr: the system's was in effect).
// nullptr restores the system's source.
std::shared_ptr<TPortStatusSource> SetPortStatusSource(std::shared_ptr<TPortStatusSource> source);

// Asks the device itself (LPGETSTATUS); an absent device or a failed query is Unknown.
TStatus QueryDeviceStatus(const TPortAddress& port);
// The same, with the system's reason when the device could not be opened or asked.
TPortCheck CheckDeviceStatus(const TPortAddress& port);
// A CUPS queue's state, with the server's reason when it could not be asked or knows no such
// queue.
TPortCheck CheckCupsQueueStatus(const TPortAddress& port);
