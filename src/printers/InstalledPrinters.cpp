#include "printers/InstalledPrinters_p.h"

#include <mutex>

namespace detail {

namespace {

// FIXME: switch to the platform printer (installed CUPS queues and the built-in PDF printer)
// once it exists; until then no system printer is known.
class TPlatformPrinters final : public TInstalledPrinters {
public:
    std::vector<std::string> Names() const override { return {}; }
    std::string Current() const override { return {}; }
    bool Select(const std::string&) override { return false; }
};

std::mutex& Mutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<TInstalledPrinters>& Override()
{
    static std::shared_ptr<TInstalledPrinters> printers;
    return printers;
}

}  // namespace

TInstalledPrinters& InstalledPrinters()
{
    std::lock_guard lock(Mutex());
    if (Override())
        return *Override();
    static TPlatformPrinters platform;
    return platform;
}

std::shared_ptr<TInstalledPrinters> SetInstalledPrinters(std::shared_ptr<TInstalledPrinters> printers)
{
    std::lock_guard lock(Mutex());
    std::swap(Override(), printers);
    return printers;
}

}  // namespace detail
