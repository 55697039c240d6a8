#pragma once

// The exception classes of the library. Programmer errors and failed generation raise
// these with the system's own texts; problems an operator can fix go through the dialog
// answerer instead (platform/ui).

#include "platform/core/Export.h"

#include <stdexcept>
#include <string>

QMPRINT_PUBLIC_BEGIN

// The library's classes with generic names live in namespace qmprint; the E... classes
// hosts catch by their usual names are also declared at global scope below.
namespace qmprint {

// The base of the library's exceptions; what() is the message.
class Exception : public std::runtime_error {
public:
    // An exception with `message` (UTF-8).
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    // The message, as what() gives it.
    std::string Message() const { return what(); }
};

// A text that cannot be read as a number or a date.
class EConvertError : public Exception {
public:
    // An exception with `message`.
    using Exception::Exception;
};

// A form file that cannot be read, or a stream with unexpected contents.
class EReadError : public Exception {
public:
    // An exception with `message`.
    using Exception::Exception;
};

// Writing a form file failed (a property value that has no text form).
class EWriteError : public Exception {
public:
    // An exception with `message`.
    using Exception::Exception;
};

// A property, list index or value a caller passed that the component refuses.
class EInvalidOperation : public Exception {
public:
    // An exception with `message`.
    using Exception::Exception;
};

// A database, table, query or field problem: what failed and why.
class EDatabaseError : public Exception {
public:
    // An exception with `message`.
    using Exception::Exception;
};

// Raised by the page engine for programmer errors and for a report that could not be
// generated ("The printing couldn't be generated.").
class EPrinterError : public Exception {
public:
    // An exception with `message`.
    using Exception::Exception;
};

// Declared beside EPrinterError for hosts that catch report failures apart.
class EReportError : public Exception {
public:
    // An exception with `message`.
    using Exception::Exception;
};

// An object used as a class it is not ("Invalid class typecast").
class EInvalidCast : public Exception {
public:
    using Exception::Exception;
};

}  // namespace qmprint

using qmprint::EConvertError;
using qmprint::EDatabaseError;
using qmprint::EInvalidCast;
using qmprint::EInvalidOperation;
using qmprint::EPrinterError;
using qmprint::EReadError;
using qmprint::EReportError;
using qmprint::EWriteError;

QMPRINT_PUBLIC_END
