/*
 * Keeps one form open for editing and shows it as an icon surface, an object tree, an inspector
 * and a live preview. A change reaches Modified, which compares the form's text with FSnapshot,
 * pushes an undo step and refreshes the views; undo and redo read such a text into a fresh TForm.
 * Components are destroyed and replaced on those paths, so views and undo steps hold names or
 * text, not pointers, and the inspector is emptied before its component goes. FSelected is null
 * when the form itself is selected. FSyncing keeps rebuilt views from reporting selections back.
 */
#include "DesignerWindow.h"

#include "LivePreview.h"
#include "PropertyInspector.h"

#include "design/PaletteBitmaps.h"
#include "design/TComponentEditor.h"
#include "design/TDesignRegistry.h"
#include "engine/QmPrint.h"
#include "platform/components/FormFile.h"
#include "platform/components/TForm.h"
#include "platform/components/TFormReader.h"
#include "platform/components/TFormWriter.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/ui/Dialogs.h"
#include "reports/TQmBaseReport.h"
#include "reports/TQmReport.h"
#include "reports/TQmReportColumn.h"
#include "reports/TQmReportGroup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUndoCommand>
#include <QUndoStack>

#include <map>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The icon of a class: its palette bitmap, or a picture of the platform's style for the
// data components, which have none of their own.
QIcon ClassIcon(const TClassInfo& info)
{
    const QPixmap bitmap = PaletteImage(info.ClassName());
    if (!bitmap.isNull())
        return QIcon(bitmap);
    QStyle* style = QApplication::style();
    if (info.InheritsFrom("TDatabase"))
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    if (info.InheritsFrom("TQuery"))
        return style->standardIcon(QStyle::SP_FileDialogContentsView);
    if (info.InheritsFrom("TDataSet"))
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    return style->standardIcon(QStyle::SP_FileIcon);
}

// Drops a leading T and counts up from 1 until the name is free: for TQuery it tries Query1, then
// Query2. The root's own name is compared as well, ignoring case, so a name equal to the form's is
// passed over.
std::string UniqueName(const TComponent& root, const std::string& className)
{
    const std::string base = className.size() > 1 && className[0] == 'T' ? className.substr(1) : className;
    for (int n = 1;; ++n) {
        const std::string name = base + std::to_string(n);
        if (!root.FindComponent(name) && QString::compare(Q(root.Name()), Q(name), Qt::CaseInsensitive) != 0)
            return name;
    }
}

// The report a component belongs to: itself, or the one its column or group is attached to. A null
// component gives null, since dynamic_cast of a null pointer is null, so callers pass FSelected
// unchecked.
TQmBaseReport* ReportOf(TComponent* component)
{
    if (auto* report = dynamic_cast<TQmBaseReport*>(component))
        return report;
    if (auto* column = dynamic_cast<TQmReportColumn*>(component))
        return column->Reporte();
    if (auto* group = dynamic_cast<TQmReportGroup*>(component))
        return group->Reporte();
    return nullptr;
}

}  // namespace

// One change of the form: its text before and after. Undo and redo put the form back as
// the text says; the first redo is the change itself, already made.
class TSnapshotCommand : public QUndoCommand {
public:
    TSnapshotCommand(TDesignerWindow& window, std::string before, std::string after)
        : FWindow(window),
          FBefore(std::move(before)),
          FAfter(std::move(after))
    {
        setText(QObject::tr("change"));
    }
    void undo() override { FWindow.RestoreSnapshot(FBefore); }
    void redo() override
    {
        // QUndoStack::push calls redo at once. Restoring there would replace the form just changed
        // and leave the caller, such as AddComponent, with a pointer to a destroyed component.
        if (FFirst) {
            FFirst = false;
            return;
        }
        FWindow.RestoreSnapshot(FAfter);
    }

private:
    TDesignerWindow& FWindow;
    std::string FBefore, FAfter;
    bool FFirst = true;
};

