#pragma once

// The property inspector: one row per published property of the selected component, the
// component's Name first and the rest by name, each shown and changed through the editor
// the design registry gives it. The row's control follows the editor's attributes: a
// drop-down for a value list (typed into only for text properties), a check per element for
// a set, a read-only field, an ellipsis button for a dialog. The controls are named after
// the property: Value_<Property>, Edit_<Property> (the ellipsis), Value_<Set>_<Element>.

#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

class TComponent;
class TFormDesigner;
class TPropertyEditor;

class TPropertyInspector : public QTreeWidget {
    Q_OBJECT
public:
    explicit TPropertyInspector(QWidget* parent = nullptr);
    ~TPropertyInspector() override;

    // Shows the component's properties (none for null); changes are told to `designer`.
    void SetComponent(TComponent* component, TFormDesigner* designer);
    TComponent* Component() const { return FComponent; }
    // Reads every row's value again (after a change elsewhere).
    void Refresh();
    // The editor of a row; null when the component has no such property.
    TPropertyEditor* Editor(const std::string& property) const;
    // The names of the rows, in order.
    std::vector<std::string> RowNames() const;

private:
    struct TRow;
    void AddRow(std::unique_ptr<TPropertyEditor> editor);
    void AddNameRow();
    void Commit(TRow& row, const QString& text);
    void ShowError(const std::string& message);

    TComponent* FComponent = nullptr;
    TFormDesigner* FDesigner = nullptr;
    std::vector<std::unique_ptr<TRow>> FRows;
    bool FCommitting = false;
};
