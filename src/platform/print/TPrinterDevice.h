#pragma once

// One installed printer as the platform printer sees it: its names, its paper measured in
// device pixels, and a document to draw pages on. TPrinter (TPrinter.h) holds the list of
// installed devices and forwards to the current one; a device is never used directly by
// the engine.

#include "platform/core/Export.h"
#include "platform/graphics/TCanvas.h"

#include <cstdint>
#include <string>

QMPRINT_PUBLIC_BEGIN

class QPrinter;

enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape };

// The paper of a printer in device pixels, for its current orientation.
struct TPrinterMetrics {
    int DpiX = 0;            // pixels per inch across
    int DpiY = 0;            // pixels per inch down
    int PhysicalWidth = 0;   // the whole sheet
    int PhysicalHeight = 0;  // and its height
    int OffsetX = 0;         // unprintable border at the left
    int OffsetY = 0;         // unprintable border at the top
    int PageWidth = 0;       // the printable area
    int PageHeight = 0;      // and its height
    friend bool operator==(const TPrinterMetrics&, const TPrinterMetrics&) = default;
};

// One installed printer as the platform printer drives it: a CUPS queue, the built-in PDF
// printer, or a fake one in tests.
class TPrinterDevice {
public:
    virtual ~TPrinterDevice() = default;

    // The printer's name as lists show it, its driver's, and the port or queue it prints to.
    virtual std::string Name() const = 0;
    virtual std::string DriverName() const = 0;
    virtual std::string PortName() const = 0;

    // The paper's orientation for the next document.
    virtual TPrinterOrientation Orientation() const = 0;
    virtual void SetOrientation(TPrinterOrientation value) = 0;
    // Never raises: a device that cannot be measured reports zeros.
    virtual TPrinterMetrics Metrics() const = 0;

    // A document of pages. BeginDoc raises EPrinterError when the document cannot be
    // started; NewPage and EndDoc raise it when the output fails. Abort drops what was
    // drawn, never raises, and may be called at any point after BeginDoc.
    virtual void BeginDoc(const std::string& title, int copies) = 0;
    // Whether the device makes the copies BeginDoc asks for; when not, whoever prints
    // draws each copy itself.
    virtual bool PrintsCopies() const { return true; }
    // Ends the page and starts the next one.
    virtual void NewPage() = 0;
    // Ends the document: the device prints it.
    virtual void EndDoc() = 0;
    // Drops the document.
    virtual void Abort() = 0;
    // The current page's canvas, in device pixels; valid between BeginDoc and EndDoc/Abort
    // and replaced by NewPage.
    virtual TCanvas& Canvas() = 0;

    // For Qt's print and page setup dialogs: load this device's settings into `printer`,
    // and take back what the operator chose. A device that has no such settings leaves
    // them alone.
    virtual void ToQPrinter(QPrinter&) const {}
    virtual void FromQPrinter(const QPrinter&) {}
};

QMPRINT_PUBLIC_END
