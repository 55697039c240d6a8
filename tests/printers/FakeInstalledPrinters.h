#pragma once

// Fixed system printers for the printer configuration, installed for a test's scope.

#include "platform/text/Utf8.h"
#include "printers/InstalledPrinters_p.h"

#include <memory>
#include <string>
#include <vector>

class FakeInstalledPrinters : public detail::TInstalledPrinters {
public:
    explicit FakeInstalledPrinters(std::vector<std::string> names) : names_(std::move(names)) {}
    std::vector<std::string> Names() const override { return names_; }
    std::string Current() const override { return current_ < 0 ? std::string() : names_[current_]; }
    bool Select(const std::string& name) override
    {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (SameText(names_[i], name)) {
                current_ = static_cast<int>(i);
                return true;
            }
        return false;
    }

private:
    std::vector<std::string> names_;
    int current_ = 0;
};

class ScopedInstalledPrinters {
public:
    explicit ScopedInstalledPrinters(std::vector<std::string> names)
        : fake_(std::make_shared<FakeInstalledPrinters>(std::move(names))), previous_(detail::SetInstalledPrinters(fake_))
    {
    }
    ~ScopedInstalledPrinters() { detail::SetInstalledPrinters(previous_); }
    FakeInstalledPrinters& Fake() { return *fake_; }

private:
    std::shared_ptr<FakeInstalledPrinters> fake_;
    std::shared_ptr<detail::TInstalledPrinters> previous_;
};
