#include "platform/automation/XlsxWriterLibrary_p.h"

#include "platform/core/DynamicLibrary_p.h"

namespace qmprint::detail {

bool LoadXlsxWriterLibrary(const char* fileName, TXlsxWriterLibrary& functions, std::string& error)
{
    TDynamicLibrary library(fileName);
    TXlsxWriterLibrary found;
    bool complete = library.Loaded();
#define QMPRINT_XLSXWRITER_RESOLVE(name) complete = complete && library.Resolve(found.name, #name);
    QMPRINT_XLSXWRITER_FUNCTIONS(QMPRINT_XLSXWRITER_RESOLVE)
#undef QMPRINT_XLSXWRITER_RESOLVE
    if (!complete) {
        error = library.Error();
        return false;
    }
    functions = found;
    error.clear();
    return true;
}

const TXlsxWriterLibrary* XlsxWriter(std::string* error)
{
    struct TLoaded {
        TXlsxWriterLibrary Functions;
        std::string Error;
        bool Complete = false;
    };
    static const TLoaded loaded = [] {
        TLoaded l;
        l.Complete = LoadXlsxWriterLibrary(QMPRINT_XLSXWRITER_LIBRARY, l.Functions, l.Error);
        return l;
    }();
    if (!loaded.Complete && error)
        *error = loaded.Error;
    return loaded.Complete ? &loaded.Functions : nullptr;
}

}  // namespace qmprint::detail
