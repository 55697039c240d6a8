/*
 * Lists the print queues of a CUPS server and prints to one by drawing a PDF and sending it as a
 * job. BeginDoc opens a temporary file and a PDF document on it, Canvas and NewPage work on that
 * document, and EndDoc finishes it, hands the file to Submit and then removes it. Submit creates
 * the job, streams the file and lets Follow poll the job over the same connection. One lazily made
 * QPrinter holds paper and orientation for measuring, drawing and the job's media option. Calls
 * that need a document throw EPrinterError outside BeginDoc and EndDoc.
 */
#include "platform/print/TCupsPrinterDevice.h"

#include "platform/core/Exceptions.h"
#include "platform/pdf/PdfDocument_p.h"
#include "platform/print/CupsLibrary_p.h"
#include "platform/print/CupsServerProbe_p.h"
#include "platform/print/PagePixels_p.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryFile>

#include <chrono>
#include <thread>

using qmprint::detail::Cups;
using qmprint::detail::TCupsLibrary;

namespace {

// Limit for the connection Submit makes, ten times the 500 that ServerReachable allows for a mere
// listing.
constexpr int ConnectTimeoutMs = 5000;

// libcups waits for an unreachable server for as long as its own time-out; listing the
// printers must not, since every TQmPrinter measures the current printer when it is made.
// Without libcups there is no server to list the queues of.
bool ServerReachable()
{
    // Asked first, so that a negative answer returns before any connection is tried.
    if (!qmprint::detail::CupsServerMayAnswer())
        return false;
    const TCupsLibrary* cups = Cups();
    if (!cups)
        return false;
    http_t* http = qmprint::detail::ConnectToServer(*cups, 500);
    if (!http)
        return false;
    cups->httpClose(http);
    return true;
}

// The server's text for its last answer, with the status keyword a log shows:
// "Unsupported document-format ... (client-error-document-format-not-supported)".
std::string ServerReason(const TCupsLibrary& cups)
{
    // A null error text becomes an empty string, which must not reach std::string as a null
    // pointer.
    const std::string text = cups.cupsLastErrorString() ? cups.cupsLastErrorString() : "";
    const std::string keyword = cups.ippErrorString(cups.cupsLastError());
    // When the text is missing or just repeats the keyword, the keyword stands alone instead of
    // appearing twice.
    return text.empty() || text == keyword ? keyword : text + " (" + keyword + ")";
}

}  // namespace

TCupsPrinterDevice::TCupsPrinterDevice(const QPrinterInfo& info) : FInfo(info) {}

// Destroying the device in mid-document drops the drawing and its temporary file; nothing is
// submitted, since only EndDoc does that.
TCupsPrinterDevice::~TCupsPrinterDevice()
{
    Abort();
}

std::vector<std::unique_ptr<TCupsPrinterDevice>> TCupsPrinterDevice::InstalledQueues()
{
    std::vector<std::unique_ptr<TCupsPrinterDevice>> queues;
    if (!ServerReachable())
        return queues;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        queues.push_back(std::make_unique<TCupsPrinterDevice>(info));
    return queues;
}

// Makes the QPrinter on the first call and returns the same one afterwards, so an orientation or
// layout set through it lasts as long as the device. It is const because the measuring methods
// need it too, hence the mutable FPrinter.
QPrinter& TCupsPrinterDevice::Settings() const
{
    if (!FPrinter) {
        FPrinter = std::make_unique<QPrinter>(FInfo, QPrinter::HighResolution);
        FPrinter->setFullPage(false);
    }
    return *FPrinter;
}

std::string TCupsPrinterDevice::Name() const
{
    return FInfo.printerName().toStdString();
}

std::string TCupsPrinterDevice::DriverName() const
{
    return FInfo.makeAndModel().toStdString();
}

std::string TCupsPrinterDevice::PortName() const
{
    return FInfo.printerName().toStdString();
}

