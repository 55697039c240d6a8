// The printer panels laid out at their sizes: every control inside the frame that holds it,
// so that no caption or button is cut, and the page at the Width zoom without a horizontal
// scroll bar.
#include "../window/PreviewFixture.h"

#include "preview/PreviewWidgets_p.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using PanelLayout = PreviewFixture;

// The visible children of `frame` (and theirs) that reach out of their parent's inside, or
// are smaller than their contents need, as "name: why".
void CollectClipped(const QWidget* frame, std::vector<std::string>& clipped)
{
    for (const QWidget* child : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(frame) || child->isWindow())
            continue;
        const std::string name = child->objectName().isEmpty() ? child->metaObject()->className()
                                                               : child->objectName().toStdString();
        const QRect inside = frame->contentsRect();
        if (!inside.contains(child->geometry()))
            clipped.push_back(name + ": outside its frame");
        // A caption needs its text's width and its font's height inside the button's frame.
        if (auto* button = qobject_cast<const QAbstractButton*>(child)) {
            const QFontMetrics metrics(button->font());
            const int text = metrics.horizontalAdvance(button->text().remove(QLatin1Char('&')));
            const int indicator = button->inherits("QRadioButton") ? 18 : 8;
            if (button->width() < text + indicator || button->height() < metrics.height())
                clipped.push_back(name + " '" + button->text().toStdString() + "': " + std::to_string(button->width())
                    + " wide for " + std::to_string(text + indicator));
        }
        CollectClipped(child, clipped);
    }
}

TEST_F(PanelLayout, EveryControlFitsItsFrameInBothPanels)
{
    WritePages(1);
    Preview([&](TPrintPreview& form) {
        for (const char* panel : {"PrinterPanelH", "PrinterPanelV"}) {
            SCOPED_TRACE(panel);
            if (std::string(panel) == "PrinterPanelV") {
                Click(form, "BtnVistaH");
                form.Dialog()->layout()->activate();
            }
            QWidget* frame = Find<QWidget>(form, panel);
            ASSERT_TRUE(frame->isVisible());
            std::vector<std::string> clipped;
            CollectClipped(frame, clipped);
            EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
            // The mode group's two choices, the second one included, inside its frame.
            auto* group = Find<qmprint::detail::TRadioGroup>(
                form, std::string(panel) == "PrinterPanelH" ? "ModoImpresionH" : "ModoImpresionV");
            for (QAbstractButton* choice : group->Buttons()->buttons())
                EXPECT_TRUE(group->contentsRect().contains(choice->geometry()))
                    << choice->text().toStdString() << " at " << choice->geometry().bottom() << " in "
                    << group->contentsRect().bottom();
        }
    });
}

TEST_F(PanelLayout, TheWidthZoomShowsNoHorizontalScrollBar)
{
    WritePages(2);
    printer->SetZoom(zWidth);
    Preview([&](TPrintPreview& form) {
        auto* scroller = Find<QScrollArea>(form, "Scroller");
        // As the window opens, and after the Width button in either panel, once the scroll
        // area has taken the page's new size.
        QApplication::processEvents();
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible()) << "as shown, zoom " << form.Zoom();
        EXPECT_LE(scroller->widget()->width(), scroller->viewport()->width());
        Click(form, "BtnAnchoH");
        QApplication::processEvents();
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible()) << "Width, zoom " << form.Zoom();
        Click(form, "BtnVistaH");
        form.Dialog()->layout()->activate();
        Click(form, "BtnAnchoV");
        QApplication::processEvents();
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible())
            << "Width beside the panel, zoom " << form.Zoom() << " scroller " << scroller->width() << " view "
            << scroller->viewport()->width() << " page " << scroller->widget()->width();
        EXPECT_LE(scroller->widget()->width(), scroller->viewport()->width());
    });
}

}  // namespace
