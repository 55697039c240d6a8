/*
 * Fills a table of libxlsxwriter function pointers from a shared library, once per process, at the
 * first request.
 */
#include "platform/automation/XlsxWriterLibrary_p.h"

namespace qmprint::detail {

bool LoadXlsxWriterLibrary(const char* fileName, TXlsxWriterLibrary& functions, std::string& error)
{
    return LoadFunctions(fileName, functions, error, [](TDynamicLibrary& library, TXlsxWriterLibrary& table) {
        return true QMPRINT_XLSXWRITER_FUNCTIONS(QMPRINT_RESOLVE_FUNCTION);
    });
}

const TXlsxWriterLibrary* XlsxWriter(std::string* error)
{
    // Never deleted, so the table stays valid while static objects are destroyed at exit.
    static const auto* const loaded = new TLoadedFunctions<TXlsxWriterLibrary>(
        QMPRINT_XLSXWRITER_LIBRARY, LoadXlsxWriterLibrary);
    return loaded->Get(error);
}

}  // namespace qmprint::detail
