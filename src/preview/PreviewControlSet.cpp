/*
 * Creates the preview's controls for one layout and arranges them in fixed-size panels. The
 * builder first makes all widgets with their starting values, then branches to place them in a
 * column or a strip, and finally sets the heights common to both. The returned set only points to
 * the widgets; Qt's parent chain under the given parent owns them. Buttons() and KeyControls()
 * read those pointers, so they are of use only on a set that has been built.
 */
#include "preview/PreviewControlSet_p.h"

#include "preview/PreviewWidgets_p.h"

#include <algorithm>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qmprint::detail {

// The builder also walks this list to size the buttons, so a button left out here would keep its
// natural height. BtnPropiedades is the one entry that lies outside ButtonPanel.
std::vector<QPushButton*> TPreviewControlSet::Buttons() const
{
    return {BtnPropiedades, BtnReal, BtnAncho, BtnCompleta, BtnPagPri, BtnPagAnt, BtnPagSig, BtnPagUlt, BtnImpActual,
        BtnImpTodo, BtnCancelar, BtnExcel, BtnVista};
}

std::vector<QWidget*> TPreviewControlSet::KeyControls() const
{
    const std::vector<QPushButton*> buttons = Buttons();
    // A vector of button pointers does not convert to one of widget pointers, but its elements do,
    // so the list is built from the range.
    std::vector<QWidget*> controls(buttons.begin(), buttons.end());
    controls.push_back(Copias);
    controls.push_back(ZoomShower);
    controls.push_back(ActualPrinter);
    return controls;
}

namespace {

QString Suffixed(const char* role, TPreviewLayout layout)
{
    return QString::fromLatin1(role) + (layout == TPreviewLayout::Vertical ? "V" : "H");
}

// The parent deletes the widget, so nobody holding the returned pointer may delete it while the
// parent still owns it.
template <class W>
W* Make(QWidget* parent, const QString& name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

QLabel* BlueLabel(QWidget* parent, const QString& name, const QString& text, bool large)
{
    auto* label = Make<QLabel>(parent, name);
    label->setText(text);
    // The palette is copied, changed and set again, which leaves its other colours as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    if (large) {
        QFont font = label->font();
        font.setPixelSize(15);
        label->setFont(font);
    }
    return label;
}

}  // namespace

