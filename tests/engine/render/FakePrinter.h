#pragma once

// A platform printer holding fake devices, put in place for one test. A TQmPrinter made
// while it is in place measures its current device.

#include "platform/print/TPrinter.h"
#include "support/TFakePrinterDevice.h"

#include <memory>
#include <string>

class FakePrinter {
public:
    explicit FakePrinter(TPrinterMetrics metrics = TFakePrinterDevice::A4At600(), std::string name = "Office Laser")
        : scope_(std::make_unique<TPrinter>())
    {
        device_ = &Add(std::move(name), metrics);
    }

    TFakePrinterDevice& Add(std::string name, TPrinterMetrics metrics = TFakePrinterDevice::A4At600())
    {
        return static_cast<TFakePrinterDevice&>(
            scope_.Get().AddDevice(std::make_unique<TFakePrinterDevice>(std::move(name), metrics)));
    }

    TFakePrinterDevice& Device() const { return *device_; }
    TPrinter& Printer() const { return scope_.Get(); }

private:
    TPrinterScope scope_;
    TFakePrinterDevice* device_ = nullptr;
};
