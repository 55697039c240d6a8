#pragma once

// The page engine: TQmPrinter keeps a document as a list of pages of text items, rules and
// pictures written at character positions, and prints it raw to a character printer (Fast
// mode) or as pictures through the system printer (Windows mode), or shows it in a preview.
// The types the rest of the library shares come with it (QmPrintTypes.h).

#include "engine/QmPrintTypes.h"
#include "engine/TPage.h"
#include "platform/components/TComponent.h"
#include "platform/core/Export.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class TQmPrintGrid;
class TPrinterList;
class TPrintPreview;
class TGridForm;
class TForm;
class TQmPrintTray;
class TSpoolerInterface;
class TCanvas;
struct TPageMeasures;
enum class TCodePage;  // platform/text/CodePage.h

using TQmProcedure = std::function<void()>;
using TQmBuildGridProcedure = std::function<void(TQmPrintGrid& Grid)>;
using TNotifyEvent = TEvent<void(TComponent* Sender)>;
using TQmGetTextEvent = TEvent<void(std::string& Text)>;
using TQmEndQueryEvent = TEvent<void(bool& EndReport)>;
using TQmEndGroupEvent = TEvent<void(bool& EndGroup)>;
using TQmGetColumnTextEvent = TEvent<void(const std::string& ColumnTitle, std::string& Text)>;
using TQmEndGroupQueryEvent = TEvent<void(const std::string& GroupName, bool& EndGroup)>;

class TQmPrinter : public TComponent {
    QM_COMPONENT(TQmPrinter)
public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TQmPrinter(TComponent* AOwner);
    ~TQmPrinter() override;

    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;

    // --- The document -------------------------------------------------------------------
    // StartDoc empties the store and opens one page, which becomes current.
    void StartDoc();
    // Empties the store; it does not print.
    void EndDoc();
    // Opens a new empty page after the last one; it becomes current.
    void NewPage();
    // Releases every page, letting pending window events run between the lists of each page
    // so that releasing a long document keeps the host's windows alive.
    void Clear();

    // Writing before the first page is ignored. Items keep the order line, column, then the
    // order of writing; columns and lines are not checked against the page (renderers clip).
    // The page keeps its own copy of Text.
    void Write(std::uint8_t Col, std::uint8_t Line, std::string_view Text, TFastFont Font);
    // Write in the printer's FastFont.
    void WriteStd(std::uint8_t Col, std::uint8_t Line, std::string_view Text);
    // A rule along line Line from column ColFrom to ColTo (box-drawing characters in Fast mode).
    void HorizLine(std::uint8_t ColFrom, std::uint8_t ColTo, std::uint8_t Line, TLineType LineType);
    // A rule down column Col from line LineFrom to LineTo.
    void VerticalLine(std::uint8_t Col, std::uint8_t LineFrom, std::uint8_t LineTo, TLineType LineType);
    // The four rules of a box with corners (Col1, Line1) and (Col2, Line2), joined at the corners.
    void Box(std::uint8_t Col1, std::uint8_t Line1, std::uint8_t Col2, std::uint8_t Line2, TLineType LineType);
    // Places a private copy of `Metafile` with its top-left corner at column X, line Y.
    void DrawMetafile(const TMetafile& Metafile, float X, float Y);

    // Pages held, modulo 256: the byte-wide published count kept for compatibility.
    std::uint8_t GetPaginas() const;
    // Pages held, at full width. Documents of more than 255 pages are fully supported, and
    // everything in the library counts pages through this.
    std::size_t PageCount() const;
    // Page `index` (0-based) of the document, until the next write to it (a page a job still
    // prints is then replaced by a copy) or the end of the document.
    const TPage& Page(std::size_t index) const;
    // Page `index` (0-based) as it stands now, held jointly with the document: the document
    // copies a shared page before it writes to it again, so later writes never reach this one.
    std::shared_ptr<const TPage> SharedPage(std::size_t index) const;
    // Page number `PageNo` (counted from 1) is one of the document's.
    bool HasPage(int PageNo) const;
    // Index of the page receiving writes, at full width (0-based).
    std::size_t PageIndex() const;

