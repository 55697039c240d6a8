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
    static const auto* const loaded = new TLoadedFunctions<TCupsLibrary>(QMPRINT_CUPS_LIBRARY, LoadCupsLibrary);
    return loaded->Get(error);
}

}  // namespace qmprint::detail
