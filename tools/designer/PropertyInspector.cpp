/*
 * Builds a two-column tree that shows a component's name and properties and writes edits back
 * through property editors. SetComponent discards the old rows, adds the name row and one row for
 * each property, then calls Refresh to fill in the values. Text and list controls send their edits
 * to Commit, while check boxes and dialog buttons call their editor directly. FCommitting, shared
 * by Commit and the check boxes, keeps an edit from starting another while it is being applied.
 * Signal handlers hold raw pointers into the rows, so controls must be disconnected before their
 * rows are freed.
 */
#include "PropertyInspector.h"

#include "design/TDesignRegistry.h"
#include "design/TFormDesigner.h"
#include "design/TPropertyEditor.h"
#include "platform/components/TComponent.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

// One line of the tree with its controls. AddRow sets at most one of Line and Combo; Checks is
// filled for set properties, in the order of the set's elements. The controls belong to the Qt
// widget tree, while the row owns its editor.
struct TPropertyInspector::TRow {
    std::string Name;
    std::unique_ptr<TPropertyEditor> Editor;  // null for the Name row
    QTreeWidgetItem* Item = nullptr;
    QLineEdit* Line = nullptr;
    QComboBox* Combo = nullptr;
    std::vector<QCheckBox*> Checks;
};

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

TPropertyInspector::TPropertyInspector(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("PropertyInspector"));
    setColumnCount(2);
    setHeaderLabels({tr("Property"), tr("Value")});
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
}

TPropertyInspector::~TPropertyInspector()
{
    // Empties the tree while FRows and its editors still exist. Members are destroyed before the
    // base class, which would otherwise take the controls down after the rows they refer to.
    clear();
}

void TPropertyInspector::SetComponent(TComponent* component, TFormDesigner* designer)
{
    // A control that loses the focus as it goes would commit its text: the rows are cut
    // off from the inspector before their controls are destroyed.
    for (const auto& row : FRows) {
        // An editable combo's line edit is a separate object with its own connection to this
        // inspector, so it is cut off as well; lineEdit() is null for a combo that can't be typed
        // in.
        for (QObject* control :
            std::initializer_list<QObject*>{row->Line, row->Combo, row->Combo ? row->Combo->lineEdit() : nullptr})
            if (control)
                disconnect(control, nullptr, this, nullptr);
        for (QCheckBox* check : row->Checks)
            disconnect(check, nullptr, this, nullptr);
    }
    clear();
    FRows.clear();
    FComponent = component;
    FDesigner = designer;
    if (!component)
        return;
    AddNameRow();
    std::vector<const TPropInfo*> properties = component->ClassInfo().AllProperties();
    // Case is ignored, so "align" comes before "Caption"; names that differ only in case keep the
    // order the class gives them.
    std::stable_sort(properties.begin(), properties.end(), [](const TPropInfo* a, const TPropInfo* b) {
        return QString::compare(Q(a->name), Q(b->name), Qt::CaseInsensitive) < 0;
    });
    for (const TPropInfo* prop : properties)
        AddRow(DesignRegistry().GetPropertyEditor(designer, {component}, *prop));
    // The rows are built without values; this first pass fills them.
    Refresh();
}

// The name is set on the component itself and not through a property editor. The row's null Editor
// is what tells Refresh and Commit to take that path.
void TPropertyInspector::AddNameRow()
{
    auto row = std::make_unique<TRow>();
    row->Name = "Name";
    row->Item = new QTreeWidgetItem(this, {QStringLiteral("Name")});
    row->Line = new QLineEdit(this);
    row->Line->setObjectName(QStringLiteral("Value_Name"));
    // The row is allocated on its own, so this pointer stays good when FRows grows or the
    // unique_ptr is moved into it.
    TRow* raw = row.get();
    connect(row->Line, &QLineEdit::editingFinished, this, [this, raw] { Commit(*raw, raw->Line->text()); });
    setItemWidget(row->Item, 1, row->Line);
    FRows.push_back(std::move(row));
}

