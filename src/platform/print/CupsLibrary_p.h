#pragma once

// libcups, opened the first time a CUPS queue is printed to or asked about. Linked, it
// would bring some twenty libraries (TLS, Kerberos, service discovery) into every host at
// start-up, most of which print to a port, a file or PDF only.

#include "platform/core/DynamicLibrary_p.h"

#include <cups/cups.h>

#include <string>

namespace qmprint::detail {

// The functions the library calls, each named as in libcups.
#define QMPRINT_CUPS_FUNCTIONS(F)                                                                                      \
    F(cupsAddOption)                                                                                                   \
    F(cupsCancelJob2)                                                                                                  \
    F(cupsCreateJob)                                                                                                   \
    F(cupsDoRequest)                                                                                                   \
    F(cupsEncryption)                                                                                                  \
    F(cupsFinishDocument)                                                                                              \
    F(cupsFreeOptions)                                                                                                 \
    F(cupsLastError)                                                                                                   \
    F(cupsLastErrorString)                                                                                             \
    F(cupsServer)                                                                                                      \
    F(cupsStartDocument)                                                                                               \
    F(cupsUser)                                                                                                        \
    F(cupsWriteRequestData)                                                                                            \
    F(httpAssembleURIf)                                                                                                \
    F(httpClose)                                                                                                       \
    F(httpConnect2)                                                                                                    \
    F(httpSetTimeout)                                                                                                  \
    F(ippAddString)                                                                                                    \
    F(ippAddStrings)                                                                                                   \
    F(ippDelete)                                                                                                       \
    F(ippErrorString)                                                                                                  \
    F(ippFindAttribute)                                                                                                \
    F(ippGetBoolean)                                                                                                   \
    F(ippGetCount)                                                                                                     \
    F(ippGetInteger)                                                                                                   \
    F(ippGetStatusCode)                                                                                                \
    F(ippGetString)                                                                                                    \
    F(ippNewRequest)                                                                                                   \
    F(ippPort)

struct TCupsLibrary {
    QMPRINT_CUPS_FUNCTIONS(QMPRINT_FUNCTION_POINTER)
};

// The process's libcups, loaded by the first call from any thread; nullptr when it cannot
// be, with the reason (the dynamic linker's) in `error` if given. Every later call answers
// the same.
const TCupsLibrary* Cups(std::string* error = nullptr);

// A connection to the CUPS server the user's settings name, or nullptr when none answers
// within `timeoutMs`.
http_t* ConnectToServer(const TCupsLibrary& cups, int timeoutMs);

// Loads the functions from the library `fileName`: all of them, or none with the reason in
// `error`. Cups() loads libcups with it once; tests name other files.
bool LoadCupsLibrary(const char* fileName, TCupsLibrary& functions, std::string& error);

}  // namespace qmprint::detail