    // --- Models and ports ----------------------------------------------------------------
    // The printer model of Fast mode, whose control sequences the pages are sent with
    // [Epson_FX]. A value outside the 13 models sends the Epson FX/LX/LQ sequences.
    void SetModel(TPrinterModel Value);
    TPrinterModel FastPrinter() const;
    // Where Fast-mode jobs go: "LPT1" [default], "PRN", a device such as "/dev/usb/lp0",
    // "cups:QUEUE" for a raw CUPS queue, or a file (replaced by each job).
    void SetFastPuerto(const std::string& Value);
    const std::string& FastPort() const;
    // The display name of a model ("EPSON FX/LX/LQ").
    static std::string GetModelRealName(TPrinterModel Model);
    // The display name of FastPrinter.
    std::string GetModelName() const;
    // Empties List and adds the 13 display names in model order.
    static void GetModels(TStrings& List);
    // In Windows mode picks a platform printer by name (letter case ignored); in Fast mode a
    // model by its display name (exact). A name that matches none changes nothing.
    void SetModelName(const std::string& Name);
    const TControlSequences& Sequences() const;

    // --- Output (the printing paths live beside their subsystems) -------------------------
    // Does what Preview says: ppYes the print preview, ppNo PrintAll, ppGrid the grid
    // preview when a report installed its grid callback (else the print preview).
    void Print();
    // Shows the print preview window and returns when it is closed.
    void PreviewReal();
    // Shows the grid preview, filled by the report's grid callback, and returns when it is closed.
    void PreviewGrid();
    // Prints every page in the current Mode: in Fast mode as a job the spooler prints in the
    // background (it returns at once; see WaitForPrinting), in Windows mode on the system
    // printer or the PDF file of SetPdfFile. Raises EPrinterError when Windows printing fails.
    void PrintAll();
    // PrintAll for the next part of a long print: in Fast mode the job goes on from the one
    // queued before it, so that its pages follow that job's on the port (a file port keeps
    // both), and it prints nothing when that job did not complete. A long text thus prints
    // as jobs of a bounded number of pages. Every page starts with the printer's reset, so
    // the pages print as one job's would; in the same font the bytes are the same too.
    void PrintAllContinued();
    // PrintAll for one part of a long print. Each part but the first continues the one
    // queued before it (as PrintAllContinued); each part but the last leaves the print open
    // for the next, so that a file port writes every part into the one file of the print and
    // puts it in the target's place once, after the last part: a print that fails, is killed,
    // or whose last part never comes (the printer goes, or a new print starts) leaves the
    // target as it was. A print that is cancelled keeps the pages it sent, as a job does.
    // In Windows mode the parts are drawn onto one document of the platform printer, begun
    // by the first part and ended by the last, in one copy; a print whose last part never
    // comes is dropped when the component goes.
    void PrintAllPart(TPrintPart Part);
    // Drops a print in parts whose last part will not come (the document it was made from
    // failed): in Windows mode the platform's document is aborted, so that nothing of it
    // reaches the paper or the PDF file; in Fast mode no more part is queued, and the print
    // left open is dropped, the target as it was, when the next print begins or the printer
    // goes. Nothing happens without such a print.
    void AbortPrintInParts();
    // Prints page PageNo (from 1) in the current Mode; false when there is no such page.
    bool PrintPage(int PageNo);
    // Draws page PageNo as a picture: for the printer (ForPrinter) or the screen, as PageMode
    // renders it, with the wait window when ShowProgress.
    void BuildPage(int PageNo, TMetafile& Metafile, bool ForPrinter, TPrinterMode PageMode, bool ShowProgress);
    // The same drawing onto any canvas (a recording one shows every rectangle and line).
    void BuildPage(int PageNo, TCanvas& Canvas, bool ForPrinter, TPrinterMode PageMode, bool ShowProgress);
    // The printable page of the current system printer, in device pixels.
    int GetPrintingWidth() const;
    int GetPrintingHeight() const;