// Picks the controls from the editor's attributes, tested in order: sub-properties first, then a
// value list, else a plain line edit. A dialog button can join any of them.
void TPropertyInspector::AddRow(std::unique_ptr<TPropertyEditor> editor)
{
    auto row = std::make_unique<TRow>();
    TRow* raw = row.get();
    row->Name = editor->GetName();
    row->Editor = std::move(editor);
    TPropertyEditor& ed = *row->Editor;
    const TPropertyAttributes attributes = ed.GetAttributes();
    const QString name = Q(row->Name);
    row->Item = new QTreeWidgetItem(this, {name});
    auto* cell = new QWidget(this);
    cell->setObjectName(QStringLiteral("Cell_%1").arg(name));
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    if (attributes.Contains(paSubProperties)) {
        if (auto* set = dynamic_cast<TSetProperty*>(&ed)) {
            row->Line = new QLineEdit(cell);
            // The text only sums up the set; changes are made through the check boxes below it.
            row->Line->setReadOnly(true);
            for (std::size_t i = 0; i < set->Elements().size(); ++i) {
                auto* child = new QTreeWidgetItem(row->Item, {Q(set->Elements()[i])});
                auto* check = new QCheckBox(this);
                check->setObjectName(QStringLiteral("Value_%1_%2").arg(name, Q(set->Elements()[i])));
                // toggled also fires when code changes the box, so Refresh blocks the signal while
                // it sets the state. The captured set pointer is the row's own editor and lives as
                // long as the row.
                connect(check, &QCheckBox::toggled, this, [this, raw, set, i](bool on) {
                    if (FCommitting)
                        return;
                    FCommitting = true;
                    try {
                        set->SetElement(static_cast<int>(i), on);
                    } catch (const std::exception& e) {
                        ShowError(e.what());
                    }
                    FCommitting = false;
                    if (raw->Line)
                        raw->Line->setText(Q(set->GetValue()));
                });
                setItemWidget(child, 1, check);
                row->Checks.push_back(check);
            }
        }
    } else if (attributes.Contains(paValueList)) {
        row->Combo = new QComboBox(cell);
        // Typing is allowed for writable string properties; for other kinds a value can only be
        // picked from the list.
        const bool typed = !attributes.Contains(paReadOnly) && ed.PropInfo().kind == TPropKind::String;
        row->Combo->setEditable(typed);
        row->Combo->setEnabled(!attributes.Contains(paReadOnly));
        connect(row->Combo, &QComboBox::activated, this,
            [this, raw](int index) { Commit(*raw, raw->Combo->itemText(index)); });
        // Picking an entry and then leaving the field commits twice. The second time the text
        // already equals the value, so Commit sets nothing.
        if (typed)
            connect(row->Combo->lineEdit(), &QLineEdit::editingFinished, this,
                [this, raw] { Commit(*raw, raw->Combo->currentText()); });
    } else {
        row->Line = new QLineEdit(cell);
        row->Line->setReadOnly(attributes.Contains(paReadOnly));
        if (!attributes.Contains(paReadOnly))
            connect(row->Line, &QLineEdit::editingFinished, this, [this, raw] { Commit(*raw, raw->Line->text()); });
    }
    QWidget* value = row->Combo ? static_cast<QWidget*>(row->Combo) : row->Line;
    // Null when an editor announces sub-properties but is not a TSetProperty; such a row has its
    // name and perhaps a dialog button.
    if (value) {
        value->setObjectName(QStringLiteral("Value_%1").arg(name));
        layout->addWidget(value, 1);
    }
    if (attributes.Contains(paDialog)) {
        auto* button = new QToolButton(cell);
        button->setObjectName(QStringLiteral("Edit_%1").arg(name));
        button->setText(QStringLiteral("..."));
        connect(button, &QToolButton::clicked, this, [this, raw] {
            try {
                raw->Editor->Edit();
            } catch (const std::exception& e) {
                ShowError(e.what());
            }
            // Every row is read again, also after an error, because the dialog may have changed
            // more than this property.
            Refresh();
        });
        layout->addWidget(button);
    }
    setItemWidget(row->Item, 1, cell);
    FRows.push_back(std::move(row));
}

