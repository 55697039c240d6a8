#pragma once

// The system printers as the printer configuration sees them: the names the entry window
// offers, and the current printer an entry's Windows printer selects. Kept behind this one
// interface so that the printer configuration needs nothing else of the platform's printer.

#include <memory>
#include <string>
#include <vector>

namespace detail {

class TInstalledPrinters {
public:
    virtual ~TInstalledPrinters() = default;
    virtual std::vector<std::string> Names() const = 0;
    // The current printer's name; empty when there is none.
    virtual std::string Current() const = 0;
    // Makes the printer called `name` (letter case ignored) the current one; false when
    // none has that name.
    virtual bool Select(const std::string& name) = 0;
};

// The set in effect, never null.
TInstalledPrinters& InstalledPrinters();
// Replaces the set (a test's fixed printers); null restores the platform's. Returns the one
// replaced, or null when it was the platform's.
std::shared_ptr<TInstalledPrinters> SetInstalledPrinters(std::shared_ptr<TInstalledPrinters> printers);

}  // namespace detail
