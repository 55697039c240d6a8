#pragma once

// A platform printer holding fake devices of the given names, in place for one test; the
// first one is current.

#include "platform/print/TPrinter.h"
#include "support/TFakePrinterDevice.h"

#include <memory>
#include <string>
#include <vector>

class ScopedInstalledPrinters {
public:
    explicit ScopedInstalledPrinters(const std::vector<std::string>& names) : scope_(std::make_unique<TPrinter>())
    {
        for (const std::string& name : names)
            scope_.Get().AddDevice(std::make_unique<TFakePrinterDevice>(name, TFakePrinterDevice::A4At600()));
    }
    std::string Current() const { return scope_.Get().Current().Name(); }
    void Select(const std::string& name) { scope_.Get().SetPrinterIndex(scope_.Get().IndexOf(name)); }

private:
    TPrinterScope scope_;
};
