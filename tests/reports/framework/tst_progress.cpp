// The progress window as its status text changes and its bar comes: pixel for pixel the
// window its layout alone lays out, although the label no longer asks the layout again.
#include "reports/ReportProgress_p.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

QWidget* ProgressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ProgressForm") && w->isVisible())
            return w;
    return nullptr;
}

struct ProgressCase {
    const char* name;
    std::string status;
    bool bar;
};

TEST(ProgressWindow, ShowsWhatItsLayoutAloneGivesWhateverTheStatusAndTheBar)
{
    const ProgressCase cases[] = {
        {"the first status", "Please wait...", false},
        {"a page number", "Generating page 7", false},
        {"a status wider than the window", "Generating page 1234567890123", false},
        {"the bar, then a page number", "Generating page 100000", true},
    };
    for (const ProgressCase& c : cases) {
        qmprint::detail::TReportProgress progress("Generating...", {});
        QWidget* window = ProgressWindow();
        ASSERT_NE(window, nullptr) << c.name;
        auto* label = window->findChild<QLabel*>(QStringLiteral("PanelStatus"));
        ASSERT_NE(label, nullptr) << c.name;
        if (c.bar) {
            progress.ShowBar();
            progress.SetBar(40);
        }
        progress.SetStatus(c.status);
        QApplication::processEvents();
        EXPECT_EQ(label->text().toStdString(), c.status) << c.name;
        EXPECT_EQ(window->size(), QSize(160, 100)) << c.name;
        const QRect shown = label->geometry();
        const QImage picture = window->grab().toImage();
        // The label set free to take whatever size the layout gives it.
        label->setMinimumSize(0, 0);
        label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->layout()->invalidate();
        window->layout()->activate();
        QApplication::processEvents();
        EXPECT_EQ(label->geometry(), shown) << c.name;
        EXPECT_TRUE(window->grab().toImage() == picture) << c.name;
    }
}

}  // namespace