TDesignerWindow::TDesignerWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("DesignerWindow"));
    FUndo = new QUndoStack(this);
    FUndo->setObjectName(QStringLiteral("UndoStack"));

    FSurface = new QListWidget(this);
    FSurface->setObjectName(QStringLiteral("FormSurface"));
    FSurface->setViewMode(QListView::IconMode);
    FSurface->setIconSize(QSize(24, 24));
    FSurface->setGridSize(QSize(110, 64));
    FSurface->setResizeMode(QListView::Adjust);
    FSurface->setMovement(QListView::Static);
    FSurface->setWordWrap(true);
    setCentralWidget(FSurface);
    connect(FSurface, &QListWidget::itemSelectionChanged, this, &TDesignerWindow::SurfaceSelectionChanged);
    connect(FSurface, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (TComponent* c = FForm->FindComponent(item->data(Qt::UserRole).toString().toStdString()))
            EditComponent(*c);
    });

    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("ObjectTree"));
    FTree->setHeaderHidden(true);
    connect(FTree, &QTreeWidget::itemSelectionChanged, this, &TDesignerWindow::TreeSelectionChanged);
    connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (TComponent* c = FForm->FindComponent(item->data(0, Qt::UserRole).toString().toStdString()))
            EditComponent(*c);
    });
    auto* treeDock = new QDockWidget(tr("Object tree"), this);
    treeDock->setObjectName(QStringLiteral("ObjectTreeDock"));
    treeDock->setWidget(FTree);
    addDockWidget(Qt::LeftDockWidgetArea, treeDock);

    FInspector = new TPropertyInspector(this);
    auto* inspectorDock = new QDockWidget(tr("Properties"), this);
    inspectorDock->setObjectName(QStringLiteral("InspectorDock"));
    inspectorDock->setWidget(FInspector);
    addDockWidget(Qt::RightDockWidgetArea, inspectorDock);

    // Asked through the lambda, the source holds the form, folder and report of that moment; a
    // stored form pointer would dangle after RestoreSnapshot or ResetForm.
    FPreview = new TLivePreview([this] { return TLivePreview::TSource{FForm.get(), FormFolder(), CurrentReport()}; });
    auto* previewDock = new QDockWidget(tr("Live preview"), this);
    previewDock->setObjectName(QStringLiteral("LivePreviewDock"));
    previewDock->setWidget(FPreview);
    addDockWidget(Qt::RightDockWidgetArea, previewDock);
    splitDockWidget(inspectorDock, previewDock, Qt::Horizontal);
    resizeDocks({treeDock, inspectorDock, previewDock}, {300, 380, TLivePreview::PageWidth + 50}, Qt::Horizontal);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // The palette is built from DesignRegistry only here, so component classes must be registered
    // before the window is constructed.
    BuildPalette();
    BuildMenus();
    connect(FUndo, &QUndoStack::indexChanged, this, [this] { UpdateTitle(); });
    NewForm();
}

// FForm, a member, is destroyed before the child widgets that QWidget's destructor deletes, so the
// inspector must let go of its component first. Clearing a filled stack emits indexChanged, and
// here UpdateTitle still finds its members alive.
TDesignerWindow::~TDesignerWindow()
{
    FInspector->SetComponent(nullptr, nullptr);
    FUndo->clear();
}

void TDesignerWindow::BuildPalette()
{
    FPalette = new QTabWidget(this);
    FPalette->setObjectName(QStringLiteral("Palette"));
    for (const TPalettePage& page : DesignRegistry().Pages()) {
        auto* tab = new QWidget(FPalette);
        tab->setObjectName(QStringLiteral("PalettePage_%1").arg(Q(page.Name).remove(QLatin1Char(' '))));
        auto* layout = new QHBoxLayout(tab);
        layout->setObjectName(tab->objectName() + QStringLiteral("Layout"));
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(2);
        for (const TClassInfo* info : page.Classes) {
            auto* button = new QToolButton(tab);
            button->setObjectName(QStringLiteral("Palette_%1").arg(Q(info->ClassName())));
            button->setIcon(ClassIcon(*info));
            button->setIconSize(QSize(24, 24));
            button->setToolTip(Q(info->ClassName()));
            button->setAutoRaise(true);
            connect(button, &QToolButton::clicked, this, [this, info] { AddComponent(*info); });
            layout->addWidget(button);
        }
        layout->addStretch(1);
        FPalette->addTab(tab, Q(page.Name));
    }
    auto* bar = new QToolBar(tr("Palette"), this);
    bar->setObjectName(QStringLiteral("PaletteToolBar"));
    bar->setMovable(false);
    bar->addWidget(FPalette);
    addToolBar(Qt::TopToolBarArea, bar);
}

