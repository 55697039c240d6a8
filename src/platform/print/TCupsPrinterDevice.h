#pragma once

// A CUPS queue of the machine. Qt Print Support measures its paper; each document is drawn
// into a PDF file (as the built-in PDF printer writes it) and submitted through libcups, and the job is then followed
// (for a bounded time) until the server is processing it or has completed it: a job the server refuses, stops or aborts
// fails EndDoc with the server's reason, so that nothing the server threw away is reported as printed. A job still
// waiting behind others when the time is up counts as accepted. The port name is the queue name, which is also how a
// Fast-mode port names the same printer.

#include "platform/core/Export.h"
#include "platform/print/TPrinterDevice.h"

#include <QPrinterInfo>

#include <memory>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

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
    // The server's number of the last document's job (0 before the first), and its state
    // when the following ended ("processing", "completed", or "pending" still queued).
    int LastJobId() const { return FLastJobId; }
    const std::string& LastJobState() const { return FLastJobState; }
    // How long EndDoc follows a job at most, in milliseconds.
    static constexpr int FollowTimeoutMs = 15000;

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
    void Discard();
    // Sends the drawn file to the queue and follows the job; raises EPrinterError.
    void Submit();
    void Follow(void* http);

    QPrinterInfo FInfo;
    // Made on first use: measuring or printing, never merely listing the queue.
    mutable std::unique_ptr<QPrinter> FPrinter;

    // The document in progress
    std::string FTitle;
    int FCopies = 1;
    std::unique_ptr<QTemporaryFile> FFile;
    std::unique_ptr<TPdfDocument> FDocument;
    int FLastJobId = 0;
    std::string FLastJobState;
};

QMPRINT_PUBLIC_END
