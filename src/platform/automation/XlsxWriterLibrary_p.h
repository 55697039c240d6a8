#pragma once

// libxlsxwriter, opened the first time a workbook is written. Linked, it would bring its
// zip and crypto libraries into every host at start-up, most of which export nothing.

#include "platform/core/DynamicLibrary_p.h"

#include <xlsxwriter.h>

#include <string>

namespace qmprint::detail {

// The functions the library calls, each named as in libxlsxwriter.
#define QMPRINT_XLSXWRITER_FUNCTIONS(F)                                                                                \
    F(format_set_align)                                                                                                \
    F(format_set_num_format)                                                                                           \
    F(format_set_num_format_index)                                                                                     \
    F(lxw_strerror)                                                                                                    \
    F(workbook_add_format)                                                                                             \
    F(workbook_add_worksheet)                                                                                          \
    F(workbook_close)                                                                                                  \
    F(workbook_new_opt)                                                                                                \
    F(worksheet_set_column)                                                                                            \
    F(worksheet_write_blank)                                                                                           \
    F(worksheet_write_boolean)                                                                                         \
    F(worksheet_write_number)                                                                                          \
    F(worksheet_write_string)

struct TXlsxWriterLibrary {
    QMPRINT_XLSXWRITER_FUNCTIONS(QMPRINT_FUNCTION_POINTER)
};

// The process's libxlsxwriter, loaded by the first call from any thread; nullptr when it
// cannot be, with the reason (the dynamic linker's) in `error` if given. Every later call
// answers the same.
const TXlsxWriterLibrary* XlsxWriter(std::string* error = nullptr);

// Loads the functions from the library `fileName`: all of them, or none with the reason in
// `error`. XlsxWriter() loads libxlsxwriter with it once; tests name other files.
bool LoadXlsxWriterLibrary(const char* fileName, TXlsxWriterLibrary& functions, std::string& error);

}  // namespace qmprint::detail
