#include "platform/core/DynamicLibrary_p.h"

#include <dlfcn.h>

namespace qmprint::detail {

namespace {

std::string LastError(const char* fallback)
{
    const char* text = ::dlerror();
    return text ? std::string(text) : std::string(fallback);
}

}  // namespace

TDynamicLibrary::TDynamicLibrary(const char* fileName)
{
    // The library's own references are bound at once, so that a broken installation fails
    // here rather than halfway through a job; its symbols stay out of the host's scope.
    FHandle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!FHandle)
        FError = LastError(fileName);
}

void* TDynamicLibrary::Symbol(const char* name)
{
    if (!FHandle)
        return nullptr;
    ::dlerror();
    void* address = ::dlsym(FHandle, name);
    if (address) {
        FError.clear();
        return address;
    }
    FError = LastError(name);
    return nullptr;
}

}  // namespace qmprint::detail
