/*
 * Builds a worker's job from the printer's settings and gives the page writer its share of them.
 * FromSettings owns its argument, so it can move the title, port, sequences and page pointers out
 * of it.
 */
#include "spooler/TPrintJob_p.h"

TFastFormat TPrintJob::Format() const
{
    // A setting added to both structures must be copied here too, or the writer sees its default.
    TFastFormat f;
    f.PageSize = PageSize;
    f.PageLength = PageLength;
    f.FastFont = FastFont;
    f.Lines = Lines;
    f.Transliterate = Transliterate;
    f.CodePage = CodePage;
    f.Sequences = Sequences;
    f.PageContinuousJump = PageContinuousJump;
    return f;
}

std::unique_ptr<TPrintJob> TPrintJob::FromSettings(TFastJobSettings settings)
{
    auto job = std::make_unique<TPrintJob>();
    job->Title = std::move(settings.Title);
    job->PageSize = settings.PageSize;
    job->PageLength = settings.PageLength;
    job->Pages.reserve(settings.Pages.size());
    // Each page keeps its position, by which the worker picks it. The pointers must not be null,
    // as each is dereferenced.
    for (std::shared_ptr<const TPage>& page : settings.Pages)
        job->Pages.push_back(
            page->Metafiles.empty() ? std::move(page) : std::make_shared<const TPage>(page->CopyWithoutPictures()));
    job->Copies = settings.Copies;
    job->Continues = settings.Continues;
    job->ContinuedLater = settings.ContinuedLater;
    job->FastFont = settings.FastFont;
    job->FastPort = std::move(settings.FastPort);
    job->Lines = settings.Lines;
    job->Transliterate = settings.Transliterate;
    job->CodePage = settings.CodePage;
    job->Sequences = std::move(settings.Sequences);
    job->PageContinuousJump = settings.PageContinuousJump;
    return job;
}