void TDesignerWindow::BuildMenus()
{
    menuBar()->setObjectName(QStringLiteral("MenuBar"));
    auto action = [this](QMenu* menu, const char* name, const QString& text, QKeySequence key, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("MenuFile"));
    action(file, "ActionNew", tr("&New"), QKeySequence::New, [this] {
        if (MayDiscard())
            NewForm();
    });
    action(file, "ActionOpen", tr("&Open..."), QKeySequence::Open, [this] {
        if (!MayDiscard())
            return;
        const QString path = QFileDialog::getOpenFileName(
            this, tr("Open a form"), Q(FormFolder()), tr("Form files (*.qmf);;All files (*)"));
        if (!path.isEmpty())
            OpenForm(path.toStdString());
    });
    action(file, "ActionSave", tr("&Save"), QKeySequence::Save, [this] { SaveForm(); });
    action(file, "ActionSaveAs", tr("Save &as..."), QKeySequence::SaveAs, [this] {
        const QString path = QFileDialog::getSaveFileName(
            this, tr("Save the form as"), Q(FFileName.empty() ? FormFolder() : FFileName), tr("Form files (*.qmf)"));
        if (!path.isEmpty())
            SaveFormAs(path.toStdString());
    });
    file->addSeparator();
    action(file, "ActionQuit", tr("&Quit"), QKeySequence::Quit, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("MenuEdit"));
    QAction* undo = FUndo->createUndoAction(this, tr("&Undo"));
    undo->setObjectName(QStringLiteral("ActionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = FUndo->createRedoAction(this, tr("&Redo"));
    redo->setObjectName(QStringLiteral("ActionRedo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    action(edit, "ActionEditComponent", tr("&Edit component..."), QKeySequence(), [this] {
        if (FSelected)
            EditComponent(*FSelected);
    });
    action(edit, "ActionDelete", tr("&Delete component"), QKeySequence::Delete, [this] { DeleteSelected(); });

    QMenu* run = menuBar()->addMenu(tr("&Run"));
    run->setObjectName(QStringLiteral("MenuRun"));
    action(run, "ActionRunPreview", tr("To the &preview"), QKeySequence(Qt::Key_F9), [this] { RunTo("preview"); });
    action(run, "ActionRunGrid", tr("To the &grid"), QKeySequence(), [this] { RunTo("grid"); });
    action(run, "ActionRunPort", tr("To a p&ort..."), QKeySequence(), [this] { RunTo("port"); });
    action(run, "ActionRunPdf", tr("To a P&DF..."), QKeySequence(), [this] { RunTo("pdf"); });
    action(run, "ActionRunXlsx", tr("To a &spreadsheet..."), QKeySequence(), [this] { RunTo("xlsx"); });
    run->addSeparator();
    action(run, "ActionRefreshPreview", tr("&Refresh the live preview"), QKeySequence(Qt::Key_F5),
        [this] { FPreview->Rebuild(); });
}

TComponent* TDesignerWindow::Root() const
{
    return FForm.get();
}

std::string TDesignerWindow::FormText() const
{
    return WriteComponentToText(*FForm);
}

// Records a change already made to the form. Text equal to FSnapshot adds no undo step, though the
// form still counts as dirty. If writing fails, FSnapshot keeps the last text that worked, so the
// next successful step goes back over both changes.
void TDesignerWindow::Modified()
{
    FDirty = true;
    try {
        std::string text = FormText();
        if (text != FSnapshot) {
            std::string before = std::move(FSnapshot);
            FSnapshot = text;
            FUndo->push(new TSnapshotCommand(*this, std::move(before), std::move(text)));
        }
    } catch (const std::exception& e) {
        // A form that cannot be written (a reference outside it) is not a state to go back
        // to; the change stays, without an undo step, and saving will say why.
        statusBar()->showMessage(Q(e.what()));
    }
    RefreshViews();
    FPreview->Schedule();
    UpdateTitle();
}

void TDesignerWindow::RestoreSnapshot(const std::string& text)
{
    // Read in the designer's state, as every component on the form sits in it.
    auto form = std::make_unique<TForm>(nullptr);
    form->SetDesigning(true);
    // Read fully into a separate form first, so the present form is still whole if reading throws.
    ReadComponentFromText(text, form.get());
    // The components are about to be replaced, so the selection is carried over by name. Undoing
    // the addition of the selected component finds no such name and falls back to the form.
    const std::string selected = FSelected ? FSelected->Name() : std::string();
    FInspector->SetComponent(nullptr, nullptr);
    FSelected = nullptr;
    FForm = std::move(form);
    // The restored text becomes the base the next Modified compares with; keeping the old one
    // would make the next undo step start from the wrong state.
    FSnapshot = text;
    FDirty = true;
    FSelected = selected.empty() ? nullptr : FForm->FindComponent(selected);
    RefreshViews();
    FInspector->SetComponent(FSelected ? FSelected : FForm.get(), this);
    FPreview->Schedule();
    UpdateTitle();
}

// Makes a new or loaded form the current one. The inspector and FSelected let go before the move
// destroys the old form, and the undo steps are dropped because their texts belong to it.
void TDesignerWindow::ResetForm(std::unique_ptr<TForm> form, const std::string& fileName)
{
    FInspector->SetComponent(nullptr, nullptr);
    FSelected = nullptr;
    FUndo->clear();
    FForm = std::move(form);
    FForm->SetDesigning(true);
    FFileName = fileName;
    FSnapshot = FormText();
    FDirty = false;
    // A name kept from the old form could match a report of the new one and direct the preview
    // there.
    FLastReport.clear();
    // Start on the first report, so that the inspector opens with it; without one, the form itself
    // is selected.
    for (TComponent* c : FForm->ComponentList())
        if (dynamic_cast<TQmBaseReport*>(c)) {
            FSelected = c;
            break;
        }
    RefreshViews();
    FInspector->SetComponent(FSelected ? FSelected : FForm.get(), this);
    FPreview->Schedule();
    UpdateTitle();
}

void TDesignerWindow::NewForm()
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName("Form1");
    ResetForm(std::move(form), std::string());
}

// Loads into a separate form, so a file that cannot be read leaves the current form, its name and
// its undo steps as they were.
bool TDesignerWindow::OpenForm(const std::string& path)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetDesigning(true);
    try {
        LoadComponentFromFile(path, form.get());
    } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, TMsgDlgButtons{mbOK});
        return false;
    }
    ResetForm(std::move(form), QFileInfo(Q(path)).absoluteFilePath().toStdString());
    statusBar()->showMessage(tr("Opened %1").arg(Q(path)));
    return true;
}