void TPropertyInspector::Refresh()
{
    for (const auto& row : FRows) {
        // The try stands inside the loop so that one failing editor does not keep the rows after
        // it from being refreshed.
        try {
            if (!row->Editor) {
                const QSignalBlocker block(row->Line);
                row->Line->setText(Q(FComponent->Name()));
                continue;
            }
            TPropertyEditor& ed = *row->Editor;
            const QString value = Q(ed.GetValue());
            if (row->Line) {
                const QSignalBlocker block(row->Line);
                row->Line->setText(value);
                // A value longer than the cell shows its beginning, not its end.
                row->Line->setCursorPosition(0);
            }
            if (row->Combo) {
                const QSignalBlocker block(row->Combo);
                row->Combo->clear();
                QStringList values;
                // A reference can be empty, so a blank entry leads the list. Sorting starts behind
                // it: "", "Query2", "database1" becomes "", "database1", "Query2".
                if (ed.PropInfo().kind == TPropKind::Reference)
                    values << QString();
                ed.GetValues([&values](const std::string& v) { values << Q(v); });
                if (ed.GetAttributes().Contains(paSortList))
                    std::sort(values.begin() + (ed.PropInfo().kind == TPropKind::Reference ? 1 : 0), values.end(),
                        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
                row->Combo->addItems(values);
                const int index = row->Combo->findText(value);
                // A value missing from the list is still shown where text can be typed; a fixed
                // list shows no choice at all, not a wrong one.
                if (index >= 0)
                    row->Combo->setCurrentIndex(index);
                else if (row->Combo->isEditable())
                    row->Combo->setEditText(value);
                else
                    row->Combo->setCurrentIndex(-1);
            }
            if (auto* set = dynamic_cast<TSetProperty*>(&ed))
                for (std::size_t i = 0; i < row->Checks.size(); ++i) {
                    // Without the blocker, setChecked would emit toggled and write the element
                    // back to the component during a mere refresh.
                    const QSignalBlocker block(row->Checks[i]);
                    row->Checks[i]->setChecked(set->HasElement(static_cast<int>(i)));
                }
        } catch (const std::exception& e) {
            // A value list that cannot be made (a dataset that does not open) leaves the row as it is.
            if (row->Line && !row->Line->isReadOnly())
                row->Line->setToolTip(Q(e.what()));
        }
    }
}

// Applies a control's text to the name or the property, but only when it differs from the current
// value: editingFinished also fires when a field is left untouched, and that must not count as a
// change to the form.
void TPropertyInspector::Commit(TRow& row, const QString& text)
{
    if (FCommitting || !FComponent)
        return;
    FCommitting = true;
    try {
        if (!row.Editor) {
            if (text.toStdString() != FComponent->Name()) {
                FComponent->SetName(text.toStdString());
                // No editor stands behind the name, so the designer is told from here.
                if (FDesigner)
                    FDesigner->Modified();
            }
        } else if (text.toStdString() != row.Editor->GetValue()) {
            row.Editor->SetValue(text.toStdString());
        }
    } catch (const std::exception& e) {
        // The old value is back in the control before the message appears. The message box takes
        // the focus, which can fire editingFinished again; FCommitting is still true then, so that
        // call returns at once.
        Refresh();
        ShowError(e.what());
    }
    FCommitting = false;
    // Shows the value as the editor now reports it, which may differ from what was typed, and
    // picks up changes in other rows.
    Refresh();
}

void TPropertyInspector::ShowError(const std::string& message)
{
    MessageDlg(message, mtError, TMsgDlgButtons{mbOK});
}

// Finds a property's editor, ignoring case. The name row has none, so "Name" gives null unless a
// property is called that too. The row keeps ownership, so the pointer is good until the next
// SetComponent.
TPropertyEditor* TPropertyInspector::Editor(const std::string& property) const
{
    for (const auto& row : FRows)
        if (row->Editor && QString::compare(Q(row->Name), Q(property), Qt::CaseInsensitive) == 0)
            return row->Editor.get();
    return nullptr;
}

std::vector<std::string> TPropertyInspector::RowNames() const
{
    // The order is that of the tree: the name row first, then the sorted properties.
    std::vector<std::string> names;
    for (const auto& row : FRows)
        names.push_back(row->Name);
    return names;
}
