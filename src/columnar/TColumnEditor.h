#pragma once

// The columnar report editor: a dialog with the tabs "General" (the report's properties),
// "Columns" and "Groups" (the definitions, built from the fields of a dataset). It works on
// copies of the report's records; the report changes only when the window closes with OK.
// Every control carries its name as object name (txtTitle, ColumnList, BtnAddColumn,
// SelectedColumn, cmbColor, ...), and the window is "ColumnEditor".

#include "columnar/TQmColumnarReport.h"
#include "platform/core/Export.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

QMPRINT_PUBLIC_BEGIN

class TDataSet;

class TColumnEditor : public QDialog {
public:
    // The window, not yet showing a report (see FReport).
    explicit TColumnEditor(QWidget* parent = nullptr);
    // Closes a dataset the editor opened (FormDestroy).
    ~TColumnEditor() override;

    // The report edited and the records worked on; set before the window shows.
    TQmColumnarReport* FReport = nullptr;
    TDataSet* FDataset = nullptr;
    TQmColumnarReportColumns FColumns;
    TQmColumnarReportGroups FGroups;
    // 0 browsing, 1 adding, 2 editing (a column or a group).
    int FEditMode = 0;
    bool FAllowPageChange = true;

    // The window's handlers, as the controls call them.
    // Starts browsing, with empty working lists and tab changes allowed.
    void FormCreate();
    // Fills every control from FReport, FDataset and the records.
    void FormShow();
    // Closes a dataset the editor opened, and drops the working lists.
    void FormDestroy();
    // Writes the General tab into FReport; false when the report refused its new name (the
    // window then stays open).
    bool BtnOkClick();
    // Whether the tabs may change: not while a column or group is being edited.
    void PagesChanging(bool& AllowChange) const { AllowChange = FAllowPageChange; }
    // Offers the fields of the dataset chosen in the General tab (the report's own Dataset
    // changes only on OK).
    void cmbDatasetChange();
    // The page length applies to "Continuous" paper only.
    void cmbPageSizeChange();
    // The column list: a click shows the column, a double click edits it.
    void ColumnListClick() { UpdateSelectedColumn(); }
    void ColumnListDblClick() { BtnEditColumnClick(); }
    // A new column with empty boxes, "Left" and shown on the grid.
    void BtnAddColumnClick();
    // Asks, then deletes the selected column; the same place or the last one is selected.
    void BtnDelColumnClick();
    // Edits the selected column in the box below the list.
    void BtnEditColumnClick();
    // Moves the selected column one place up or down.
    void BtnUpColumnClick();
    void BtnDownColumnClick();
    // A column for every field of the dataset whose label is not listed yet.
    void BtnAddAllColumnsClick();
    // Fills title, format, width, sum and alignment from the field chosen, unless the
    // title was typed; raises EDatabaseError for a name the dataset lacks.
    void FieldNameColumnChange();
    // Keeps the boxes as the new or the edited column, or drops them; back to browsing.
    void BOkColumnClick();
    void BCancelColumnClick();
    // The group list and buttons, as for the columns.
    void GroupListClick() { UpdateSelectedGroup(); }
    // A new group with the next default colour, totals on and no page jump.
    void BtnAddGroupClick();
    void BtnDelGroupClick();
    void BtnEditGroupClick();
    void BtnUpGroupClick();
    void BtnDownGroupClick();
    // Fills the name and format from the field chosen, unless the name was typed.
    void FieldNameGroupChange();
    void BOkGroupClick();
    void BCancelGroupClick();
    // Paints the sample panel in the colour chosen.
    void cmbColorChange();
    // Shows the selected record in the box below the list, and which buttons apply.
    void UpdateSelectedColumn();
    void UpdateSelectedGroup();

