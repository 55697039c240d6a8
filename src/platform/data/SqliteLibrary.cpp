/*
 * Resolves SQLite's functions at run time through one process-wide loader.
 */
#include "platform/data/SqliteLibrary_p.h"

namespace qmprint::detail {

bool LoadSqliteLibrary(const char* fileName, TSqliteLibrary& functions, std::string& error)
{
    return LoadFunctions(fileName, functions, error, [](TDynamicLibrary& library, TSqliteLibrary& table) {
        // Each listed function expands to a term continuing the expression after `true`.
        return true QMPRINT_SQLITE_FUNCTIONS(QMPRINT_RESOLVE_FUNCTION);
    });
}

const TSqliteLibrary* Sqlite(std::string* error)
{
    // Never deleted, so static destructors running at exit can still use it.
    static const auto* const loaded = new TLoadedFunctions<TSqliteLibrary>(QMPRINT_SQLITE_LIBRARY, LoadSqliteLibrary);
    return loaded->Get(error);
}

}  // namespace qmprint::detail
