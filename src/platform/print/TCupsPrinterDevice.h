#pragma once

// A CUPS queue of the machine, set up through Qt Print Support. A document is written as
// PDF (as the built-in PDF printer writes it) and handed to the queue when it ends. The
// port name is the queue name, which is also how a Fast-mode port names the same printer.

#include "platform/print/TPrinterDevice.h"

#include <QPrinterInfo>

#include <memory>
#include <string>
#include <vector>

class QPrinter;
class QTemporaryFile;
class TPdfDocument;

class TCupsPrinterDevice : public TPrinterDevice {
public:
    explicit TCupsPrinterDevice(const QPrinterInfo& info);
    ~TCupsPrinterDevice() override;

    // The queues of the CUPS server; none when the server cannot be reached quickly.
    static std::vector<std::unique_ptr<TCupsPrinterDevice>> InstalledQueues();

    bool IsDefault() const { return FInfo.isDefault(); }

    std::string Name() const override;
    std::string DriverName() const override;
    std::string PortName() const override;
    TPrinterOrientation Orientation() const override;
    void SetOrientation(TPrinterOrientation value) override;
    TPrinterMetrics Metrics() const override;

    void BeginDoc(const std::string& title, int copies) override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    TCanvas& Canvas() override;

    void ToQPrinter(QPrinter& printer) const override;
    void FromQPrinter(const QPrinter& printer) override;

private:
    QPrinter& Settings() const;

    QPrinterInfo FInfo;
    // Made on first use: measuring or printing, never merely listing the queue.
    mutable std::unique_ptr<QPrinter> FPrinter;
    // The document in progress, spooled to a file of our own until it ends.
    std::unique_ptr<QTemporaryFile> FSpool;
    std::unique_ptr<TPdfDocument> FDocument;
    std::string FTitle;
    int FCopies = 1;
};
