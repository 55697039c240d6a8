#pragma once

// qmprint-designer's main window: the palette pages of the design registry, the form
// surface with the form's components as icons, the object tree, the property inspector and
// the live preview, with new, open, save and save-as of text form files, undo and redo of
// every change, and runs of a report as `qmprint run` does them. It is the form designer
// the package's editors talk to (TFormDesigner).

#include "FormRun.h"

#include "design/TFormDesigner.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTreeWidget;
class QUndoStack;
class TClassInfo;
class TComponent;
class TForm;
class TLivePreview;
class TPropertyInspector;

class TDesignerWindow : public QMainWindow, public TFormDesigner {
    Q_OBJECT
public:
    explicit TDesignerWindow(QWidget* parent = nullptr);
    ~TDesignerWindow() override;

    // --- TFormDesigner ---------------------------------------------------------------
    TComponent* Root() const override;
    // Records the change for undo (when the form's text changed), marks the form unsaved,
    // shows it in the surface, tree and inspector, and schedules the live preview.
    void Modified() override;

    // --- Files -----------------------------------------------------------------------
    // An empty form, unsaved and without a file name.
    void NewForm();
    // Reads the form file; one that does not load is told with where and why (line and
    // column) and changes nothing. True when it was opened.
    bool OpenForm(const std::string& path);
    // Writes the whole form into its file (through a temporary file that replaces it only
    // when complete). Without a file name, asks for one. True when saved.
    bool SaveForm();
    bool SaveFormAs(const std::string& path);
    const std::string& FileName() const { return FFileName; }
    // The folder relative database names are read from: the file's, else the current one.
    std::string FormFolder() const;
    // Changed since it was opened or last saved.
    bool IsModified() const { return FDirty; }

    // --- Components --------------------------------------------------------------------
    // A new component of the class on the form, named after it (QmPrinter1 ...), selected.
    // A column or group made while a report is selected belongs to that report.
    TComponent* AddComponent(const TClassInfo& componentClass);
    // Selects a component of the form (null: the form itself) in every view.
    void Select(TComponent* component);
    TComponent* Selected() const { return FSelected; }
    // The double click: the component's registered editor.
    void EditComponent(TComponent& component);
    void DeleteSelected();
    QUndoStack& UndoStack() const { return *FUndo; }

    // --- Reports -----------------------------------------------------------------------
    // The report the preview and the runs use: the selected one (or the report of the
    // selected column or group), else the one used last, else the form's first.
    std::string CurrentReport() const;
    // Runs it as `qmprint run FILE --component NAME` with `output` (--output grid, --port
    // FILE, --pdf FILE, --xlsx FILE ...) and says the outcome in the status line, or in a
    // message when it failed.
    TRunOutcome RunReport(const std::vector<std::string>& output);
    TLivePreview& LivePreview() const { return *FPreview; }
    TPropertyInspector& Inspector() const { return *FInspector; }

    // The window as it shows, with the live preview rebuilt first, as a PNG.
    bool SaveScreenshot(const std::string& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class TSnapshotCommand;
    void BuildPalette();
    void BuildMenus();
    void RestoreSnapshot(const std::string& text);
    void ResetForm(std::unique_ptr<TForm> form, const std::string& fileName);
    void RefreshViews();
    void SyncSelection();
    void UpdateTitle();
    bool MayDiscard();
    std::string FormText() const;
    void RunTo(const QString& kind);
    void SurfaceSelectionChanged();
    void TreeSelectionChanged();

    std::unique_ptr<TForm> FForm;
    std::string FFileName;
    std::string FSnapshot;
    std::string FLastReport;
    TComponent* FSelected = nullptr;
    bool FDirty = false;
    bool FSyncing = false;

    QUndoStack* FUndo;
    QTabWidget* FPalette;
    QListWidget* FSurface;
    QTreeWidget* FTree;
    TPropertyInspector* FInspector;
    TLivePreview* FPreview;
};