// Returns false also when the file dialog is dismissed; MayDiscard relies on that to keep an
// unsaved form.
bool TDesignerWindow::SaveForm()
{
    if (FFileName.empty()) {
        const QString path = QFileDialog::getSaveFileName(
            this, tr("Save the form as"), Q(FormFolder()), tr("Form files (*.qmf)"));
        return !path.isEmpty() && SaveFormAs(path.toStdString());
    }
    return SaveFormAs(FFileName);
}

// The name and the clean state change only after the file has been written, so a failed save
// leaves them as they were.
bool TDesignerWindow::SaveFormAs(const std::string& path)
{
    try {
        SaveComponentToFile(path, *FForm);
    } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, TMsgDlgButtons{mbOK});
        return false;
    }
    // Compared before FFileName is overwritten. A first save counts as a move too, as FFileName
    // was empty.
    const bool moved = QFileInfo(Q(path)).absoluteFilePath().toStdString() != FFileName;
    FFileName = QFileInfo(Q(path)).absoluteFilePath().toStdString();
    FDirty = false;
    FUndo->setClean();
    UpdateTitle();
    statusBar()->showMessage(tr("Saved %1").arg(Q(FFileName)));
    // Relative database names now mean the new folder.
    if (moved)
        FPreview->Schedule();
    return true;
}

