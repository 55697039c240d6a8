#pragma once

#include "platform/core/Export.h"

#include <functional>
#include <string>
#include <utility>

QMPRINT_PUBLIC_BEGIN

// A component event: the host's handler plus the name it was bound by, so that a form file
// written after reading keeps `OnCloseQuery = FormCloseQuery`. Assign any callable; an empty
// event does nothing when fired through Call().
template <class Signature>
class TEvent {
public:
    // The function the event calls.
    using Handler = std::function<Signature>;

    // An event without a handler.
    TEvent() = default;
    // An event calling `f` (a lambda, a function, a bound method).
    template <class F, class = std::enable_if_t<std::is_constructible_v<Handler, F>>>
    TEvent(F&& f) : FHandler(std::forward<F>(f))
    {
    }  // NOLINT: implicit on purpose, like a method pointer

    // Sets the handler, and the method name form files write for it.
    TEvent& Assign(Handler handler, std::string methodName = {})
    {
        FHandler = std::move(handler);
        FMethodName = FHandler ? std::move(methodName) : std::string();
        return *this;
    }
    // Removes the handler.
    void Reset() { Assign(nullptr); }

    // Whether a handler is set.
    explicit operator bool() const { return static_cast<bool>(FHandler); }
    // The handler (empty when none is set).
    const Handler& handler() const { return FHandler; }
    // The method name this event was bound by in a form file; empty for handlers set in code.
    const std::string& MethodName() const { return FMethodName; }

    // Calls the handler; one must be set.
    template <class... Args>
    auto operator()(Args&&... args) const
    {
        return FHandler(std::forward<Args>(args)...);
    }

private:
    Handler FHandler;
    std::string FMethodName;
};

QMPRINT_PUBLIC_END