TPrinterOrientation TCupsPrinterDevice::Orientation() const
{
    return Settings().pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TCupsPrinterDevice::SetOrientation(TPrinterOrientation value)
{
    Settings().setPageOrientation(value == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

TPrinterMetrics TCupsPrinterDevice::Metrics() const
{
    const QPrinter& printer = Settings();
    const int resolution = printer.resolution();
    const TPagePixels page = PagePixels(printer.pageLayout(), resolution);
    const QRect& paint = page.Printable;
    TPrinterMetrics m;
    m.DpiX = resolution;
    m.DpiY = resolution;
    m.PhysicalWidth = page.Paper.width();
    m.PhysicalHeight = page.Paper.height();
    m.OffsetX = paint.left();
    m.OffsetY = paint.top();
    m.PageWidth = paint.width();
    m.PageHeight = paint.height();
    return m;
}

void TCupsPrinterDevice::BeginDoc(const std::string& title, int copies)
{
    // A document still in progress is dropped, not printed, when a new one begins.
    Discard();
    QPrinter& printer = Settings();
    FTitle = title.empty() ? std::string("QmPrint document") : title;
    // Zero and negative counts print one copy. The drawing is not repeated: the count travels to
    // the server as a job option.
    FCopies = copies < 1 ? 1 : copies;
    FFile = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("qmprint-XXXXXX.pdf")));
    if (!FFile->open()) {
        // Copied before Discard, which destroys the file that holds the error text.
        const std::string reason = FFile->errorString().toStdString();
        Discard();
        throw EPrinterError("The printer " + Name() + " cannot start the document: " + reason);
    }
    // Drawn on the queue's own paper from the corner of its printable area, as measured.
    const int resolution = printer.resolution();
    const QPoint origin = PagePixels(printer.pageLayout(), resolution).Printable.topLeft();
    FDocument = std::make_unique<TPdfDocument>(*FFile, printer.pageLayout(), resolution, FTitle, origin);
}

void TCupsPrinterDevice::NewPage()
{
    if (!FDocument)
        throw EPrinterError("Printer is not currently printing");
    FDocument->NewPage();
}

void TCupsPrinterDevice::EndDoc()
{
    if (!FDocument)
        throw EPrinterError("Printer is not currently printing");
    const bool written = FDocument->Finish();
    // The document goes before Submit reads the file, so nothing can still be drawing into it.
    FDocument.reset();
    if (!written) {
        Discard();
        throw EPrinterError("The printer " + Name() + " cannot finish the document.");
    }
    // Whatever Submit throws, the temporary file is removed before the caller sees the exception,
    // and the device can begin another document.
    try {
        Submit();
    } catch (...) {
        Discard();
        throw;
    }
    Discard();
}

void TCupsPrinterDevice::Abort()
{
    Discard();
}

void TCupsPrinterDevice::Discard()
{
    // The document was built on a reference to the file, so it must be destroyed first.
    FDocument.reset();
    FFile.reset();  // removes the temporary file
}

void TCupsPrinterDevice::Submit()
{
    const std::string queue = Name();
    // The same open file that was written is now read, so pending bytes are flushed and the
    // position returns to the start.
    if (!FFile->flush() || !FFile->seek(0))
        throw EPrinterError(
            "The printer " + queue + " cannot read back its document: " + FFile->errorString().toStdString());
    std::string missing;
    const TCupsLibrary* library = Cups(&missing);
    if (!library)
        throw EPrinterError("Cannot reach the CUPS server for the printer " + queue + ": " + missing);
    const TCupsLibrary& cups = *library;
    http_t* http = qmprint::detail::ConnectToServer(cups, ConnectTimeoutMs);
    if (!http)
        throw EPrinterError(
            "Cannot reach the CUPS server " + std::string(cups.cupsServer()) + " for the printer " + queue + ".");
    // Closes the connection on every way out, including the exceptions thrown below and in Follow.
    const std::unique_ptr<http_t, void (*)(http_t*)> connection(http, cups.httpClose);

    cups_option_t* options = nullptr;
    // cupsAddOption returns the new length of the list, which the next call needs in order to
    // append and cupsFreeOptions needs in order to release it.
    int count = cups.cupsAddOption("copies", std::to_string(FCopies).c_str(), 0, &options);
    const QString media = Settings().pageLayout().pageSize().key();
    if (!media.isEmpty())
        count = cups.cupsAddOption("media", media.toUtf8().constData(), count, &options);
    FLastJobId = cups.cupsCreateJob(http, queue.c_str(), FTitle.c_str(), count, options);
    cups.cupsFreeOptions(count, options);
    if (FLastJobId == 0)
        throw EPrinterError("The CUPS queue " + queue + " refused the job: " + ServerReason(cups));
    // Ends a job that exists but cannot be filled: it cancels the job so that none is left
    // incomplete in the queue, then throws. The reason is read first, because the cancel request
    // replaces libcups's last error. It never returns, so the checks below need no further branch.
    const auto refuse = [&](const std::string& what) {
        const std::string reason = ServerReason(cups);
        cups.cupsCancelJob2(http, queue.c_str(), FLastJobId, 0);
        throw EPrinterError("The CUPS queue " + queue + " refused " + what + ": " + reason);
    };
    // The final 1 marks this as the job's last document. HTTP_STATUS_CONTINUE means that the
    // server is ready for the data.
    if (cups.cupsStartDocument(http, queue.c_str(), FLastJobId, FTitle.c_str(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE)
        refuse("the document");
    char buffer[64 * 1024];
    // Sends at most 65536 bytes at a time: a file of 150000 bytes goes out as 65536, 65536 and
    // 18928, and the next read returns 0 and ends the loop.
    for (qint64 n; (n = FFile->read(buffer, sizeof buffer)) > 0;)
        if (cups.cupsWriteRequestData(http, buffer, static_cast<std::size_t>(n)) != HTTP_STATUS_CONTINUE)
            refuse("the document's data");
    // Status codes up to IPP_STATUS_OK_CONFLICTING are the successful ones, so anything greater is
    // a refusal.
    if (cups.cupsFinishDocument(http, queue.c_str()) > IPP_STATUS_OK_CONFLICTING)
        refuse("the document");
    Follow(http);
}

void TCupsPrinterDevice::Follow(void* connection)
{
    auto* http = static_cast<http_t*>(connection);
    const TCupsLibrary& cups = *Cups();  // loaded: the job was submitted through it
    const std::string queue = Name();
    // A steady clock keeps the limit right when the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FollowTimeoutMs);
    char uri[1024];
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", FLastJobId);
    FLastJobState = "pending";
    while (true) {
        // Built anew in each round, because cupsDoRequest frees the request it is given.
        ipp_t* request = cups.ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
        static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
        cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
        ipp_t* response = cups.cupsDoRequest(http, request, "/");
        // Zero is no IPP job state, so a failed request or an answer without the state counts as
        // undecided and is asked again until the deadline.
        int state = 0;
        std::string reasons;
        if (response && cups.ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
            if (ipp_attribute_t* a = cups.ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
                state = cups.ippGetInteger(a, 0);
            if (ipp_attribute_t* a = cups.ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
                if (const char* text = cups.ippGetString(a, 0, nullptr); text && *text)
                    reasons = text;
            // Keywords are appended to the printer's message, so "Out of paper" with the reason
            // "job-canceled-by-user" reads "Out of paper, job-canceled-by-user". The keyword
            // "none" carries no reason and is skipped.
            if (ipp_attribute_t* a = cups.ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD))
                for (int i = 0; i < cups.ippGetCount(a); ++i)
                    if (const char* reason = cups.ippGetString(a, i, nullptr); reason && std::string(reason) != "none")
                        reasons += (reasons.empty() ? "" : ", ") + std::string(reason);
        }
        // Freed only now, since the strings read above belong to the response; reasons holds
        // copies.
        cups.ippDelete(response);
        switch (state) {
        case IPP_JSTATE_PROCESSING: FLastJobState = "processing"; return;
        case IPP_JSTATE_COMPLETED: FLastJobState = "completed"; return;
        case IPP_JSTATE_STOPPED:
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED: {
            const char* what = state == IPP_JSTATE_STOPPED ? "stopped"
                : state == IPP_JSTATE_CANCELED             ? "cancelled"
                                                           : "aborted";
            // Stored before the throw, so that LastJobState tells the outcome after EndDoc has
            // failed.
            FLastJobState = what;
            throw EPrinterError("The CUPS queue " + queue + " " + what + " the job " + std::to_string(FLastJobId)
                + (reasons.empty() ? std::string(".") : ": " + reasons));
        }
        default: break;  // pending or held: not decided yet
        }
        // Tested after the query, so the job is asked about at least once; on this return the
        // state remains "pending".
        if (std::chrono::steady_clock::now() >= deadline)
            return;  // still waiting behind other jobs: the server has it
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

TCanvas& TCupsPrinterDevice::Canvas()
{
    if (!FDocument)
        throw EPrinterError("Printer is not currently printing");
    return FDocument->Canvas();
}

void TCupsPrinterDevice::ToQPrinter(QPrinter& printer) const
{
    // The name comes first, because choosing a printer can alter the layout the QPrinter holds.
    printer.setPrinterName(FInfo.printerName());
    printer.setPageLayout(Settings().pageLayout());
}

// Takes over only the page layout; the device stays bound to its own queue whatever printer is
// named there.
void TCupsPrinterDevice::FromQPrinter(const QPrinter& printer)
{
    Settings().setPageLayout(printer.pageLayout());
}
