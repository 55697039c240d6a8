#pragma once

// The entry window of the printer configuration: one named printer's fields, for adding
// ("Adding a new printer") or editing ("Editing a printer"). Built in code; every control
// carries an object name (EdName, CbWinModel, CbFastModel, EdFastPort, EdMarginTop,
// EdMarginBottom, RgMode with RbFast and RbWindows, BtnOk, BtnCancel) so tests drive it.

#include "printers/TQmPrn.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace qmprint::detail {

// A margin field's text as a decimal integer; 0 when it is not one ("12a", "", "1e3").
int MarginFromText(const std::string& text);

class TQmPrnForm : public QDialog {
public:
    // Offers `winPrinters` and `fastModels` in the two combo boxes and shows the contents
    // of a new entry: "NEW PRINTER NAME", the first printer and model, "LPT1", margins "0",
    // mode Fast.
    TQmPrnForm(QWidget* parent, const std::string& caption, const std::vector<std::string>& winPrinters,
        const std::vector<std::string>& fastModels);

    // Shows `entry`; a Windows printer or model not offered (letter case ignored) shows
    // as an empty field.
    void Fill(const TQmPrn& entry);
    // The fields as an entry: texts unchanged, margins through MarginFromText.
    TQmPrn Entry() const;
    std::string NameText() const;

private:
    QLineEdit* EdName;
    QComboBox* CbWinModel;
    QComboBox* CbFastModel;
    QLineEdit* EdFastPort;
    QLineEdit* EdMarginTop;
    QLineEdit* EdMarginBottom;
    QRadioButton* RbFast;
    QRadioButton* RbWindows;
};

}  // namespace qmprint::detail
