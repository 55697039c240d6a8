#include "platform/print/CupsLibrary_p.h"

#include "platform/core/DynamicLibrary_p.h"

namespace qmprint::detail {

bool LoadCupsLibrary(const char* fileName, TCupsLibrary& functions, std::string& error)
{
    TDynamicLibrary library(fileName);
    TCupsLibrary found;
    bool complete = library.Loaded();
#define QMPRINT_CUPS_RESOLVE(name) complete = complete && library.Resolve(found.name, #name);
    QMPRINT_CUPS_FUNCTIONS(QMPRINT_CUPS_RESOLVE)
#undef QMPRINT_CUPS_RESOLVE
    if (!complete) {
        error = library.Error();
        return false;
    }
    functions = found;
    error.clear();
    return true;
}

const TCupsLibrary* Cups(std::string* error)
{
    struct TLoaded {
        TCupsLibrary Functions;
        std::string Error;
        bool Complete = false;
    };
    static const TLoaded loaded = [] {
        TLoaded l;
        l.Complete = LoadCupsLibrary(QMPRINT_CUPS_LIBRARY, l.Functions, l.Error);
        return l;
    }();
    if (!loaded.Complete && error)
        *error = loaded.Error;
    return loaded.Complete ? &loaded.Functions : nullptr;
}

}  // namespace qmprint::detail
