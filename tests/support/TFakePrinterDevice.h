#pragma once

// A printer with given names and measurements that records every document it is sent:
// title, copies, and each page as a recording canvas, so that the tests and benchmarks see
// what would be printed. It can be told to fail, to show what a fault does.

#include "platform/graphics/TRecordingCanvas.h"
#include "platform/print/TPrinterDevice.h"

#include <memory>
#include <vector>

struct TFakePrintedDocument {
    std::string Title;
    int Copies = 0;
    std::vector<std::unique_ptr<TRecordingCanvas>> Pages;
    bool Ended = false;    // EndDoc was reached
    bool Aborted = false;  // Abort dropped it
};

class TFakePrinterDevice : public TPrinterDevice {
public:
    // `portrait` gives the paper upright; landscape swaps it.
    TFakePrinterDevice(
        std::string name, TPrinterMetrics portrait, std::string driver = "Fake driver", std::string port = "FAKE:");

    // A4 (8.27 by 11.69 inches) at 600 pixels per inch with a border of 100 pixels all round.
    static TPrinterMetrics A4At600();

    void SetMetrics(TPrinterMetrics portrait) { FPortrait = portrait; }
    // BeginDoc raises EPrinterError from now on.
    void FailBeginDoc(bool fail) { FFailBeginDoc = fail; }
    // NewPage raises EPrinterError when asked for page `page` (1-based); 0 never.
    void FailAtPage(int page) { FFailAtPage = page; }
    // EndDoc drops the document and raises EPrinterError from now on.
    void FailEndDoc(bool fail) { FFailEndDoc = fail; }

    const std::vector<TFakePrintedDocument>& Documents() const { return FDocuments; }
    void ClearDocuments() { FDocuments.clear(); }

    std::string Name() const override { return FName; }
    std::string DriverName() const override { return FDriver; }
    std::string PortName() const override { return FPort; }
    TPrinterOrientation Orientation() const override { return FOrientation; }
    void SetOrientation(TPrinterOrientation value) override { FOrientation = value; }
    TPrinterMetrics Metrics() const override;

    void BeginDoc(const std::string& title, int copies) override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    TCanvas& Canvas() override;

private:
    TFakePrintedDocument* Open();

    std::string FName;
    std::string FDriver;
    std::string FPort;
    TPrinterMetrics FPortrait;
    TPrinterOrientation FOrientation = poPortrait;
    bool FFailBeginDoc = false;
    int FFailAtPage = 0;
    bool FFailEndDoc = false;
    bool FOpen = false;
    std::vector<TFakePrintedDocument> FDocuments;
};
