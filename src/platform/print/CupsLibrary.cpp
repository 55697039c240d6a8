/*
 * Opens libcups on demand: Cups() keeps one loaded table for the whole process, and
 * ConnectToServer() calls through whichever table it is handed.
 */
#include "platform/print/CupsLibrary_p.h"

namespace qmprint::detail {

bool LoadCupsLibrary(const char* fileName, TCupsLibrary& functions, std::string& error)
{
    return LoadFunctions(fileName, functions, error, [](TDynamicLibrary& library, TCupsLibrary& table) {
        return true QMPRINT_CUPS_FUNCTIONS(QMPRINT_RESOLVE_FUNCTION);
    });
}

const TCupsLibrary* Cups(std::string* error)
{
    // The object is never deleted, so pointers into it stay good even while static destructors run
    // at exit.
    static const auto* const loaded = new TLoadedFunctions<TCupsLibrary>(QMPRINT_CUPS_LIBRARY, LoadCupsLibrary);
    return loaded->Get(error);
}

http_t* ConnectToServer(const TCupsLibrary& cups, int timeoutMs)
{
    return cups.httpConnect2(
        cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1, timeoutMs, nullptr);
}

}  // namespace qmprint::detail
