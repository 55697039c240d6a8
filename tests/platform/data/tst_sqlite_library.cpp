// libsqlite3 opened for the first SQLite walk. A function missing from the table would not
// fail a walk: it would fall back on Qt SQL's slower cursor with the same records, so the
// table is checked here.
#include "platform/data/SqliteLibrary_p.h"

#include <gtest/gtest.h>

using namespace qmprint::detail;

namespace {

int Found(const TSqliteLibrary& sqlite)
{
    int found = 0;
#define QMPRINT_SQLITE_COUNT(name) found += sqlite.name != nullptr;
    QMPRINT_SQLITE_FUNCTIONS(QMPRINT_SQLITE_COUNT)
#undef QMPRINT_SQLITE_COUNT
    return found;
}

int Named()
{
    int named = 0;
#define QMPRINT_SQLITE_NAME(name) ++named;
    QMPRINT_SQLITE_FUNCTIONS(QMPRINT_SQLITE_NAME)
#undef QMPRINT_SQLITE_NAME
    return named;
}

}  // namespace

TEST(SqliteLibrary, TheProcessesLibraryHasEveryFunctionAndAMissingOneIsTold)
{
    std::string error;
    const TSqliteLibrary* sqlite = Sqlite(&error);
    ASSERT_NE(sqlite, nullptr) << error;
    EXPECT_EQ(Found(*sqlite), Named());

    TSqliteLibrary none;
    EXPECT_FALSE(LoadSqliteLibrary("libz.so.1", none, error));
    EXPECT_NE(error.find("sqlite3_bind_blob"), std::string::npos) << error;
    EXPECT_EQ(Found(none), 0);
}
