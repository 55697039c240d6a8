#pragma once

// The automation servers a process knows, by class name (letter case ignored), and the two
// ways a client reaches one: the instance that is running, or a new one. The built-in
// "Excel.Application" server is known from the start (see ExcelApplication.h).

#include "platform/automation/Variant.h"
#include "platform/core/Export.h"

#include <memory>
#include <string>
#include <string_view>

QMPRINT_PUBLIC_BEGIN

class TAutomationServer {
public:
    virtual ~TAutomationServer() = default;
    // The running instance, or null when none runs.
    virtual TAutomationObjectPtr GetActiveObject() = 0;
    // A new instance; null, or an exception, when the server refuses.
    virtual TAutomationObjectPtr CreateObject() = 0;
};

// Adds or replaces the server of a class name; a null server takes the name off.
void RegisterAutomationServer(const std::string& className, std::shared_ptr<TAutomationServer> server);
// The server registered under a class name, or null.
std::shared_ptr<TAutomationServer> FindAutomationServer(std::string_view className);

// The running instance of a class. Raises EOleError "Invalid class string" for a class no
// server is registered for, and "Operation unavailable" when no instance runs.
TVariant GetActiveOleObject(std::string_view className);
// A new instance of a class. Raises EOleError "Invalid class string" for a class no server is
// registered for, and "Server execution failed" when the server refuses.
TVariant CreateOleObject(std::string_view className);

QMPRINT_PUBLIC_END
