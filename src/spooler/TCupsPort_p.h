#pragma once

#include "spooler/TPortStatus_p.h"
#include "spooler/TPrintPort_p.h"

#include <string>

typedef struct _http_s http_t;

namespace qmprint::detail {

struct TCupsLibrary;

// One raw CUPS job per print job: created with the first page, every page and copy
// streamed into it, and finished at the end of the job. A job cancelled or failed after
// a page went out is finished too, so that what was sent prints, as it does on a device;
// only a job that ended no page is cancelled on the server.
class TCupsPort : public TPrintPort {
public:
    TCupsPort(TPortAddress address, std::string title);
    ~TCupsPort() override;

    void OpenPage(bool firstPageOfJob) override;
    void Write(std::string_view bytes) override;
    void ClosePage() override { FPageEnded = FJobId != 0; }
    void EndJob(bool completed) override;

private:
    TPortAddress FAddress;
    std::string FTitle;
    const TCupsLibrary* FCups = nullptr;  // loaded with the first page
    http_t* FHttp = nullptr;
    int FJobId = 0;
    bool FPageEnded = false;  // a page of the job went out whole
};

// Asks the server about a queue; an unreachable server or an unknown queue gives Found
// false, with the server's reason in `error` when given. Bounded by a connection time-out:
// an absent server answers at once.
TCupsQueueState QueryCupsQueue(const std::string& queue, std::string* error = nullptr);

}  // namespace qmprint::detail