std::string TDesignerWindow::FormFolder() const
{
    if (!FFileName.empty())
        return QFileInfo(Q(FFileName)).absolutePath().toStdString();
    return QDir::currentPath().toStdString();
}

TComponent* TDesignerWindow::AddComponent(const TClassInfo& componentClass)
{
    if (!componentClass.Create())
        return nullptr;
    // Read before FSelected moves to the new component. With a column selected this is that
    // column's report, so repeated clicks on a column class fill the same report.
    TQmBaseReport* report = ReportOf(FSelected);
    TComponent* component = componentClass.Create()(FForm.get());
    component->SetName(UniqueName(*FForm, componentClass.ClassName()));
    component->SetDesigning(true);
    if (auto* column = dynamic_cast<TQmReportColumn*>(component); column && report)
        column->SetReporte(report);
    // Groups attach only to a TQmReport; with another kind of report, or none, the cast gives null
    // and SetReporte is not called.
    if (auto* group = dynamic_cast<TQmReportGroup*>(component))
        if (auto* table = dynamic_cast<TQmReport*>(report))
            group->SetReporte(table);
    FSelected = component;
    Modified();
    FInspector->SetComponent(component, this);
    return component;
}

// A selection made in either view ends here. The form is stored as null, and the inspector is then
// given the form in its place.
void TDesignerWindow::Select(TComponent* component)
{
    if (component == FForm.get())
        component = nullptr;
    const bool changed = component != FSelected || FInspector->Component() != (component ? component : FForm.get());
    FSelected = component;
    // Selecting something without a report, such as a table, keeps FLastReport, so CurrentReport
    // stays with the report last chosen while it exists.
    if (TQmBaseReport* report = ReportOf(component)) {
        if (report->Name() != FLastReport)
            FPreview->Schedule();
        FLastReport = report->Name();
    }
    SyncSelection();
    if (changed)
        FInspector->SetComponent(component ? component : FForm.get(), this);
}

// Hands the component to its registered editor, with the window as its designer. Exceptions from
// finding or running the editor end in a message, and the refresh below still runs, because part
// of a change may have been made.
void TDesignerWindow::EditComponent(TComponent& component)
{
    try {
        std::unique_ptr<TComponentEditor> editor = DesignRegistry().GetComponentEditor(component, this);
        editor->Edit();
    } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, TMsgDlgButtons{mbOK});
    }
    // The editor may have changed anything of the component.
    FInspector->SetComponent(FSelected ? FSelected : FForm.get(), this);
    RefreshViews();
}

void TDesignerWindow::DeleteSelected()
{
    if (!FSelected)
        return;
    TComponent* gone = FSelected;
    // The inspector and FSelected let go before the delete; otherwise they would still point to a
    // destroyed object when Modified refreshes the views.
    FInspector->SetComponent(nullptr, nullptr);
    FSelected = nullptr;
    delete gone;
    Modified();
    FInspector->SetComponent(FForm.get(), this);
}

// Picks the report to run or preview: the selection's, else the last one selected if a report of
// that name still exists, else the first on the form, else an empty string. Looking FLastReport up
// again covers a report deleted or renamed since.
std::string TDesignerWindow::CurrentReport() const
{
    if (TQmBaseReport* report = ReportOf(FSelected))
        return report->Name();
    if (!FLastReport.empty())
        if (dynamic_cast<TQmBaseReport*>(FForm->FindComponent(FLastReport)))
            return FLastReport;
    for (TComponent* c : FForm->ComponentList())
        if (dynamic_cast<TQmBaseReport*>(c))
            return c->Name();
    return {};
}

