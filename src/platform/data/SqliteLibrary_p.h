#pragma once

// libsqlite3, opened the first time a query on a SQLite connection is walked. Qt's SQLite
// driver is a plugin that brings the library when a host opens such a database; linked, the
// library would be loaded and relocated (all of it, at once) in every host at start-up.

#include "platform/core/DynamicLibrary_p.h"

#include <sqlite3.h>

#include <string>

namespace qmprint::detail {

// The functions the library calls, each named as in libsqlite3.
#define QMPRINT_SQLITE_FUNCTIONS(F)                                                                                    \
    F(sqlite3_bind_blob)                                                                                               \
    F(sqlite3_bind_double)                                                                                             \
    F(sqlite3_bind_int)                                                                                                \
    F(sqlite3_bind_int64)                                                                                              \
    F(sqlite3_bind_null)                                                                                               \
    F(sqlite3_bind_text)                                                                                               \
    F(sqlite3_column_count)                                                                                            \
    F(sqlite3_column_int64)                                                                                            \
    F(sqlite3_column_value)                                                                                            \
    F(sqlite3_data_count)                                                                                              \
    F(sqlite3_errmsg)                                                                                                  \
    F(sqlite3_finalize)                                                                                                \
    F(sqlite3_prepare_v2)                                                                                              \
    F(sqlite3_reset)                                                                                                   \
    F(sqlite3_step)                                                                                                    \
    F(sqlite3_value_blob)                                                                                              \
    F(sqlite3_value_bytes)                                                                                             \
    F(sqlite3_value_double)                                                                                            \
    F(sqlite3_value_int64)                                                                                             \
    F(sqlite3_value_text)                                                                                              \
    F(sqlite3_value_type)

struct TSqliteLibrary {
    QMPRINT_SQLITE_FUNCTIONS(QMPRINT_FUNCTION_POINTER)
};

// The process's libsqlite3 (the one Qt's driver runs on, loaded with it), loaded by the
// first call from any thread; nullptr when it cannot be, with the reason in `error` if
// given. Every later call answers the same.
const TSqliteLibrary* Sqlite(std::string* error = nullptr);

// Loads the functions from the library `fileName`: all of them, or none with the reason in
// `error`. Sqlite() loads libsqlite3 with it once; tests name other files.
bool LoadSqliteLibrary(const char* fileName, TSqliteLibrary& functions, std::string& error);

}  // namespace qmprint::detail