    // Installed as the owner form's close query: with Fast jobs still printing it asks the
    // operator whether to abort them, then runs the form's own handler.
    void FormCloseQuery(TComponent* Sender, bool& CanClose);
    // Told by the spooler when its worker has ended.
    void PrintThreadTerminate(TComponent* Sender);
    // Asks the spooler to cancel the job it is printing.
    void CancelPrinting();
    // The cancel and pause requests are process-wide and each is one lock-free store: they
    // may come from any thread, and from a signal handler.
    void CancelAllPrinting();
    // Pauses every Fast worker before its next page, and lets them go on.
    void PausePrinting();
    void RestorePrinting();
    // The wait window's Cancel while a page is drawn: the drawing stops.
    void BtnCancelarClick(TComponent* Sender);
    // Waits until every Fast job this printer handed to the spooler has printed, failed or
    // been cancelled, running the worker's calls to the main thread (operator questions,
    // failure reports) and the application's events meanwhile. Main thread. Returns at once
    // when nothing is printing. Destroying the printer waits the same way, unless the
    // operator answered Yes to abort the printings when the owner form closed.
    void WaitForPrinting();
    // How each Fast job of this printer ended, oldest first, from the jobs finished since
    // the printer was made or ClearJobResults. Filled on the main thread as jobs end.
    const std::vector<TPrintJobResult>& JobResults() const;
    // Forgets the results kept so far.
    void ClearJobResults();
    // Told after every page one of this printer's Fast jobs has sent, on the worker's thread
    // (so it must be thread-safe and must not throw): the job so far and the pages it sends
    // in all, copies included. For progress displays; an empty function removes it.
    void SetPageSentObserver(std::function<void(const TPrintJobResult& SoFar, int Pages)> Observer);
    // The notification-area icon of this printer's Fast jobs while they print; null otherwise.
    TQmPrintTray* PrintTray() const;
    // Sends the next Windows-mode print (PrintAll, PrintPage, or Print without preview) to
    // the PDF file `FileName`, replacing a file of that name, through the built-in PDF
    // printer: it becomes the current platform printer and its page is measured, so that the
    // document written after this call fits it. The prints after that one are named from
    // their titles in the documents folder again. An empty name drops the choice. Raises
    // EPrinterError when no PDF printer is installed.
    void SetPdfFile(const std::string& FileName);
    // The file the built-in PDF printer wrote last (empty before its first document).
    std::string LastPdfFile() const;
    // Tells a running Fast worker to stop after its current page (which still ends, its port
    // closed), waits for it while running its main-thread calls, and removes the tray; the
    // jobs left are released unprinted. The destructor calls it when the operator chose to
    // abort the printings; a later print starts a new worker.
    void StopSpooler();

