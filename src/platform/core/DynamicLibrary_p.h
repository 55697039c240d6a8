#pragma once

// A shared library that the library opens when a feature first needs it instead of linking
// it: linked, it would be mapped and relocated (with everything it links in turn) in every
// host at start-up, whether or not the host ever uses the feature.

#include <string>

namespace qmprint::detail {

class TDynamicLibrary {
public:
    // Opens `fileName`, found as the dynamic linker finds a linked library; Error() says why
    // when it cannot be. The library stays loaded until the process ends, so that the
    // functions taken from it stay valid wherever they were handed.
    explicit TDynamicLibrary(const char* fileName);

    TDynamicLibrary(const TDynamicLibrary&) = delete;
    TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;

    // Whether the library was found and loaded.
    bool Loaded() const { return FHandle != nullptr; }

    // The address of the function or object `name`, or nullptr with the reason in Error().
    void* Symbol(const char* name);

    // Points `function` at the library's function `name`; false, with `function` left as it
    // was and the reason in Error(), when the library has none of that name.
    template <class Function>
    bool Resolve(Function*& function, const char* name)
    {
        void* address = Symbol(name);
        if (address)
            function = reinterpret_cast<Function*>(address);
        return address != nullptr;
    }

    // Why the library or the last symbol asked for could not be had; empty when they could.
    const std::string& Error() const { return FError; }

private:
    void* FHandle = nullptr;
    std::string FError;
};

}  // namespace qmprint::detail
