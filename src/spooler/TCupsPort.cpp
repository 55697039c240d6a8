#include "spooler/TCupsPort_p.h"

#include "platform/core/Exceptions.h"
#include "spooler/TSpoolerGlobals_p.h"

#include <cups/cups.h>

namespace qmprint::detail {

namespace {

constexpr int ConnectTimeoutMs = 5000;

http_t* Connect()
{
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectTimeoutMs, nullptr);
}

int AbortOnTimeout(http_t*, void*)
{
    return 0;  // give up: the worker fails the page instead of waiting for ever
}

}  // namespace

TCupsPort::TCupsPort(TPortAddress address, std::string title) : FAddress(std::move(address)), FTitle(std::move(title))
{
}

TCupsPort::~TCupsPort()
{
    EndJob(false);
}

void TCupsPort::OpenPage(bool)
{
    if (FJobId != 0)
        return;
    if (!FHttp)
        FHttp = Connect();
    if (!FHttp)
        throw EPrinterError(
            "Cannot reach the CUPS server " + std::string(cupsServer()) + " for the queue '" + FAddress.Queue + "'");
    httpSetTimeout(FHttp, TSpoolerGlobals::Timing().WriteTimeoutMs / 1000.0, AbortOnTimeout, nullptr);
    const std::string title = FTitle.empty() ? std::string("QmPrint job") : FTitle;
    FJobId = cupsCreateJob(FHttp, FAddress.Queue.c_str(), title.c_str(), 0, nullptr);
    if (FJobId == 0)
        throw EPrinterError("The CUPS queue '" + FAddress.Queue + "' refused the job: " + cupsLastErrorString());
    if (cupsStartDocument(FHttp, FAddress.Queue.c_str(), FJobId, title.c_str(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        const std::string reason = cupsLastErrorString();
        cupsCancelJob2(FHttp, FAddress.Queue.c_str(), FJobId, 0);
        FJobId = 0;
        throw EPrinterError("The CUPS queue '" + FAddress.Queue + "' refused the document: " + reason);
    }
}

void TCupsPort::Write(std::string_view bytes)
{
    if (FJobId == 0)
        throw EPrinterError("No CUPS job is open on the queue '" + FAddress.Queue + "'");
    if (cupsWriteRequestData(FHttp, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE)
        throw EPrinterError("Writing to the CUPS queue '" + FAddress.Queue + "' failed: " + cupsLastErrorString());
}

void TCupsPort::EndJob(bool completed)
{
    if (FJobId != 0) {
        const bool keep = completed || FPageEnded;
        const ipp_status_t status = cupsFinishDocument(FHttp, FAddress.Queue.c_str());
        if (!keep || status > IPP_STATUS_OK_CONFLICTING)
            cupsCancelJob2(FHttp, FAddress.Queue.c_str(), FJobId, 0);
        FJobId = 0;
        FPageEnded = false;
    }
    if (FHttp) {
        httpClose(FHttp);
        FHttp = nullptr;
    }
}

TCupsQueueState QueryCupsQueue(const std::string& queue, std::string* error)
{
    TCupsQueueState state;
    http_t* http = Connect();
    if (!http) {
        if (error)
            *error = std::string("the CUPS server cannot be reached: ") + cupsLastErrorString();
        return state;
    }
    httpSetTimeout(http, ConnectTimeoutMs / 1000.0, AbortOnTimeout, nullptr);
    char uri[1024];
    httpAssembleURIf(
        HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {
        "printer-state", "printer-state-reasons", "printer-state-message", "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
        state.Found = true;
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
            state.State = ippGetInteger(a, 0);
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
            state.Accepting = ippGetBoolean(a, 0) != 0;
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD))
            for (int i = 0; i < ippGetCount(a); ++i)
                if (const char* reason = ippGetString(a, i, nullptr); reason && std::string(reason) != "none")
                    state.Reasons.emplace_back(reason);
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            if (const char* message = ippGetString(a, 0, nullptr))
                state.Message = message;
    } else if (error) {
        *error = cupsLastErrorString();
    }
    ippDelete(response);
    httpClose(http);
    return state;
}

}  // namespace qmprint::detail
