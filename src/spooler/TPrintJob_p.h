#pragma once

// One queued Fast-mode print job: everything the worker needs, from the settings the
// TQmPrinter handed over when it queued the job, so the host may change or release its
// document at once. The pages
// are the document's own, shared: the document copies one before it writes to it again.

#include "engine/QmPrint.h"
#include "engine/TFastFormat.h"
#include "engine/TSpoolerInterface_p.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct TPrintJob {
    std::string Title;
    TPageSize PageSize = pzLegal;
    std::uint8_t PageLength = 0;
    // Pages with pictures are copied without them, so that the worker, which may free a
    // job's pages, never holds a picture.
    std::vector<std::shared_ptr<const TPage>> Pages;
    int Copies = 1;
    // Goes on from the job queued before it: its first page is added to what that job left
    // on the port, and nothing prints when that job did not complete.
    bool Continues = false;
    // A job continues this one: its port stays open for it, and a file port puts the print
    // in the target's place only after the print's last job.
    bool ContinuedLater = false;
    TFastFont FastFont;
    std::string FastPort;
    int Lines = 0;
    bool Transliterate = true;
    TCodePage CodePage = TCodePage::CP437;
    TControlSequences Sequences;
    // Taken when the job is made: the worker reads no state of the component while it runs.
    std::uint8_t PageContinuousJump = 5;

    TFastFormat Format() const;

    // The job the printer queued with `settings`.
    static std::unique_ptr<TPrintJob> FromSettings(TFastJobSettings settings);
};
