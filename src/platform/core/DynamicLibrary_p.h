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

// A table of a library's functions is a struct with one pointer per function, each member
// named and typed as the function its library declares, listed by a macro that takes a
// macro (QMPRINT_CUPS_FUNCTIONS(F) calls F(cupsCreateJob) and so on):
//   struct TCupsLibrary { QMPRINT_CUPS_FUNCTIONS(QMPRINT_FUNCTION_POINTER) };
#define QMPRINT_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
// Within LoadFunctions' `resolve`, with `library` and `table` in scope:
//   return true QMPRINT_CUPS_FUNCTIONS(QMPRINT_RESOLVE_FUNCTION);
#define QMPRINT_RESOLVE_FUNCTION(name) &&library.Resolve(table.name, #name)

// Fills `table` from the library `fileName`, whose functions `resolve(library, table)` looks
// up one by one, false at the first the library lacks. All or none: `table` changes only
// when every function is found, else `error` says why not (the dynamic linker's text).
template <class Table, class Resolve>
bool LoadFunctions(const char* fileName, Table& table, std::string& error, Resolve resolve)
{
    TDynamicLibrary library(fileName);
    Table found;
    if (!library.Loaded() || !resolve(library, found)) {
        error = library.Error();
        return false;
    }
    table = found;
    error.clear();
    return true;
}

// A table loaded once, when made: a function-local static of one, made with new and never
// destroyed, gives the process one load, by whichever thread asks first, and stays valid for
// a spooler thread still printing while the process exits.
template <class Table>
class TLoadedFunctions {
public:
    TLoadedFunctions(const char* fileName, bool (*load)(const char*, Table&, std::string&))
    {
        FComplete = load(fileName, FTable, FError);
    }

    // The table, or nullptr with the reason in `error` if given.
    const Table* Get(std::string* error) const
    {
        if (!FComplete && error)
            *error = FError;
        return FComplete ? &FTable : nullptr;
    }

private:
    Table FTable;
    std::string FError;
    bool FComplete = false;
};

}  // namespace qmprint::detail
