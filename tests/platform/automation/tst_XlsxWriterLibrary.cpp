// libxlsxwriter opened when the first workbook is written: the functions come all or none,
// and a missing library or function is told rather than called.
#include "platform/automation/XlsxWriterLibrary_p.h"

#include <gtest/gtest.h>

using namespace qmprint::detail;

namespace {

int Found(const TXlsxWriterLibrary& xlsx)
{
    int found = 0;
#define QMPRINT_XLSXWRITER_COUNT(name) found += xlsx.name != nullptr;
    QMPRINT_XLSXWRITER_FUNCTIONS(QMPRINT_XLSXWRITER_COUNT)
#undef QMPRINT_XLSXWRITER_COUNT
    return found;
}

int Named()
{
    int named = 0;
#define QMPRINT_XLSXWRITER_NAME(name) ++named;
    QMPRINT_XLSXWRITER_FUNCTIONS(QMPRINT_XLSXWRITER_NAME)
#undef QMPRINT_XLSXWRITER_NAME
    return named;
}

}  // namespace

TEST(XlsxWriterLibrary, TheProcessesLibraryHasEveryFunction)
{
    std::string error;
    const TXlsxWriterLibrary* xlsx = XlsxWriter(&error);
    ASSERT_NE(xlsx, nullptr) << error;
    EXPECT_EQ(Found(*xlsx), Named());
    EXPECT_STREQ(xlsx->lxw_strerror(LXW_NO_ERROR), "No error.");
}

TEST(XlsxWriterLibrary, AMissingLibraryOrFunctionLeavesNoneAndSaysWhy)
{
    struct TCase {
        const char* File;
        const char* Reason;  // a part of the dynamic linker's text
    };
    const TCase cases[] = {
        {"libqmprint-absent-xlsxwriter.so.4", "libqmprint-absent-xlsxwriter.so.4"},
        {"libz.so.1", "format_set_align"},  // a library without the functions: the first one asked for
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TXlsxWriterLibrary functions;
        std::string error;
        EXPECT_FALSE(LoadXlsxWriterLibrary(c.File, functions, error));
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
        EXPECT_EQ(Found(functions), 0);
    }
}
