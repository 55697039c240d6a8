/*
 * Shows the pages of a report by running it and drawing what its preview window would have held.
 * Schedule starts a timer that ends in Rebuild, which asks FSource what to run, passes it to
 * RunFormCopy and collects page images in FPages through a hook on the modal preview. Problems
 * gather in FError, and Show then turns both into widgets. The hook and the answerer are put in
 * place just for the run and taken away after it, so preview windows opened elsewhere behave as
 * before.
 */
#include "LivePreview.h"

#include "FormRun.h"

#include "platform/graphics/TMetafile.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "preview/QmPrintV.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QImage DrawPage(const TMetafile& page)
{
    const int width = TLivePreview::PageWidth;
    // The height follows the page's proportions: 2100 by 2970 gives 440 * 2970 / 2100 = 622. A
    // page without a size would divide by zero, so it gets 440 * 11 / 8 = 605.
    const int height = page.Width() > 0 && page.Height() > 0 ? width * page.Height() / page.Width() : width * 11 / 8;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    page.StretchDraw(painter, QRectF(0, 0, width, height));
    painter.setPen(QColor(160, 160, 160));
    // One less each way, because the pen draws the right and bottom edges at x + width and y +
    // height, which would fall outside the image.
    painter.drawRect(0, 0, width - 1, height - 1);
    return image;
}

}  // namespace

TLivePreview::TLivePreview(TSourceFunction source, QWidget* parent) : QWidget(parent), FSource(std::move(source))
{
    setObjectName(QStringLiteral("LivePreview"));
    FTimer = new QTimer(this);
    FTimer->setObjectName(QStringLiteral("LivePreviewTimer"));
    FTimer->setSingleShot(true);
    FTimer->setInterval(DelayMs);
    connect(FTimer, &QTimer::timeout, this, &TLivePreview::Rebuild);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("LivePreviewStatus"));
    layout->addWidget(FStatus);
    FErrorLabel = new QLabel(this);
    FErrorLabel->setObjectName(QStringLiteral("LivePreviewError"));
    FErrorLabel->setWordWrap(true);
    FErrorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FErrorLabel->setStyleSheet(QStringLiteral("QLabel { color: #a00000; background: #fff0f0; padding: 6px; }"));
    FErrorLabel->hide();
    layout->addWidget(FErrorLabel);
    FScroll = new QScrollArea(this);
    FScroll->setObjectName(QStringLiteral("LivePreviewPages"));
    FScroll->setWidgetResizable(true);
    FScroll->setBackgroundRole(QPalette::Dark);
    FPagesBox = new QWidget(FScroll);
    FPagesBox->setObjectName(QStringLiteral("LivePreviewPageList"));
    FPagesLayout = new QVBoxLayout(FPagesBox);
    FPagesLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FPagesLayout->setSpacing(10);
    FScroll->setWidget(FPagesBox);
    layout->addWidget(FScroll, 1);
    setMinimumWidth(PageWidth + 40);
}

TLivePreview::~TLivePreview() = default;

void TLivePreview::Schedule()
{
    // Starting a running QTimer begins its interval again, which is how a burst of changes ends in
    // one rebuild.
    FTimer->start();
}

bool TLivePreview::Pending() const
{
    return FTimer->isActive();
}

void TLivePreview::Rebuild()
{
    // A direct call also covers the change that was waiting, so the timer must not fire a second
    // run.
    FTimer->stop();
    QElapsedTimer clock;
    clock.start();
    // Calling an empty std::function throws, hence the test; the empty source then skips the run
    // and leaves pages and error empty.
    const TSource source = FSource ? FSource() : TSource();
    FReport = source.Report;
    FPages.clear();
    FPageCount = 0;
    FError.clear();
    if (source.Form && !source.Report.empty()) {
        // The run's preview window is never shown: its pages are taken as the window has
        // them and the window is closed at once.
        auto previous = TPrintPreview::SetShowModalHook([this](TPrintPreview& form) {
            // The full count is kept apart from the images: a report of 30 pages gives 30 here and
            // 12 entries in FPages.
            FPageCount = form.PageCount();
            for (int page = 1; page <= std::min(FPageCount, MaxPages); ++page) {
                TMetafile picture;
                form.GetHoja(page, picture, false);
                FPages.push_back(DrawPage(picture));
            }
            return static_cast<int>(QDialog::Rejected);
        });
        // A question the run would ask is refused and told here: a rebuild after every
        // change must never put a message box in the developer's way.
        auto asked = std::make_shared<TScriptedAnswerer>();
        TRunOutcome outcome;
        {
            const TScopedAnswerer quiet(asked);
            outcome = RunFormCopy(
                *source.Form, source.FormFolder, {"--component", source.Report, "--output", "preview"});
        }
        // Put back before anything else is done, since the hook captures this object.
        TPrintPreview::SetShowModalHook(std::move(previous));
        // The answerer is shared so that its records can still be read here, after the scope that
        // installed it has ended.
        for (const TScriptedAnswerer::TRecord& record : asked->Requests())
            if (!record.Request.Text.empty())
                FError += (FError.empty() ? "" : "\n") + record.Request.Text;
        if (outcome.Exit != 0) {
            // The command's own reason goes first and the refused questions follow, as they often
            // explain it less directly.
            if (!outcome.Problem().empty())
                FError = outcome.Problem() + (FError.empty() ? "" : "\n" + FError);
            if (FError.empty())
                FError = "The report " + source.Report + " could not be run.";
            // Pages drawn before the failure are dropped, so a partial report is not taken for a
            // whole one.
            FPages.clear();
        } else if (FPages.empty() && FError.empty()) {
            FError = "The report " + source.Report + " made no pages.";
        }
    }
    FLastRebuildMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    ++FRebuildCount;
    // The widgets are brought up to date before the signal, so a listener sees the new state.
    Show();
    emit Rebuilt();
}

void TLivePreview::Show()
{
    // takeAt hands over the layout item but not its widget, so both are deleted; it returns null
    // once the layout is empty.
    while (QLayoutItem* item = FPagesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A long report reads "Invoice: 30 page(s), the first 12 shown"; with an error the line holds
    // just the report's name.
    if (FReport.empty())
        FStatus->setText(tr("No report on the form to preview."));
    else if (!FError.empty())
        FStatus->setText(QString::fromStdString(FReport));
    else
        FStatus->setText(tr("%1: %2 page(s)%3")
                             .arg(QString::fromStdString(FReport))
                             .arg(FPageCount)
                             .arg(FPageCount > MaxPages ? tr(", the first %1 shown").arg(MaxPages) : QString()));
    FErrorLabel->setText(QString::fromStdString(FError));
    FErrorLabel->setVisible(!FError.empty());
    int number = 0;
    for (const QImage& page : FPages) {
        auto* label = new QLabel(FPagesBox);
        label->setObjectName(QStringLiteral("LivePreviewPage%1").arg(++number));
        label->setPixmap(QPixmap::fromImage(page));
        FPagesLayout->addWidget(label);
    }
}
