/*
 * Sends print jobs to a CUPS queue as raw data and asks the server for a queue's state. The first
 * OpenPage loads the library, connects, creates the job and starts its single document; later
 * pages stream into that document through Write until EndJob finishes it and closes the
 * connection. Between calls, a nonzero FJobId means that library, connection and document are all
 * in place. QueryCupsQueue uses none of this state and opens a connection of its own.
 */
#include "spooler/TCupsPort_p.h"

#include "platform/core/Exceptions.h"
#include "platform/print/CupsLibrary_p.h"
#include "spooler/TSpoolerGlobals_p.h"

namespace qmprint::detail {

namespace {

constexpr int ConnectTimeoutMs = 5000;

int AbortOnTimeout(http_t*, void*)
{
    return 0;  // give up: the worker fails the page instead of waiting for ever
}

}  // namespace

TCupsPort::TCupsPort(TPortAddress address, std::string title) : FAddress(std::move(address)), FTitle(std::move(title))
{
}

// Passing false still lets a job print if a page was closed; otherwise the job is cancelled. After
// an earlier EndJob this does nothing.
TCupsPort::~TCupsPort()
{
    EndJob(false);
}

void TCupsPort::OpenPage(bool)
{
    if (FJobId != 0)
        return;
    if (!FCups) {
        std::string reason;
        FCups = Cups(&reason);
        if (!FCups)
            throw EPrinterError("Cannot reach the CUPS server for the queue '" + FAddress.Queue + "': " + reason);
    }
    const TCupsLibrary& cups = *FCups;
    if (!FHttp)
        FHttp = ConnectToServer(cups, ConnectTimeoutMs);
    if (!FHttp)
        throw EPrinterError("Cannot reach the CUPS server " + std::string(cups.cupsServer()) + " for the queue '"
            + FAddress.Queue + "'");
    // CUPS takes seconds: a WriteTimeoutMs of 2500 becomes 2.5.
    cups.httpSetTimeout(FHttp, TSpoolerGlobals::Timing().WriteTimeoutMs / 1000.0, AbortOnTimeout, nullptr);
    const std::string title = FTitle.empty() ? std::string("QmPrint job") : FTitle;
    FJobId = cups.cupsCreateJob(FHttp, FAddress.Queue.c_str(), title.c_str(), 0, nullptr);
    if (FJobId == 0)
        throw EPrinterError("The CUPS queue '" + FAddress.Queue + "' refused the job: " + cups.cupsLastErrorString());
    // HTTP_STATUS_CONTINUE means the server is ready for the data; the final 1 marks this as the
    // job's last document.
    if (cups.cupsStartDocument(FHttp, FAddress.Queue.c_str(), FJobId, title.c_str(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        // Copied before the cancel request, which can replace the last error CUPS holds.
        const std::string reason = cups.cupsLastErrorString();
        cups.cupsCancelJob2(FHttp, FAddress.Queue.c_str(), FJobId, 0);
        // Without the reset, EndJob would try to finish a document that never started.
        FJobId = 0;
        throw EPrinterError("The CUPS queue '" + FAddress.Queue + "' refused the document: " + reason);
    }
}

void TCupsPort::Write(std::string_view bytes)
{
    if (FJobId == 0)
        throw EPrinterError("No CUPS job is open on the queue '" + FAddress.Queue + "'");
    if (FCups->cupsWriteRequestData(FHttp, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE)
        throw EPrinterError(
            "Writing to the CUPS queue '" + FAddress.Queue + "' failed: " + FCups->cupsLastErrorString());
}

void TCupsPort::EndJob(bool completed)
{
    if (FJobId != 0) {
        // EndJob(false) after one closed page keeps the job; before any page was closed it does
        // not.
        const bool keep = completed || FPageEnded;
        // Finishing comes first even for a job to be cancelled, because it completes the request
        // still open on the connection.
        const ipp_status_t status = FCups->cupsFinishDocument(FHttp, FAddress.Queue.c_str());
        // Statuses up to IPP_STATUS_OK_CONFLICTING count as success; a higher one cancels the job
        // even when it should be kept.
        if (!keep || status > IPP_STATUS_OK_CONFLICTING)
            FCups->cupsCancelJob2(FHttp, FAddress.Queue.c_str(), FJobId, 0);
        FJobId = 0;
        FPageEnded = false;
    }
    // Checked apart from the job, since a refused job leaves the connection open.
    if (FHttp) {
        FCups->httpClose(FHttp);
        FHttp = nullptr;
    }
}

TCupsQueueState QueryCupsQueue(const std::string& queue, std::string* error)
{
    TCupsQueueState state;
    std::string missing;
    const TCupsLibrary* library = Cups(&missing);
    if (!library) {
        if (error)
            *error = "the CUPS server cannot be reached: " + missing;
        return state;
    }
    const TCupsLibrary& cups = *library;
    http_t* http = ConnectToServer(cups, ConnectTimeoutMs);
    if (!http) {
        if (error)
            *error = std::string("the CUPS server cannot be reached: ") + cups.cupsLastErrorString();
        return state;
    }
    cups.httpSetTimeout(http, ConnectTimeoutMs / 1000.0, AbortOnTimeout, nullptr);
    char uri[1024];
    // Escapes the queue name, so a space becomes %20; port 0 leaves the port out.
    cups.httpAssembleURIf(
        HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue.c_str());
    ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {
        "printer-state", "printer-state-reasons", "printer-state-message", "printer-is-accepting-jobs"};
    // The count 4 must match the number of entries in wanted.
    cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    // cupsDoRequest frees the request, so only the response is deleted below.
    ipp_t* response = cups.cupsDoRequest(http, request, "/");
    if (response && cups.ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
        state.Found = true;
        if (ipp_attribute_t* a = cups.ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
            state.State = cups.ippGetInteger(a, 0);
        if (ipp_attribute_t* a = cups.ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
            state.Accepting = cups.ippGetBoolean(a, 0) != 0;
        // The keyword "none" stands for the absence of a reason, so it is not added to Reasons.
        if (ipp_attribute_t* a = cups.ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD))
            for (int i = 0; i < cups.ippGetCount(a); ++i)
                if (const char* reason = cups.ippGetString(a, i, nullptr); reason && std::string(reason) != "none")
                    state.Reasons.emplace_back(reason);
        if (ipp_attribute_t* a = cups.ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            if (const char* message = cups.ippGetString(a, 0, nullptr))
                state.Message = message;
    } else if (error) {
        *error = cups.cupsLastErrorString();
    }
    // Also reached with a null response, which ippDelete accepts.
    cups.ippDelete(response);
    cups.httpClose(http);
    return state;
}

}  // namespace qmprint::detail
