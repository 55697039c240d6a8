/*
 * Copies a range of a printer's pages and its Fast settings into a job, whose Format later gathers
 * the settings a page stream needs.
 */
#include "spooler/TPrintJob_p.h"

TFastFormat TPrintJob::Format() const
{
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

std::unique_ptr<TPrintJob> TPrintJob::FromPrinter(
    const TQmPrinter& printer, std::string title, std::size_t first, std::size_t count)
{
    auto job = std::make_unique<TPrintJob>();
    job->Title = std::move(title);
    job->PageSize = printer.PageSize();
    job->PageLength = printer.PageLength();
    job->Pages.reserve(count);
    // Ends at the document's last page even when `count` asks for more: from page 3 of a six-page
    // document, a count of 5 takes pages 3, 4 and 5.
    for (std::size_t i = first; i < first + count && i < printer.PageCount(); ++i) {
        const TPage& page = printer.Page(i);
        job->Pages.push_back(
            page.Metafiles.empty() ? printer.SharedPage(i) : std::make_shared<const TPage>(page.CopyWithoutPictures()));
    }
    job->Copies = printer.Copies();
    job->FastFont = printer.FastFont();
    job->FastPort = printer.FastPort();
    job->Lines = printer.LinesPerPage();
    job->Transliterate = printer.Transliterate();
    job->CodePage = printer.FastCodePage();
    job->Sequences = printer.Sequences();
    job->PageContinuousJump = printer.PageContinuousJump();
    return job;
}