// Runs the form as it stands in memory, not the file it was saved to. For Report1 to the preview
// the arguments are --component Report1 --output preview; without a report the --component pair is
// left out.
TRunOutcome TDesignerWindow::RunReport(const std::vector<std::string>& output)
{
    const std::string report = CurrentReport();
    std::vector<std::string> arguments;
    if (!report.empty())
        arguments = {"--component", report};
    arguments.insert(arguments.end(), output.begin(), output.end());
    TRunOutcome outcome = RunFormCopy(*FForm, FormFolder(), arguments);
    std::string said = outcome.Out;
    while (!said.empty() && said.back() == '\n')
        said.pop_back();
    if (outcome.Exit != 0)
        MessageDlg(outcome.Problem().empty() ? "The report could not be run." : outcome.Problem(), mtError,
            TMsgDlgButtons{mbOK});
    else
        statusBar()->showMessage(said.empty() ? tr("%1 has run").arg(Q(report)) : Q(said));
    return outcome;
}

// Kinds other than preview, grid and port go to a file: pdf to a PDF, whatever remains to a
// spreadsheet. A dismissed dialog runs nothing.
void TDesignerWindow::RunTo(const QString& kind)
{
    if (kind == "preview" || kind == "grid") {
        RunReport({"--output", kind.toStdString()});
        return;
    }
    if (kind == "port") {
        // The first TQmPrinter on the form suggests its FastPort; LPT1 is offered when the form
        // has none. InputQuery writes the answer back into port.
        std::string port = "LPT1";
        for (TComponent* c : FForm->ComponentList())
            if (auto* printer = dynamic_cast<TQmPrinter*>(c)) {
                port = printer->FastPort();
                break;
            }
        if (InputQuery("Run to a port", "Port, device or file:", port) && !port.empty())
            RunReport({"--port", port});
        return;
    }
    const bool pdf = kind == "pdf";
    const QString path = QFileDialog::getSaveFileName(this,
        pdf ? tr("Print to a PDF file") : tr("Export to a spreadsheet"), Q(FormFolder()),
        pdf ? tr("PDF files (*.pdf)") : tr("Spreadsheets (*.xlsx)"));
    if (!path.isEmpty())
        RunReport({pdf ? "--pdf" : "--xlsx", path.toStdString()});
}

// Rebuilds both views from the form. Clearing and marking items can emit itemSelectionChanged, and
// FSyncing makes the handlers ignore it; otherwise Select would run against half-built views and
// replace the selection.
void TDesignerWindow::RefreshViews()
{
    FSyncing = true;
    FSurface->clear();
    FTree->clear();
    auto* top = new QTreeWidgetItem(FTree, {Q(FForm->Name() + ": " + FForm->ClassName())});
    // An empty name marks the form's own row; TreeSelectionChanged turns it into null.
    top->setData(0, Qt::UserRole, QString());
    // The tree shows a report's columns and groups under it, the rest under the form,
    std::map<const TComponent*, QTreeWidgetItem*> nodes;
    auto nodeOf = [&](TComponent* c) {
        auto* node = new QTreeWidgetItem({Q(c->Name() + ": " + c->ClassName())});
        node->setIcon(0, ClassIcon(c->ClassInfo()));
        node->setData(0, Qt::UserRole, Q(c->Name()));
        nodes[c] = node;
        return node;
    };
    // and a dataset's declared fields under it; the fields stay off the surface, as they
    // belong to their dataset rather than to the form's layout.
    auto parentOf = [](TComponent* c) -> TComponent* {
        if (auto* field = dynamic_cast<TField*>(c))
            return field->DataSet();
        if (dynamic_cast<TQmReportColumn*>(c) || dynamic_cast<TQmReportGroup*>(c))
            return ReportOf(c);
        return nullptr;
    };
    // First pass: surface icons and the tree rows that sit directly under the form. Reports and
    // datasets must have their rows before the second pass looks them up, whatever the order in
    // ComponentList.
    for (TComponent* c : FForm->ComponentList()) {
        if (!dynamic_cast<TField*>(c)) {
            auto* item = new QListWidgetItem(ClassIcon(c->ClassInfo()), Q(c->Name()), FSurface);
            item->setData(Qt::UserRole, Q(c->Name()));
            item->setToolTip(Q(c->Name() + ": " + c->ClassName()));
            item->setSelected(c == FSelected);
        }
        if (!parentOf(c))
            top->addChild(nodeOf(c));
    }
    for (TComponent* c : FForm->ComponentList())
        if (TComponent* parent = parentOf(c)) {
            // A parent without a row, such as one that is not in ComponentList, leaves the child
            // under the form.
            const auto node = nodes.find(parent);
            (node != nodes.end() ? node->second : top)->addChild(nodeOf(c));
        }
    for (const auto& [c, node] : nodes)
        node->setSelected(c == FSelected);
    if (!FSelected)
        top->setSelected(true);
    FTree->expandAll();
    if (!FSelected)
        FSurface->scrollToTop();
    FSyncing = false;
}