TPreviewControlSet BuildPreviewControlSet(TPreviewLayout layout, QWidget* parent)
{
    TPreviewControlSet s;
    s.Layout = layout;
    const bool vertical = layout == TPreviewLayout::Vertical;
    auto name = [layout](const char* role) { return Suffixed(role, layout); };
    auto button = [&](QWidget* p, const char* role, const char* caption) {
        auto* b = Make<QPushButton>(p, name(role));
        b->setText(QString::fromUtf8(caption));
        // In a QDialog push buttons are auto-default, and Enter would then press the one with the
        // focus.
        b->setAutoDefault(false);
        return b;
    };

    s.PrinterPanel = Make<QFrame>(parent, name("PrinterPanel"));
    QWidget* panel = s.PrinterPanel;
    s.ModoImpresion = Make<TRadioGroup>(panel, name("ModoImpresion"));
    s.ModoImpresion->SetItems({"Fast", "Windows"});
    s.ModoImpresion->setTitle("Printing mode");
    s.LPrinter = Make<QLabel>(panel, name("LPrinter"));
    s.ActualPrinter = Make<QComboBox>(panel, name("ActualPrinter"));
    s.ActualPrinter->setEditable(false);
    s.ActualPrinter->setFixedWidth(190);
    s.LTamanio = Make<QLabel>(panel, name("LTamanio"));
    // The strip's label has no suffix, so name() cannot be used here: it would give "LSizeH".
    s.LSize = BlueLabel(panel, vertical ? "LSizeV" : "LSize", "", true);
    s.LCopias = Make<QLabel>(panel, name("LCopias"));
    s.Copias = Make<QSpinBox>(panel, name("Copias"));
    // A QSpinBox starts with the range 0 to 99, so the wider range has to be set before larger
    // values can be entered.
    s.Copias->setRange(1, 500);
    s.Copias->setValue(1);
    s.BtnPropiedades = button(panel, "BtnPropiedades", "Propertie&s");

    // The button panel is a child of the printer panel, so hiding or moving the printer panel
    // takes the buttons along.
    s.ButtonPanel = Make<QFrame>(panel, name("ButtonPanel"));
    QWidget* buttons = s.ButtonPanel;
    s.LPag = Make<QLabel>(buttons, name("LPag"));
    s.LPag->setText("Page");
    s.LPagN = BlueLabel(buttons, name("LPagN"), "01", true);
    s.LTotPag = BlueLabel(buttons, name("LTotPag"), " / 01", false);
    s.LZoom = Make<QLabel>(buttons, name("LZoom"));
    s.LZoom->setText("Zoom:");
    s.ZoomShower = Make<QSpinBox>(buttons, name("ZoomShower"));
    s.ZoomShower->setRange(20, 400);
    // Steps of 20 from the minimum of 20 meet the maximum of 400 exactly.
    s.ZoomShower->setSingleStep(20);
    s.ZoomShower->setValue(20);
    s.BtnReal = button(buttons, "BtnReal", "&100%");
    s.BtnAncho = button(buttons, "BtnAncho", "&Width");
    s.BtnCompleta = button(buttons, "BtnCompleta", "&Full");
    s.BtnPagPri = button(buttons, "BtnPagPri", "&First");
    s.BtnPagAnt = button(buttons, "BtnPagAnt", "&Prior");
    s.BtnPagSig = button(buttons, "BtnPagSig", "&Next");
    s.BtnPagUlt = button(buttons, "BtnPagUlt", "&Last");
    s.BtnImpActual = button(buttons, "BtnImpActual", "Prn.Pa&ge");
    s.BtnImpTodo = button(buttons, "BtnImpTodo", "Prn.&All");
    s.BtnCancelar = button(buttons, "BtnCancelar", "&Close");
    s.BtnExcel = button(buttons, "BtnExcel", "Export to &Excel");
    s.BtnVista = button(buttons, "BtnVista", "&View");

    // This row is built without a parent; the grid of whichever branch runs takes it over through
    // addLayout.
    auto* pageRow = new QHBoxLayout;
    pageRow->setSpacing(2);
    pageRow->addWidget(s.LPag);
    pageRow->addWidget(s.LPagN);
    pageRow->addWidget(s.LTotPag);

    // A group 48 pixels high has room under its title for one row of choices: the two
    // stand side by side, as tall as their captions.
    auto* choices = new QHBoxLayout;
    choices->setContentsMargins(2, 0, 0, 2);
    choices->setSpacing(0);
    const int choiceHeight = QFontMetrics(s.ModoImpresion->font()).height() + 4;
    for (QAbstractButton* choice : s.ModoImpresion->Buttons()->buttons()) {
        choice->setFixedHeight(choiceHeight);
        choices->addWidget(choice);
    }
    // A widget accepts a new layout only when it has none, so the old one is deleted first.
    // Deleting a layout leaves the widgets it arranged alive.
    delete s.ModoImpresion->layout();
    s.ModoImpresion->setLayout(choices);

    if (vertical) {
        s.PrinterPanel->setFixedWidth(200);
        s.ModoImpresion->setFixedSize(190, 48);
        // Four button rows of 26, a zoom row of 24, four gaps of 2 and margins of 4 come to 140 of
        // the 144 pixels.
        s.ButtonPanel->setFixedSize(196, 144);
        auto* column = new QVBoxLayout(panel);
        // The button panel is as wide as the panel's inside: no side margin is left over.
        column->setContentsMargins(2, 5, 2, 5);
        column->addWidget(s.ModoImpresion);
        column->addWidget(s.LPrinter);
        column->addWidget(s.ActualPrinter);
        column->addWidget(s.LTamanio);
        column->addWidget(s.LSize);
        auto* copies = new QHBoxLayout;
        copies->addWidget(s.LCopias);
        copies->addWidget(s.Copias);
        copies->addWidget(s.BtnPropiedades);
        column->addLayout(copies);

        auto* grid = new QGridLayout(buttons);
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setSpacing(2);
        grid->addLayout(pageRow, 0, 0, 1, 2);
        grid->addWidget(s.LZoom, 0, 2);
        grid->addWidget(s.ZoomShower, 0, 3);
        grid->addWidget(s.BtnReal, 1, 0);
        // Rows with three buttons give the middle one two columns, so that they fill the same
        // width as the row of four.
        grid->addWidget(s.BtnAncho, 1, 1, 1, 2);
        grid->addWidget(s.BtnCompleta, 1, 3);
        grid->addWidget(s.BtnPagPri, 2, 0);
        grid->addWidget(s.BtnPagAnt, 2, 1);
        grid->addWidget(s.BtnPagSig, 2, 2);
        grid->addWidget(s.BtnPagUlt, 2, 3);
        grid->addWidget(s.BtnImpActual, 3, 0);
        grid->addWidget(s.BtnImpTodo, 3, 1, 1, 2);
        grid->addWidget(s.BtnVista, 3, 3);
        grid->addWidget(s.BtnExcel, 4, 0, 1, 2);
        grid->addWidget(s.BtnCancelar, 4, 2, 1, 2);
        // Four columns in 196 pixels; the first is wider for "Prn.Page".
        const int widths[] = {58, 40, 40, 48};
        // Each widget gets the widths of the columns it spans plus the gaps between them:
        // BtnAncho, over columns 1 and 2, gets 40 + 2 + 40 = 82. A full row is 186 for the
        // columns, 6 for three gaps and 4 for the margins, together 196. Changing one width means
        // taking the difference from another.
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, first = 0, rowSpan = 0, span = 0;
            grid->getItemPosition(i, &row, &first, &rowSpan, &span);
            // The page row is a nested layout, whose item has no widget, so it is passed over and
            // its labels keep their natural widths.
            if (QWidget* w = grid->itemAt(i)->widget()) {
                int width = grid->spacing() * (span - 1);
                for (int c = first; c < first + span; ++c)
                    width += widths[c];
                w->setFixedWidth(width);
            }
        }
        column->addWidget(s.ButtonPanel);
        // The stretch takes up spare height at the bottom and keeps the controls together at the
        // top.
        column->addStretch();
    } else {
        // Two bands in 120 pixels: the printer settings beside the mode group, then the
        // button panel's two rows.
        s.PrinterPanel->setFixedHeight(120);
        // Side by side the two choices need a little more than 112 pixels.
        s.ModoImpresion->setFixedSize(std::max(112, s.ModoImpresion->sizeHint().width()), 48);
        // Of the 120 pixels, this panel's 61, the strip's margins of 4 and its gap of 2 leave 53
        // for the settings, enough for the mode group's 48. Inside the panel two rows of 26, a gap
        // of 2 and margins of 4 need 58.
        s.ButtonPanel->setFixedSize(532, 61);
        auto* strip = new QVBoxLayout(panel);
        strip->setContentsMargins(4, 2, 4, 2);
        strip->setSpacing(2);
        auto* settings = new QGridLayout;
        settings->setContentsMargins(0, 0, 0, 0);
        settings->setVerticalSpacing(2);
        // The mode group spans both settings rows, with the printer on the first and the paper
        // size on the second beside it.
        settings->addWidget(s.ModoImpresion, 0, 0, 2, 1);
        settings->addWidget(s.LPrinter, 0, 1);
        settings->addWidget(s.ActualPrinter, 0, 2);
        settings->addWidget(s.LTamanio, 1, 1);
        settings->addWidget(s.LSize, 1, 2);
        settings->addWidget(s.BtnPropiedades, 0, 3, 1, 2);
        settings->addWidget(s.LCopias, 1, 3);
        settings->addWidget(s.Copias, 1, 4);
        // Column 5 is empty and takes all the spare width, so the settings stay at the left when
        // the window grows.
        settings->setColumnStretch(5, 1);
        strip->addLayout(settings);
        // Without an alignment Qt would centre the fixed-size panel in a wider strip.
        strip->addWidget(s.ButtonPanel, 0, Qt::AlignLeft);

        auto* grid = new QGridLayout(buttons);
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setSpacing(2);
        grid->addLayout(pageRow, 0, 0);
        grid->addWidget(s.BtnPagPri, 0, 1);
        grid->addWidget(s.BtnPagAnt, 0, 2);
        grid->addWidget(s.BtnPagSig, 0, 3);
        grid->addWidget(s.BtnPagUlt, 0, 4);
        grid->addWidget(s.BtnExcel, 0, 5);
        grid->addWidget(s.BtnVista, 0, 6);
        auto* zoomRow = new QHBoxLayout;
        zoomRow->setSpacing(2);
        zoomRow->addWidget(s.LZoom);
        zoomRow->addWidget(s.ZoomShower);
        grid->addLayout(zoomRow, 1, 0);
        grid->addWidget(s.BtnReal, 1, 1);
        grid->addWidget(s.BtnAncho, 1, 2);
        grid->addWidget(s.BtnCompleta, 1, 3);
        grid->addWidget(s.BtnImpActual, 1, 4);
        grid->addWidget(s.BtnImpTodo, 1, 5);
        grid->addWidget(s.BtnCancelar, 1, 6);
        // Seven columns in 532 pixels: the export caption is the longest; the page and
        // zoom column takes what is left.
        for (QPushButton* b : s.Buttons())
            if (b != s.BtnPropiedades)
                b->setFixedWidth(b == s.BtnExcel || b == s.BtnImpTodo ? 96 : 68);
        // Columns 1 to 4 and 6 take 68 each and column 5 takes 96, which makes 436. With six gaps
        // of 2 and margins of 4 that is 452 of 532, leaving 80 for the first column: 46 for this
        // spin, 2 for the gap and 32 for its label.
        s.ZoomShower->setFixedWidth(46);
    }
    // Rows of buttons as compact as the panels' sizes ask.
    for (QPushButton* b : s.Buttons())
        b->setFixedHeight(26);
    // The spins are set after the branches, so both layouts share these heights; at 24 they fit
    // within a button row of 26.
    s.ZoomShower->setFixedHeight(24);
    s.Copias->setFixedHeight(24);
    return s;
}

}  // namespace qmprint::detail
