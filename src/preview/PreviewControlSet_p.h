#pragma once

// One of the preview window's two control sets: the strip across the top (H) or the
// column at the left (V). Both hold the same controls under the same role; the builder
// names each control after its role and layout ("BtnPagSigV", "ZoomShowerH", and the
// paper text "LSize" in the strip), so tests and the window find them by name.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <vector>

namespace qmprint::detail {

class TRadioGroup;

enum class TPreviewLayout { Vertical, Horizontal };

struct TPreviewControlSet {
    TPreviewLayout Layout = TPreviewLayout::Horizontal;
    QFrame* PrinterPanel = nullptr;
    TRadioGroup* ModoImpresion = nullptr;
    QLabel* LPrinter = nullptr;
    QComboBox* ActualPrinter = nullptr;
    QLabel* LTamanio = nullptr;
    QLabel* LSize = nullptr;
    QLabel* LCopias = nullptr;
    QSpinBox* Copias = nullptr;
    QPushButton* BtnPropiedades = nullptr;
    QFrame* ButtonPanel = nullptr;
    QLabel* LPag = nullptr;
    QLabel* LPagN = nullptr;
    QLabel* LTotPag = nullptr;
    QLabel* LZoom = nullptr;
    QSpinBox* ZoomShower = nullptr;
    QPushButton* BtnReal = nullptr;
    QPushButton* BtnAncho = nullptr;
    QPushButton* BtnCompleta = nullptr;
    QPushButton* BtnPagPri = nullptr;
    QPushButton* BtnPagAnt = nullptr;
    QPushButton* BtnPagSig = nullptr;
    QPushButton* BtnPagUlt = nullptr;
    QPushButton* BtnImpActual = nullptr;
    QPushButton* BtnImpTodo = nullptr;
    QPushButton* BtnCancelar = nullptr;
    QPushButton* BtnExcel = nullptr;
    QPushButton* BtnVista = nullptr;

    // The controls that take the page and scroll keys: buttons, spins and the printer list.
    std::vector<QWidget*> KeyControls() const;
    std::vector<QPushButton*> Buttons() const;
};

// Builds a set inside `parent` with the creation-time state: captions as designed
// (the show sequence replaces them), spins at their limits and starting values, the page
// labels at "01" and " / 01".
TPreviewControlSet BuildPreviewControlSet(TPreviewLayout layout, QWidget* parent);

}  // namespace qmprint::detail