void TDesignerWindow::SyncSelection()
{
    // Only the marks move: the items stay, so that the second click of a double click
    // still meets the item its first click selected.
    FSyncing = true;
    const QString selected = FSelected ? Q(FSelected->Name()) : QString();
    for (int i = 0; i < FSurface->count(); ++i) {
        QListWidgetItem* item = FSurface->item(i);
        item->setSelected(!selected.isEmpty() && item->data(Qt::UserRole).toString() == selected);
    }
    // With the form selected the name is empty and matches the form's row, so the tree marks it
    // while the surface marks nothing.
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        (*it)->setSelected((*it)->data(0, Qt::UserRole).toString() == selected);
    FSyncing = false;
}

void TDesignerWindow::SurfaceSelectionChanged()
{
    if (FSyncing)
        return;
    const QList<QListWidgetItem*> items = FSurface->selectedItems();
    Select(
        items.isEmpty() ? nullptr : FForm->FindComponent(items.front()->data(Qt::UserRole).toString().toStdString()));
}

void TDesignerWindow::TreeSelectionChanged()
{
    if (FSyncing)
        return;
    const QList<QTreeWidgetItem*> items = FTree->selectedItems();
    const QString name = items.isEmpty() ? QString() : items.front()->data(0, Qt::UserRole).toString();
    Select(name.isEmpty() ? nullptr : FForm->FindComponent(name.toStdString()));
}

// A changed form with no file shows as Untitled * - QmPrint designer.
void TDesignerWindow::UpdateTitle()
{
    const QString name = FFileName.empty() ? tr("Untitled") : QFileInfo(Q(FFileName)).fileName();
    setWindowTitle(tr("%1%2 - QmPrint designer").arg(name, FDirty ? QStringLiteral(" *") : QString()));
}

// True when the current form may be replaced or closed. Yes counts only if SaveForm succeeds, so a
// dismissed file dialog or a failed write keeps the form, as does an answer other than Yes or No.
bool TDesignerWindow::MayDiscard()
{
    if (!FDirty)
        return true;
    const std::string name = FFileName.empty() ? "the new form" : QFileInfo(Q(FFileName)).fileName().toStdString();
    switch (MessageDlg("Save the changes to " + name + "?", mtConfirmation, mbYesNoCancel)) {
    case mrYes: return SaveForm();
    case mrNo: return true;
    default: return false;
    }
}

void TDesignerWindow::closeEvent(QCloseEvent* event)
{
    if (MayDiscard())
        event->accept();
    else
        event->ignore();
}

// Shows the window at a fixed size and saves a picture of it as PNG, whatever the path's
// extension; false means the picture was not written.
bool TDesignerWindow::SaveScreenshot(const std::string& path)
{
    resize(1600, 940);
    show();
    FPreview->Rebuild();
    // Grabbing at once could miss layout and paint work still queued; several rounds let those
    // events, and what they post in turn, be handled.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return grab().save(Q(path), "PNG");
}
