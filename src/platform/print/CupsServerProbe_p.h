#pragma once

// Whether a CUPS server could answer, found without libcups: every TQmPrinter lists the
// system printers when it is made, and on a machine without a server, loading libcups only
// to learn that it cannot connect would cost each host and each run of the tool more than
// the rest of its start-up.

#include <string>
#include <vector>

namespace qmprint::detail {

// Where libcups looks for its server when nothing else tells it.
struct TCupsServerPlaces {
    // The environment names a server or a port itself (CUPS_SERVER, IPP_PORT): only libcups
    // knows what it makes of that.
    bool Named = false;
    // The client.conf files, any of which may name a server.
    std::vector<std::string> ConfigFiles;
    // The local sockets the library connects to first.
    std::vector<std::string> Sockets;
    // Else the port on the loopback addresses.
    int Port = 631;
};

// The places of this process, from its environment (CUPS_SERVER, IPP_PORT, CUPS_SERVERROOT,
// HOME, else the user's home folder, XDG_CONFIG_HOME) and libcups's defaults.
TCupsServerPlaces CupsServerPlaces();

// False only when no server can answer: nothing names one, no local socket is there and
// nothing takes a connection on the port of either loopback address (each tried for at
// most half a second, as the printer list waits for a server). True whenever in doubt.
bool CupsServerMayAnswer(const TCupsServerPlaces& places = CupsServerPlaces());

}  // namespace qmprint::detail
