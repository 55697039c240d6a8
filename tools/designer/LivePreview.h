#pragma once

// The designer's live preview: the pages of one report of the form, run against the form's
// own database through `qmprint run --output preview`, shown beside the inspector. A change
// to the form schedules a rebuild a moment later (changes in a burst make one rebuild); a
// run that fails shows its reason in place of the pages.

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class TComponent;

class TLivePreview : public QWidget {
    Q_OBJECT
public:
    // What a rebuild runs: the form, the folder its file is in, and the report's name
    // (empty: no report to show).
    struct TSource {
        const TComponent* Form = nullptr;
        std::string FormFolder;
        std::string Report;
    };
    using TSourceFunction = std::function<TSource()>;

    // The wait between a change and its rebuild: the changes of one action (an undo, a
    // paste, a held spin box) come together within it, and a typed value still shows in
    // about the time the tool takes to run the saved form.
    static constexpr int DelayMs = 25;
    // At most this many pages are drawn; the status line tells the full count.
    static constexpr int MaxPages = 12;
    // The width the pages are drawn at.
    static constexpr int PageWidth = 440;

    explicit TLivePreview(TSourceFunction source, QWidget* parent = nullptr);
    ~TLivePreview() override;

    // A rebuild DelayMs from now (a pending one is pushed back).
    void Schedule();
    // Runs the report now and shows its pages, or its error.
    void Rebuild();
    bool Pending() const;

    // What the last rebuild showed: its pages (at most MaxPages), the report's full page
    // count, its error (empty after a good run) and how long it took.
    const std::vector<QImage>& Pages() const { return FPages; }
    int PageCount() const { return FPageCount; }
    const std::string& Error() const { return FError; }
    double LastRebuildMs() const { return FLastRebuildMs; }
    int RebuildCount() const { return FRebuildCount; }

signals:
    // After each rebuild.
    void Rebuilt();

private:
    void Show();

    TSourceFunction FSource;
    QTimer* FTimer;
    QLabel* FStatus;
    QLabel* FErrorLabel;
    QScrollArea* FScroll;
    QWidget* FPagesBox;
    QVBoxLayout* FPagesLayout;
    std::vector<QImage> FPages;
    int FPageCount = 0;
    std::string FError;
    std::string FReport;
    double FLastRebuildMs = 0;
    int FRebuildCount = 0;
};