    // Escape while a column or group is being edited does not close the window, as its
    // Cancel is unavailable then.
    void reject() override;

private:
    enum class TBox { Column, Group };
    void BuildGeneral(QWidget* page);
    void BuildColumns(QWidget* page);
    void BuildGroups(QWidget* page);
    void EnterMode(TBox box, int mode);
    void LeaveMode(TBox box);
    void FillFieldLists();
    void ShowColor(int index);
    // Runs a handler from a control; a failure (a dataset that does not open, a field that
    // is not there) is told to the operator instead of crossing the event loop.
    void Guarded(const std::function<void()>& handler);
    // A field picked from `box`'s list, or a name typed in it once the box is left (not every
    // keystroke of a name being typed, and only another name than `seen`), runs `change`.
    void ConnectFieldBox(QComboBox* box, std::string& seen, void (TColumnEditor::*change)());

    bool FDatasetWasOpen = false;
    bool FDatasetOpened = false;
    std::string FColumnTitleKey;
    std::string FGroupNameKey;
    // The field names the boxes were last filled from (or showed on entering the mode): a
    // typed name fills them once the box is left, and only when it is another.
    std::string FColumnFieldSeen;
    std::string FGroupFieldSeen;

    QTabWidget* Pages = nullptr;
    QWidget* TabGeneral = nullptr;
    QWidget* TabColumns = nullptr;
    QWidget* TabGroups = nullptr;
    QWidget* ButtonPanel = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
    // General
    QLineEdit *txtName, *txtTitle, *txtTitleLine, *txtSubTitle, *txtSubTitleLine, *txtFootPage, *txtFootPageLine;
    QComboBox *cmbDataset, *cmbPrinter, *cmbPageSize;
    QGroupBox *grpFont, *grpFontWidth, *grpPreview, *grpMode;
    QButtonGroup *FontWidthItems, *PreviewItems, *ModeItems;
    QCheckBox *FontBold, *FontItalic, *FontUnderline, *PutDateTime, *PutPageNumber;
    QLineEdit *txtColumnSeparation, *txtLeftMargin, *txtPageLength;
    // Columns
    QGroupBox* Columns;
    QListWidget* ColumnList;
    QPushButton *BtnAddColumn, *BtnDelColumn, *BtnEditColumn, *BtnUpColumn, *BtnDownColumn, *BtnAddAllColumns;
    QGroupBox* SelectedColumn;
    QLineEdit *TitleColumn, *NumberFormatColumn, *Width;
    QComboBox* FieldNameColumn;
    QCheckBox *SumColumn, *ShowOnGrid;
    QGroupBox* Align;
    QButtonGroup* AlignItems;
    QPushButton *BOkColumn, *BCancelColumn;
    // Groups
    QGroupBox* Groups;
    QListWidget* GroupList;
    QPushButton *BtnAddGroup, *BtnDelGroup, *BtnEditGroup, *BtnUpGroup, *BtnDownGroup;
    QGroupBox* SelectedGroup;
    QLineEdit *NameGroup, *TitleGroup, *NumberFormatGroup;
    QComboBox *FieldNameGroup, *cmbColor;
    QFrame* pnlColor;
    QCheckBox *SumGroup, *JumpPage;
    QPushButton *BOkGroup, *BCancelGroup;
};

// The design-time editor of a TQmColumnarReport: a double-click on the report opens it.
class TQmColumnarReportComponentEditor {
public:
    // `Modified` tells the form designer that the report's form changed (may be empty).
    explicit TQmColumnarReportComponentEditor(TQmColumnarReport& Component, std::function<void()> Modified = {})
        : FComponent(Component),
          FModified(std::move(Modified))
    {
    }

    // Opens the editor on copies of the report's definitions; OK writes the General tab and
    // then both lists back into the report.
    void Edit();

private:
    TQmColumnarReport& FComponent;
    std::function<void()> FModified;
};

// The 16 colour names of the editor's list ("clBlack" ... "clWhite"), and the conversions
// between a colour and its name: a colour without one gives its hexadecimal value
// ("$00123456"), and a name that is none gives -1.
const std::vector<std::string>& EditorColorNames();
std::string ColorToEditorName(TColor Color);
TColor EditorNameToColor(const std::string& Name);
// The page-size names of the editor, in its order ("Default", "Continuous", "Legal", ...).
const std::vector<std::string>& EditorPageSizeNames();

QMPRINT_PUBLIC_END
