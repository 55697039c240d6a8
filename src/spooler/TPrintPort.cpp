/*
 * Picks the port class for a resolved address; an Invalid one raises its own Error text instead.
 */
#include "spooler/TPrintPort_p.h"

#include "platform/core/Exceptions.h"
#include "spooler/TCupsPort_p.h"
#include "spooler/TDevicePort_p.h"

std::unique_ptr<TPrintPort> CreatePrintPort(
    const TPortAddress& address, const std::string& jobTitle, const std::atomic<bool>* stop)
{
    switch (address.Kind) {
    case TPortKind::Cups: return std::make_unique<qmprint::detail::TCupsPort>(address, jobTitle);
    case TPortKind::Invalid: throw EPrinterError(address.Error);
    // Parallel, UsbPrinter, Device and File all come here; `stop` is passed to this port alone.
    default: return std::make_unique<qmprint::detail::TDevicePort>(address, stop);
    }
}
