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
    using Handler = std::function<Signature>;

    TEvent() = default;
    template <class F, class = std::enable_if_t<std::is_constructible_v<Handler, F>>>
    TEvent(F&& f) : handler_(std::forward<F>(f))
    {
    }  // NOLINT: implicit on purpose, like a method pointer

    TEvent& Assign(Handler handler, std::string methodName = {})
    {
        handler_ = std::move(handler);
        methodName_ = handler_ ? std::move(methodName) : std::string();
        return *this;
    }
    void Reset() { Assign(nullptr); }

    explicit operator bool() const { return static_cast<bool>(handler_); }
    const Handler& handler() const { return handler_; }
    // The method name this event was bound by in a form file; empty for handlers set in code.
    const std::string& MethodName() const { return methodName_; }

    template <class... Args>
    auto operator()(Args&&... args) const
    {
        return handler_(std::forward<Args>(args)...);
    }

private:
    Handler handler_;
    std::string methodName_;
};

QMPRINT_PUBLIC_END