    // --- Published properties ----------------------------------------------------------
    // Empty lines sent after each Fast page on continuous paper without a page length [5].
    std::uint8_t PageContinuousJump() const;
    void SetPageContinuousJump(std::uint8_t v);
    // A change of PageSize, PageLength or Mode sets the usable lines per page again (see
    // LinesPerPage).
    TPageSize PageSize() const;
    void SetPageSize(TPageSize v);
    std::uint8_t PageLength() const;
    void SetPageLength(std::uint8_t v);
    std::string GetPrinterActive() const;
    void SetPrinterActive(const std::string& Value);
    // The list of named printers (a TQmPrinters) whose entries PrinterActive selects.
    TPrinterList* Printers() const;
    void SetPrinters(TPrinterList* Value);
    // Selects the PrinterActive a form file named, once Printers is linked: called from
    // Loaded, and by the list when it has read its entries.
    void ApplyPendingPrinterActive();
    // Takes over the settings of entry Value (from 0) of Printers: model, port, system
    // printer, margins and mode; an index outside the list changes nothing.
    void SetPrinterIndex(int Value);
    int PrinterIndex() const;
    // Attributes of WriteStd, of the start of every Fast page, and of the Windows column grid [none].
    TFastFont FastFont() const;
    void SetFastFont(TFastFont v);
    // Fast mode (raw bytes to FastPort) or Windows mode (the system printer) [pmFast].
    TPrinterMode Mode() const;
    void SetMode(TPrinterMode v);
    // Nominal columns per line [80]; nothing depends on it.
    std::uint8_t Columnas() const;
    // A free text reports print at the top of each page, such as the company's name [empty].
    const std::string& CompanyData() const;
    void SetCompanyData(const std::string& v);
    // The print preview's first zoom [zWidth].
    TInitialZoom Zoom() const;
    void SetZoom(TInitialZoom v);
    // What Print does [ppGrid].
    TQmPrinterPreview Preview() const;
    void SetPreview(TQmPrinterPreview v);
    // The document's title: the print job's name and the grid preview's title [empty].
    const std::string& Title() const;
    void SetTitle(const std::string& v);
    // Copies of each print [1].
    int Copies() const;
    void SetCopies(int v);
    // Fast-mode text goes out in FastCodePage rather than CP1252 [True].
    bool Transliterate() const;
    void SetTransliterate(bool v);
    // The printer's code page for Fast-mode text when Transliterate is set: CP437 (default)
    // or CP850. Without Transliterate text goes out in CP1252. Jobs take it when made.
    TCodePage FastCodePage() const;
    void SetFastCodePage(TCodePage v);
    // Top and bottom margins of Windows pages, in twelfths of a line [0].
    int WinMarginTop() const;
    void SetWinMarginTop(int v);
    int WinMarginBottom() const;
    void SetWinMarginBottom(int v);
    // The fixed-pitch face of Windows pages ["Courier New"].
    const std::string& WinFont() const;
    void SetWinFont(const std::string& v);

    // Raised on the main thread, with this printer as Sender, when a page of one of its Fast
    // jobs fails (after the operator was told; JobResults().back() says why), and when a
    // Windows-mode document fails on the platform printer, for instance a job the print
    // server refused (PrintAll then raises EPrinterError with the reason).
    TNotifyEvent OnPrinterError;

    // --- State shared with the windows, the spooler and the reports --------------------
    // Usable lines per page: four fewer than the paper holds. In Fast mode with a paper of its
    // own (a PageSize other than pzDefault) that is the paper the job announces to the
    // printer (Letter 66 lines: 62); otherwise the system printer's page, in sixths of an
    // inch. Reports paginate against it and Fast pages stop at it.
    std::uint8_t LinesPerPage() const;
    void SetLinesPerPage(std::uint8_t v);
    bool Printing() const;
    bool Cancelled() const;
    TForm* OwnerForm() const;
    const std::string& DeviceName() const;
    const std::string& PortName() const;
    double PageWidthInches() const;
    double PageHeightInches() const;
    int PhysicalWidth() const;
    int PhysicalHeight() const;
    // The printer panel's way to the page it measured: takes the page's size in device
    // units and inches, and its orientation when `Orientation` is set. The line count is
    // set apart (SetLinesPerPage), as the panel decides when it changes.
    void ApplyPageMeasures(const TPageMeasures& Measures, bool Orientation);
    // The system printer's device and port names, as the printer panel selected them.
    void SetPrinterDevice(const std::string& DeviceName, const std::string& PortName);

    // Report callbacks: lay the document out again, export it, fill a grid.
    const TQmProcedure& GenerateProc() const;
    void SetGenerateProc(TQmProcedure p);
    const TQmProcedure& ExportProc() const;
    void SetExportProc(TQmProcedure p);
    const TQmBuildGridProcedure& BuildGridProc() const;
    void SetBuildGridProc(TQmBuildGridProcedure p);

private:
    // The fields and the helpers of the component (TQmPrinter_p.h).
    class Impl;
    std::unique_ptr<Impl> d;
};

QMPRINT_PUBLIC_END
