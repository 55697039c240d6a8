#pragma once

// The platform printer: the process-wide list of installed printers, the current one, and
// the document being printed on it. Printer() gives the instance; the first call builds it
// from the CUPS queues of the machine and the built-in PDF printer, which is always
// installed. Tests and headless hosts put their own in place with a TPrinterScope.
//
// Main thread only. Nothing here waits on a print server that does not answer: the CUPS
// queues are read once, when the instance is built, and a server that cannot be reached
// within half a second counts as having no queues.

#include "platform/core/Export.h"
#include "platform/print/TPrinterDevice.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class QWidget;

// Device capabilities of the current printer, by the indexes the page engine asks for.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;

enum class TPrinterDialog : std::uint8_t { Setup, Properties };

class TPrinter {
public:
    // Answers a printer dialog in place of Qt's: returns true for OK. Tests and headless
    // hosts install one; without one the dialogs are Qt's.
    using TDialogHandler = std::function<bool(TPrinter& printer, TPrinterDialog dialog, QWidget* parent)>;

    // A printer with no device installed.
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The machine's printers: every CUPS queue (the server's default one current), then
    // the built-in PDF printer (current when there is no default queue).
    static std::unique_ptr<TPrinter> CreateSystemPrinter();

    // Appends a device to the installed printers; the first one added becomes current.
    TPrinterDevice& AddDevice(std::unique_ptr<TPrinterDevice> device);

    // --- Installed printers -----------------------------------------------------------
    // The installed printers' names, in order, and how many there are.
    std::vector<std::string> Printers() const;
    int Count() const { return static_cast<int>(FDevices.size()); }
    // -1 when no printer is installed.
    int PrinterIndex() const { return FIndex; }
    // -1 selects the first printer. Raises EPrinterError for any other index outside the
    // list, and while a document is being printed.
    void SetPrinterIndex(int index);
    // The position of the printer called `name`, letter case ignored; -1 when none is.
    int IndexOf(std::string_view name) const;
    // The installed printer at `index` (from 0).
    TPrinterDevice& Device(int index) const;
    // The current printer; raises EPrinterError when none is installed.
    TPrinterDevice& Current() const;

    // --- Settings of the current printer and of the next document ------------------------
    // The current printer's orientation.
    TPrinterOrientation Orientation() const;
    void SetOrientation(TPrinterOrientation value);
    // The next document's title (its job name).
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& value) { FTitle = value; }
    // Copies of the next document.
    int Copies() const { return FCopies; }
    // At least 1.
    void SetCopies(int value) { FCopies = value < 1 ? 1 : value; }
    // How often a document must be drawn for Copies copies: once when the current printer
    // makes the copies itself, Copies times when it does not (the PDF printer).
    int DrawnCopies() const { return FIndex >= 0 && !Current().PrintsCopies() ? FCopies : 1; }

    // The printable area of the current printer in device pixels (0 without a printer).
    int PageWidth() const;
    int PageHeight() const;
    // HORZRES, VERTRES, LOGPIXELSX/Y, PHYSICALWIDTH/HEIGHT, PHYSICALOFFSETX/Y of the
    // current printer; 0 for any other index and without a printer.
    int GetDeviceCaps(int index) const;
    // Device, driver and port names of the current printer (empty without one).
    void GetPrinter(std::string& device, std::string& driver, std::string& port) const;

    // --- The document -----------------------------------------------------------------------
    // Starts a document on the current printer with Title and Copies. Raises EPrinterError
    // when a document is already being printed or no printer is installed.
    void BeginDoc();
    // Ends the page being drawn and starts the next one.
    void NewPage();
    // Ends the document, which the printer then prints.
    void EndDoc();
    // Drops the document being printed; nothing of it is printed. Does nothing when none is.
    void Abort();
    // Between BeginDoc and EndDoc or Abort, and whether the last document was aborted.
    bool Printing() const { return FPrinting; }
    bool Aborted() const { return FAborted; }
    // 1-based page being drawn, 0 outside a document.
    int PageNumber() const { return FPageNumber; }
    // The page being drawn; raises EPrinterError outside a document.
    TCanvas& Canvas();

    // --- Dialogs ------------------------------------------------------------------------------
    // Qt's print dialog for the current printer: the operator may pick another installed
    // printer and change its paper and orientation. True for OK.
    bool ExecuteSetupDialog(QWidget* parent = nullptr);
    // Qt's page setup dialog for the current printer (paper, orientation). True for OK.
    bool ExecutePropertiesDialog(QWidget* parent = nullptr);
    void SetDialogHandler(TDialogHandler handler) { FDialogHandler = std::move(handler); }

private:
    void CheckNotPrinting() const;
    bool RunQtDialog(TPrinterDialog dialog, QWidget* parent);

    std::vector<std::unique_ptr<TPrinterDevice>> FDevices;
    int FIndex = -1;
    std::string FTitle;
    int FCopies = 1;
    bool FPrinting = false;
    bool FAborted = false;
    int FPageNumber = 0;
    TDialogHandler FDialogHandler;
};

// The process-wide platform printer.
TPrinter& Printer();

// Puts `printer` in place of the process-wide one for the scope's lifetime, then puts the
// previous one back. Scopes nest.
class TPrinterScope {
public:
    // Installs `printer` as the process's printer until the scope ends.
    explicit TPrinterScope(std::unique_ptr<TPrinter> printer);
    ~TPrinterScope();
    TPrinterScope(const TPrinterScope&) = delete;
    TPrinterScope& operator=(const TPrinterScope&) = delete;

    // The printer installed.
    TPrinter& Get() const { return *FInstalled; }

private:
    TPrinter* FInstalled = nullptr;
    std::unique_ptr<TPrinter> FSaved;
};

QMPRINT_PUBLIC_END
