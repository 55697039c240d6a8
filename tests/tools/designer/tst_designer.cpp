// qmprint-designer driven as a developer drives it: palette buttons clicked, inspector rows
// typed into and chosen from through the window system's events, components double-clicked
// on the form surface, undo from the Edit menu, and forms saved, opened and run by the
// qmprint tool.
#include "DesignerSetup.h"
#include "DesignerWindow.h"
#include "LivePreview.h"
#include "PropertyInspector.h"

#include "engine/QmPrint.h"
#include "platform/components/TForm.h"
#include "platform/data/TTable.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "printers/TQmPrinters.h"
#include "reports/TQmReport.h"
#include "reports/TQmReportColumn.h"
#include "support/ModalScript.h"
#include "support/SalesDatabase.h"
#include "support/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Texts in failures read as texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using ::testing::HasSubstr;

// The directory macros are string literals joined to the paths at compile time, so the tests run
// the programs of this build tree and not installed ones.
const QString kTool = QStringLiteral(QMPRINT_BINARY_DIR "/tools/qmprint/qmprint");
const QString kDesigner = QStringLiteral(QMPRINT_BINARY_DIR "/tools/designer/qmprint-designer");
const std::string kSample = QMPRINT_SOURCE_DIR "/examples/sales-report.qmf";

// The order counts, since the palette is compared with this list entry by entry. The names also
// complete the palette buttons' object names, as in Palette_TQmReport.
const QStringList NineComponents = {"TQmPrinters", "TQmPrinter", "TQmQueryReport", "TQmReport", "TQmReportColumn",
    "TQmReportGroup", "TQmExcel", "TQmCustomReport", "TQmColumnarReport"};

// Exit stays -1 and both texts stay empty when the program did not start, crashed or ran past the
// time limit, so a check for exit code 0 or 1 fails then.
struct TProcessResult {
    int Exit = -1;
    std::string Out, Err;
};

TProcessResult RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without DISPLAY and with the offscreen platform, the child process needs no screen and opens
    // no window on the developer's desktop.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    TProcessResult r;
    // Leaving here with the program still running destroys p, which kills it, so a hung child does
    // not outlive the test.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.Exit = p.exitCode();
    r.Out = p.readAllStandardOutput().toStdString();
    r.Err = p.readAllStandardError().toStdString();
    return r;
}

// Gives each test a designer window, a scratch folder and a scripted answerer that takes the place
// of a person at the message boxes. The helpers work the window by object names and by mouse and
// key events, and Component() reads the result from the form itself.
class Designer : public ::testing::Test {
protected:
    // Runs once, before the first test's window is made, whereas SetUp runs for each test.
    static void SetUpTestSuite() { InstallDesignerPackages(); }

    void SetUp() override
    {
        window_ = std::make_unique<TDesignerWindow>();
        window_->resize(1400, 900);
        window_->show();
    }
    void TearDown() override
    {
        // Nothing asks to save at the end of a test.
        answerer_->Push(mrNo);
        window_.reset();
    }

    // EXPECT_NE records a missing control but does not stop the test, so null can reach the
    // caller.
    template <class W>
    W* Find(const QString& name)
    {
        // The inspector's rows of a component shown before are deleted later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The old and the new row of a property share one object name, such as Value_Titulo, so
        // without the flush above the stale row could be found first.
        W* widget = window_->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    void Click(const QString& button)
    {
        // The common base class lets one helper press both the palette's tool buttons and a row's
        // edit button. After a palette button the new component is the selected one, which is why
        // the tests go straight on to its rows.
        if (auto* b = Find<QAbstractButton>(button))
            QTest::mouseClick(b, Qt::LeftButton);
    }
    // Types into an inspector row's field (or an editable list) and presses Enter.
    void Type(const QString& row, const QString& text)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Looked up as a plain QWidget, because the value may be a line edit or a drop-down. A
        // drop-down that is not editable has no line edit and fails the second check below.
        QWidget* value = window_->findChild<QWidget*>(QStringLiteral("Value_") + row);
        // A failed ASSERT leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_NE(value, nullptr) << row.toStdString();
        QLineEdit* edit = qobject_cast<QLineEdit*>(value);
        if (auto* combo = qobject_cast<QComboBox*>(value))
            edit = combo->lineEdit();
        ASSERT_NE(edit, nullptr) << row.toStdString();
        edit->setFocus();
        // Selects the old text so that the typed text replaces it: 40 typed over 66 gives 40, not
        // the two run together.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        // Enter applies the value, which may replace the inspector's rows, so edit is not used
        // after this.
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Chooses an entry of an inspector row's drop-down with the keyboard.
    void Choose(const QString& row, const QString& text)
    {
        auto* combo = Find<QComboBox>(QStringLiteral("Value_") + row);
        ASSERT_NE(combo, nullptr);
        // findText matches the whole text and its case by default, so the entry has to be given
        // exactly as it is shown.
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString() << " is not offered by " << row.toStdString();
        combo->setFocus();
        // No key is sent for an entry that is chosen already, so the property is not set again.
        if (combo->currentIndex() == index)
            return;
        // The loop below only steps down, so a target above the current entry, or a list with
        // nothing chosen, starts from the top. From index 3 to index 1, Home goes to 0 and one
        // Down to 1.
        if (combo->currentIndex() > index || combo->currentIndex() < 0) {
            QTest::keyClick(combo, Qt::Key_Home);
            combo = Find<QComboBox>(QStringLiteral("Value_") + row);
        }
        while (combo->currentIndex() < index) {
            QTest::keyClick(combo, Qt::Key_Down);
            // Each key changes the property at once and may rebuild the inspector, so the row is
            // looked up again before its index is read.
            combo = Find<QComboBox>(QStringLiteral("Value_") + row);
        }
    }
    // An empty result means a drop-down without entries or a missing row; in the second case Find
    // has recorded a failure.
    QStringList Items(const QString& row)
    {
        QStringList items;
        if (auto* combo = Find<QComboBox>(QStringLiteral("Value_") + row))
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
        return items;
    }
    QListWidgetItem* SurfaceItem(const QString& name)
    {
        auto* surface = Find<QListWidget>(QStringLiteral("FormSurface"));
        // The test of surface skips the loop when Find gave null, and the search then ends in the
        // failure below.
        for (int i = 0; surface && i < surface->count(); ++i)
            if (surface->item(i)->text() == name)
                return surface->item(i);
        ADD_FAILURE() << name.toStdString() << " is not on the form";
        return nullptr;
    }
    // Selects the component, so that the inspector's rows used next are its own; with twice set it
    // also opens the component's editor.
    void ClickOnSurface(const QString& name, bool twice = false)
    {
        auto* surface = Find<QListWidget>(QStringLiteral("FormSurface"));
        QListWidgetItem* item = SurfaceItem(name);
        ASSERT_NE(item, nullptr);
        // visualItemRect is in viewport coordinates, so the centre of an item scrolled out of view
        // would lie outside the viewport and the click would miss it.
        surface->scrollToItem(item);
        const QPoint at = surface->visualItemRect(item).center();
        // A double click is a click and the second press, which the window system reports
        // as the double click.
        QTest::mouseClick(surface->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(surface->viewport(), Qt::LeftButton, {}, at);
    }
    TComponent* Component(const std::string& name) { return window_->Root()->FindComponent(name); }
    // A copy of the sample form beside a fresh sample database.
    std::string SampleCopy()
    {
        // GenerateSalesDatabase refuses a path that exists, so a test can call this once; the
        // scratch folder is new for each test.
        GenerateSalesDatabase(temp_.File("sales.db"));
        // The tests change and save this copy, which keeps the form in the source tree as it is.
        WriteFile(temp_.File("sales-report.qmf"), ReadFile(kSample));
        return temp_.File("sales-report.qmf");
    }
    void WaitForPreview()
    {
        // The spy sees only signals sent after it is made, so it comes before the wait. With
        // nothing pending no signal would follow, and waiting would use up the whole ten seconds
        // and fail.
        QSignalSpy rebuilt(&window_->LivePreview(), &TLivePreview::Rebuilt);
        if (window_->LivePreview().Pending()) {
            ASSERT_TRUE(rebuilt.wait(10000));
        }
    }

    // The members are built in this order and destroyed in reverse: scoped_ needs answerer_ to
    // exist, and the window is gone before the answerer and the folder it may still use.
    TempDir temp_;
    std::shared_ptr<TScriptedAnswerer> answerer_ = std::make_shared<TScriptedAnswerer>();
    TScopedAnswerer scoped_{answerer_};
    std::unique_ptr<TDesignerWindow> window_;
};

TEST_F(Designer, ThePaletteHoldsTheNineComponentsInOrderWithTheirImagesAndTheDataComponents)
{
    auto palette = [this](const QString& page) {
        QStringList names;
        // The buttons come in their order as children of the page, so comparing the lists also
        // checks the order of the palette.
        if (auto* tab = Find<QWidget>(QStringLiteral("PalettePage_") + page))
            for (QToolButton* button : tab->findChildren<QToolButton*>()) {
                EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
                // Cuts the prefix off the object name: Palette_TQuery gives TQuery.
                names << button->objectName().mid(QStringLiteral("Palette_").size());
            }
        return names;
    };
    EXPECT_EQ(palette(QStringLiteral("QmPrint")), NineComponents);
    EXPECT_EQ(palette(QStringLiteral("DataAccess")), (QStringList{"TDatabase", "TTable", "TQuery"}));
}

TEST_F(Designer, EveryAboutRowReadsAboutQmPrintCannotBeTypedIntoAndItsButtonShowsTheMessage)
{
    for (const QString& name : NineComponents) {
        // Each click adds a component and selects it, so the About row found next belongs to the
        // component just added.
        Click(QStringLiteral("Palette_") + name);
        auto* about = Find<QLineEdit>(QStringLiteral("Value_About"));
        ASSERT_NE(about, nullptr) << name.toStdString();
        EXPECT_EQ(about->text(), QStringLiteral("About QmPrint...")) << name.toStdString();
        EXPECT_TRUE(about->isReadOnly());
        about->setFocus();
        QTest::keyClicks(about, QStringLiteral("typed"));
        QTest::keyClick(about, Qt::Key_Return);
        EXPECT_EQ(about->text(), QStringLiteral("About QmPrint..."));
        // Drops what was asked before, so that the count of one below is this button's message
        // alone.
        answerer_->Clear();
        Click(QStringLiteral("Edit_About"));
        ASSERT_EQ(answerer_->Requests().size(), 1u) << name.toStdString();
        EXPECT_EQ(answerer_->Requests()[0].Request.Kind, TDialogKind::ShowMessage);
        EXPECT_THAT(answerer_->Requests()[0].Request.Text, HasSubstr("QmPrint"));
    }
    answerer_->Clear();
}

TEST_F(Designer, TheWinFontListIsTheSystemsFamilyList)
{
    Click(QStringLiteral("Palette_TQmPrinter"));
    EXPECT_EQ(Items(QStringLiteral("WinFont")), QFontDatabase::families());
    // Typed and not chosen, because Choose would fail on a system whose list lacks this family.
    // Type can do so since the drop-down is editable.
    Type(QStringLiteral("WinFont"), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(dynamic_cast<TQmPrinter*>(Component("QmPrinter1"))->WinFont(), "DejaVu Sans Mono");
}

TEST_F(Designer, PrinterActiveOffersTheLinkedListsNames)
{
    Click(QStringLiteral("Palette_TQmPrinters"));
    auto* list = dynamic_cast<TQmPrinters*>(Component("QmPrinters1"));
    ASSERT_NE(list, nullptr);
    // Starts from an empty list, so that the names offered later are exactly the two added here.
    list->Clear();
    list->AddPrinter(std::make_unique<TQmPrn>(TQmPrn{"Laser", "HP LASERJET", "", "LPT2", 0, 0, pmFast}));
    list->AddPrinter(std::make_unique<TQmPrn>(TQmPrn{"Dot matrix", "EPSON FX/LX/LQ", "", "LPT3", 0, 0, pmFast}));
    Click(QStringLiteral("Palette_TQmPrinter"));
    // The printer is not linked to a list yet, so there is nothing to offer; the names appear once
    // Printers is set.
    EXPECT_EQ(Items(QStringLiteral("PrinterActive")), QStringList());
    Choose(QStringLiteral("Printers"), QStringLiteral("QmPrinters1"));
    EXPECT_EQ(Items(QStringLiteral("PrinterActive")), (QStringList{"Laser", "Dot matrix"}));
    auto* combo = Find<QComboBox>(QStringLiteral("Value_PrinterActive"));
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    // One Down has to lead from Laser at index 0 to Dot matrix at index 1, so this also relies on
    // the first name being the current one.
    QTest::keyClick(combo, Qt::Key_Down);
    auto* printer = dynamic_cast<TQmPrinter*>(Component("QmPrinter1"));
    EXPECT_EQ(printer->GetPrinterActive(), "Dot matrix");
    // The port comes from the chosen entry of the list: LPT3 was given to Dot matrix and LPT2 to
    // Laser.
    EXPECT_EQ(printer->FastPort(), "LPT3");
}

TEST_F(Designer, ADoubleClickOnThePrinterListOpensItsConfiguration)
{
    Click(QStringLiteral("Palette_TQmPrinters"));
    Click(QStringLiteral("Palette_TQmPrinter"));
    Choose(QStringLiteral("Printers"), QStringLiteral("QmPrinters1"));
    TModalScript script;
    // Set before the double click, because the dialog has to be answered while the click that
    // opened it is still being handled.
    script.On(QStringLiteral("FormPrinters"), TModalScript::Close);
    ClickOnSurface(QStringLiteral("QmPrinters1"), true);
    EXPECT_EQ(script.Seen(), std::vector<QString>{QStringLiteral("FormPrinters")});
    // Shows that no dialog other than the scripted one came up.
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(Designer, ADoubleClickOnAColumnarReportOpensItsEditorAndOkMarksTheFormModified)
{
    ASSERT_TRUE(window_->SaveFormAs(temp_.File("empty.qmf")));
    Click(QStringLiteral("Palette_TQmColumnarReport"));
    // Saving clears the modified mark left by adding the component, so a mark seen later comes
    // from the editor alone.
    ASSERT_TRUE(window_->SaveFormAs(temp_.File("columnar.qmf")));
    ASSERT_FALSE(window_->IsModified());
    TModalScript script;
    script.On(QStringLiteral("ColumnEditor"), [](QWidget* editor) {
        auto* title = editor->findChild<QLineEdit*>(QStringLiteral("txtTitle"));
        title->setText(QStringLiteral("Columns of sales"));
        // The button is known by its text, including the ampersand of its shortcut, and by being
        // the default one.
        for (QPushButton* b : editor->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Ok") && b->isDefault())
                QTest::mouseClick(b, Qt::LeftButton);
    });
    ClickOnSurface(QStringLiteral("QmColumnarReport1"), true);
    EXPECT_EQ(script.Seen(), std::vector<QString>{QStringLiteral("ColumnEditor")});
    EXPECT_TRUE(window_->IsModified());
    EXPECT_THAT(window_->windowTitle().toStdString(), HasSubstr("*"));
    // The change is one step to undo.
    QAction* undo = Find<QAction>(QStringLiteral("ActionUndo"));
    ASSERT_TRUE(undo->isEnabled());
}

TEST_F(Designer, UndoRestoresAPropertyAndRedoPutsItBack)
{
    Click(QStringLiteral("Palette_TQmReport"));
    Type(QStringLiteral("Titulo"), QStringLiteral("Sales by city"));
    Type(QStringLiteral("Lineas"), QStringLiteral("40"));
    // Looks the report up by name at each use, so that no pointer is kept across an undo or a
    // redo.
    auto report = [this] { return dynamic_cast<TQmReport*>(Component("QmReport1")); };
    ASSERT_EQ(report()->Titulo(), "Sales by city");
    ASSERT_EQ(report()->Lineas(), 40);
    // The steps come back one property at a time: this one returns Lineas from 40 to its first
    // value 66 and leaves the title, and the next one empties the title.
    Find<QAction>(QStringLiteral("ActionUndo"))->trigger();
    EXPECT_EQ(report()->Titulo(), "Sales by city");
    EXPECT_EQ(report()->Lineas(), 66);
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("Value_Lineas"))->text(), QStringLiteral("66"));
    Find<QAction>(QStringLiteral("ActionUndo"))->trigger();
    EXPECT_EQ(report()->Titulo(), "");
    // Two steps were undone, so the first redo sets the title again and the second sets Lineas to
    // 40.
    Find<QAction>(QStringLiteral("ActionRedo"))->trigger();
    Find<QAction>(QStringLiteral("ActionRedo"))->trigger();
    EXPECT_EQ(report()->Lineas(), 40);
    // A value the property refuses is told and changes nothing, and makes no undo step.
    const int steps = window_->UndoStack().count();
    Type(QStringLiteral("Lineas"), QStringLiteral("forty"));
    EXPECT_EQ(report()->Lineas(), 40);
    // Both redos have left no undone step on the stack, so a pushed step would raise the count.
    // With undone steps present, a push would discard them and could hide behind an equal count.
    EXPECT_EQ(window_->UndoStack().count(), steps);
    ASSERT_EQ(answerer_->Requests().size(), 1u);
    EXPECT_THAT(answerer_->Requests()[0].Request.Text, HasSubstr("'forty' is not a valid integer value"));
    answerer_->Clear();
}

// The same report twice: built in the designer through its controls, and written by hand.
TEST_F(Designer, AFormBuiltFromScratchPrintsTheSameFastBytesAsTheHandWrittenOne)
{
    if (!QFileInfo(kTool).isExecutable())
        GTEST_SKIP() << "the qmprint tool is not built";
    // Both forms name the database as plain sales.db, so it is put in the folder where they are
    // saved.
    GenerateSalesDatabase(temp_.File("sales.db"));

    Click(QStringLiteral("Palette_TQmPrinter"));
    Choose(QStringLiteral("FastPrinter"), QStringLiteral("Epson_FX"));
    Click(QStringLiteral("Palette_TDatabase"));
    Type(QStringLiteral("DatabaseName"), QStringLiteral("sales.db"));
    Click(QStringLiteral("Palette_TTable"));
    Choose(QStringLiteral("Database"), QStringLiteral("Database1"));
    Type(QStringLiteral("TableName"), QStringLiteral("Sales"));
    Click(QStringLiteral("Palette_TQmReport"));
    Choose(QStringLiteral("Printer"), QStringLiteral("QmPrinter1"));
    Choose(QStringLiteral("Tabla"), QStringLiteral("Table1"));
    Type(QStringLiteral("TablaIndice"), QStringLiteral("Country;InvoiceDate"));
    Type(QStringLiteral("Titulo"), QStringLiteral("Sales by country"));
    Choose(QStringLiteral("EscribirFechaHora"), QStringLiteral("False"));
    // Made while the report is selected, the columns and the group belong to it.
    Click(QStringLiteral("Palette_TQmReportColumn"));
    Type(QStringLiteral("Titulo"), QStringLiteral("Country"));
    Type(QStringLiteral("DataField"), QStringLiteral("Country"));
    Type(QStringLiteral("Ancho"), QStringLiteral("16"));
    // The column just made is the selected component now, so the report is selected again before
    // the next part is added to it.
    ClickOnSurface(QStringLiteral("QmReport1"));
    Click(QStringLiteral("Palette_TQmReportColumn"));
    Type(QStringLiteral("Titulo"), QStringLiteral("Amount"));
    Type(QStringLiteral("DataField"), QStringLiteral("Amount"));
    Type(QStringLiteral("Formato"), QStringLiteral(",0.00"));
    Choose(QStringLiteral("SumaColumna"), QStringLiteral("True"));
    Choose(QStringLiteral("Alignment"), QStringLiteral("alRight"));
    ClickOnSurface(QStringLiteral("QmReport1"));
    Click(QStringLiteral("Palette_TQmReportGroup"));
    Type(QStringLiteral("CampoClaveDeAgrupacion"), QStringLiteral("Country"));
    Choose(QStringLiteral("Totaliza"), QStringLiteral("True"));
    Choose(QStringLiteral("SaltaDeHoja"), QStringLiteral("False"));
    // No request so far means that no typed value was refused. The text after the assertion is
    // evaluated only on failure, so Requests()[0] is not touched while the list is empty.
    ASSERT_EQ(answerer_->Requests().size(), 0u) << answerer_->Requests()[0].Request.Text;
    ASSERT_TRUE(window_->SaveFormAs(temp_.File("built.qmf")));

    // This form sets Reporte on the columns and the group, which the steps above never typed, so
    // equal output also shows that the designer linked them to the selected report.
    WriteFile(temp_.File("hand.qmf"),
        "object Form1: TForm\n"
        "  object QmPrinter1: TQmPrinter\n    FastPrinter = Epson_FX\n  end\n"
        "  object Database1: TDatabase\n    DatabaseName = 'sales.db'\n  end\n"
        "  object Table1: TTable\n    Database = Database1\n    TableName = 'Sales'\n  end\n"
        "  object QmReport1: TQmReport\n    Printer = QmPrinter1\n    Tabla = Table1\n"
        "    TablaIndice = 'Country;InvoiceDate'\n    Titulo = 'Sales by country'\n    EscribirFechaHora = False\n"
        "  end\n"
        "  object QmReportColumn1: TQmReportColumn\n    Reporte = QmReport1\n    Titulo = 'Country'\n"
        "    Ancho = 16\n    DataField = 'Country'\n  end\n"
        "  object QmReportColumn2: TQmReportColumn\n    Reporte = QmReport1\n    Titulo = 'Amount'\n"
        "    SumaColumna = True\n    DataField = 'Amount'\n    Formato = ',0.00'\n    Alignment = alRight\n  end\n"
        "  object QmReportGroup1: TQmReportGroup\n    Reporte = QmReport1\n    SaltaDeHoja = False\n"
        "    CampoClaveDeAgrupacion = 'Country'\n    Totaliza = True\n  end\n"
        "end\n");
    // The port is a file in the scratch folder, so the bytes meant for the printer can be read
    // back and compared.
    const TProcessResult built = RunProgram(kTool,
        {"run", QString::fromStdString(temp_.File("built.qmf")), "--port",
            QString::fromStdString(temp_.File("built.prn"))});
    ASSERT_EQ(built.Exit, 0) << built.Err;
    const TProcessResult hand = RunProgram(kTool,
        {"run", QString::fromStdString(temp_.File("hand.qmf")), "--port",
            QString::fromStdString(temp_.File("hand.prn"))});
    ASSERT_EQ(hand.Exit, 0) << hand.Err;
    const std::string bytes = ReadFile(temp_.File("built.prn"));
    // ReadFile gives an empty text for a file it cannot read, so two missing outputs would compare
    // equal. These two checks make sure that a real report, with its title and an amount, was
    // printed.
    EXPECT_THAT(bytes, HasSubstr("Sales by country"));
    EXPECT_THAT(bytes, HasSubstr("19,346.20"));
    EXPECT_EQ(bytes, ReadFile(temp_.File("hand.prn")));
}

TEST_F(Designer, AFormThatFailsToLoadSaysWhereAndWhyAndChangesNothing)
{
    const std::string sample = SampleCopy();
    ASSERT_TRUE(window_->OpenForm(sample));
    const std::size_t components = window_->Root()->ComponentList().size();
    // The bad value is in the third line of the text, after the form's and the printer's opening
    // lines, which is the line the message has to name.
    WriteFile(
        temp_.File("broken.qmf"), "object Broken: TForm\n  object P: TQmPrinter\n    Copies = 'two'\n  end\nend\n");
    EXPECT_FALSE(window_->OpenForm(temp_.File("broken.qmf")));
    ASSERT_EQ(answerer_->Requests().size(), 1u);
    const std::string said = answerer_->Requests()[0].Request.Text;
    EXPECT_THAT(said, HasSubstr("broken.qmf"));
    EXPECT_THAT(said, HasSubstr("Line 3"));
    EXPECT_THAT(said, HasSubstr("Copies"));
    // Empties the record so that the failed save further down can again be checked as exactly one
    // message.
    answerer_->Clear();
    EXPECT_EQ(window_->FileName(), sample);
    EXPECT_EQ(window_->Root()->Name(), "SalesReports");
    EXPECT_EQ(window_->Root()->ComponentList().size(), components);
    EXPECT_FALSE(window_->IsModified());

    // A save that cannot be made says why, and the form stays unsaved under its old name.
    ClickOnSurface(QStringLiteral("SalesByCountry"));
    Type(QStringLiteral("Titulo"), QStringLiteral("Changed"));
    // The folder does not exist, and the save is expected to fail and not to create it.
    EXPECT_FALSE(window_->SaveFormAs(temp_.File("no/such/folder/sales.qmf")));
    ASSERT_EQ(answerer_->Requests().size(), 1u);
    EXPECT_THAT(answerer_->Requests()[0].Request.Text, HasSubstr("no/such/folder"));
    answerer_->Clear();
    EXPECT_TRUE(window_->IsModified());
    EXPECT_EQ(window_->FileName(), sample);
    // The form in memory has the changed title, while the file under the old name still equals the
    // original byte for byte, so the failed save wrote nothing there.
    EXPECT_EQ(ReadFile(sample), ReadFile(kSample));
}

TEST_F(Designer, TheLivePreviewFollowsEachChangeAndShowsAFailedRunInPlace)
{
    ASSERT_TRUE(window_->OpenForm(SampleCopy()));
    TLivePreview& preview = window_->LivePreview();
    WaitForPreview();
    ASSERT_EQ(preview.Error(), "");
    ASSERT_EQ(preview.PageCount(), 1);
    // A copy of the picture, since the preview replaces its pages at the next rebuild.
    const QImage before = preview.Pages().front();

    ClickOnSurface(QStringLiteral("ColCustomer"));
    Type(QStringLiteral("Ancho"), QStringLiteral("8"));
    // The rebuild does not happen within the keystrokes but later, when events are processed, so
    // it is still due here.
    EXPECT_TRUE(preview.Pending());
    WaitForPreview();
    EXPECT_EQ(preview.Error(), "");
    ASSERT_EQ(preview.Pages().size(), 1u);
    EXPECT_NE(preview.Pages().front(), before);
    EXPECT_NE(Find<QLabel>(QStringLiteral("LivePreviewPage1")), nullptr);

    ClickOnSurface(QStringLiteral("SalesTable"));
    Type(QStringLiteral("TableName"), QStringLiteral("NoSuchTable"));
    WaitForPreview();
    EXPECT_THAT(preview.Error(), HasSubstr("NoSuchTable"));
    EXPECT_TRUE(preview.Pages().empty());
    auto* error = Find<QLabel>(QStringLiteral("LivePreviewError"));
    // isVisible is true only when the parents are shown too, which is one reason why SetUp shows
    // the window.
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text().toStdString(), preview.Error());
    // Told in the dock only: no message box.
    EXPECT_EQ(answerer_->Requests().size(), 0u);

    // Saved, the form runs from the shell as the preview showed it.
    Find<QAction>(QStringLiteral("ActionUndo"))->trigger();
    WaitForPreview();
    EXPECT_EQ(preview.Error(), "");
    ASSERT_TRUE(window_->SaveForm());
    EXPECT_THAT(ReadFile(window_->FileName()), HasSubstr("Ancho = 8"));
    // Returns instead of skipping, because the checks of the preview above have already run and
    // should count.
    if (!QFileInfo(kTool).isExecutable())
        return;
    const TProcessResult run = RunProgram(kTool,
        {"run", QString::fromStdString(window_->FileName()), "--port",
            QString::fromStdString(temp_.File("sales.prn"))});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_THAT(run.Out, HasSubstr("Sent 1 page(s) of SalesByCountry"));
    // The customer's name is cut to the new width.
    const std::string bytes = ReadFile(temp_.File("sales.prn"));
    // Castilla has exactly 8 characters, so a width of 8 keeps that word and cuts the rest of
    // Castilla Foods.
    EXPECT_THAT(bytes, HasSubstr("Castilla"));
    EXPECT_THAT(bytes, ::testing::Not(HasSubstr("Castilla Foods")));
}

// Tests and headless hosts find every control by its name.
TEST_F(Designer, EveryWindowAndControlHasAnObjectName)
{
    ASSERT_TRUE(window_->OpenForm(SampleCopy()));
    WaitForPreview();
    // Selecting a component fills the inspector, so that its rows are among the controls checked.
    ClickOnSurface(QStringLiteral("Printer"));
    // Rows of the component shown before may still wait for deletion and would be listed as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList unnamed;
    for (QWidget* w : window_->findChildren<QWidget*>()) {
        // The parts Qt builds inside a control (a list's popup, a view's header, a dock's
        // buttons) are reached through the control.
        bool part = qobject_cast<QHeaderView*>(w) || qobject_cast<QScrollBar*>(w) || qobject_cast<QSizeGrip*>(w)
            || w->objectName().startsWith(QLatin1String("qt_"))
            || (qobject_cast<QMenu*>(w) && qobject_cast<QMenu*>(w)->title().isEmpty());
        // Whatever lies inside a drop-down counts as its part, at any depth. The walk starts at
        // the parent, so a drop-down that itself lacks a name is still reported.
        for (QWidget* p = w->parentWidget(); p && !part; p = p->parentWidget())
            part = qobject_cast<QComboBox*>(p) != nullptr;
        if (w->objectName().isEmpty() && !part)
            unnamed << QStringLiteral("%1 in %2")
                           .arg(w->metaObject()->className(),
                               w->parentWidget() ? w->parentWidget()->objectName() : QString());
    }
    // The names are collected first and compared with an empty list, so one failure shows all the
    // unnamed controls together.
    EXPECT_EQ(unnamed, QStringList());
}

TEST_F(Designer, UndoTakesBackAddedAndDeletedComponents)
{
    Click(QStringLiteral("Palette_TQmPrinter"));
    Click(QStringLiteral("Palette_TTable"));
    ASSERT_NE(Component("Table1"), nullptr);
    // Deletes the selected component, which is the table just added. The stack then holds three
    // steps: printer added, table added, table deleted.
    Find<QAction>(QStringLiteral("ActionDelete"))->trigger();
    EXPECT_EQ(Component("Table1"), nullptr);
    Find<QAction>(QStringLiteral("ActionUndo"))->trigger();
    ASSERT_NE(Component("Table1"), nullptr);
    // The first undo brought the table back and this one takes back its adding; the printer's own
    // step stays, so one item is left on the surface.
    Find<QAction>(QStringLiteral("ActionUndo"))->trigger();
    EXPECT_EQ(Component("Table1"), nullptr);
    EXPECT_NE(Component("QmPrinter1"), nullptr);
    EXPECT_EQ(Find<QListWidget>(QStringLiteral("FormSurface"))->count(), 1);
}

// The Run menu's targets, each as `qmprint run` makes it: the port asked for in a question,
// the files named.
TEST_F(Designer, RunSendsTheReportWhereQmprintRunWould)
{
    ASSERT_TRUE(window_->OpenForm(SampleCopy()));
    // Queued before the action is triggered, because the question is asked and answered within
    // trigger().
    answerer_->PushInput(true, temp_.File("menu.prn"));
    Find<QAction>(QStringLiteral("ActionRunPort"))->trigger();
    ASSERT_EQ(answerer_->Requests().size(), 1u);
    // Value is the text that the question proposed, not the path given as the answer.
    EXPECT_EQ(answerer_->Requests()[0].Request.Value, "sales.prn");
    answerer_->Clear();
    EXPECT_THAT(ReadFile(temp_.File("menu.prn")), HasSubstr("TOTAL GENERAL"));

    struct TCase {
        const char* Option;
        const char* File;
        const char* Says;
    };
    for (const TCase& c : {TCase{"--pdf", "menu.pdf", "Printed SalesByCountry to "},
             TCase{"--xlsx", "menu.xlsx", "Exported SalesByCountry to "}}) {
        // The target file is passed along with the option, so unlike the menu action this run
        // needs no queued answer.
        const TRunOutcome outcome = window_->RunReport({c.Option, temp_.File(c.File)});
        EXPECT_EQ(outcome.Exit, 0) << outcome.Err;
        EXPECT_THAT(outcome.Out, HasSubstr(c.Says));
        // size() is 0 for a missing file, so the limit rules out both a file never written and one
        // that is nearly empty.
        EXPECT_GT(QFileInfo(QString::fromStdString(temp_.File(c.File))).size(), 1000) << c.File;
    }
    // The columnar report runs too, when it is the one selected.
    ClickOnSurface(QStringLiteral("SalesColumnar"));
    const TRunOutcome columnar = window_->RunReport({"--port", temp_.File("columnar.prn")});
    EXPECT_EQ(columnar.Exit, 0) << columnar.Err;
    EXPECT_THAT(ReadFile(temp_.File("columnar.prn")), HasSubstr("Sales list"));
    // A failure is told once, with the tool's reason.
    ClickOnSurface(QStringLiteral("SalesTable"));
    Type(QStringLiteral("TableName"), QStringLiteral("Gone"));
    // RunReport takes the selected report, so the selection goes back from the table to a report
    // that reads it.
    ClickOnSurface(QStringLiteral("SalesByCountry"));
    const TRunOutcome failed = window_->RunReport({"--port", temp_.File("failed.prn")});
    EXPECT_EQ(failed.Exit, 1);
    // The run returns its failure in the outcome and also shows it; exactly one request means that
    // it was not shown twice.
    ASSERT_EQ(answerer_->Requests().size(), 1u);
    EXPECT_THAT(answerer_->Requests()[0].Request.Text, HasSubstr("Gone"));
    answerer_->Clear();
}

TEST_F(Designer, TheScreenshotShowsTheFormAndItsFirstReport)
{
    if (!QFileInfo(kDesigner).isExecutable())
        GTEST_SKIP() << "qmprint-designer is not built";
    const std::string form = SampleCopy();
    // Runs the designer as a process of its own, so this covers its command line and not the
    // window that the fixture made.
    const TProcessResult r = RunProgram(
        kDesigner, {"--screenshot", QString::fromStdString(temp_.File("designer.png")), QString::fromStdString(form)});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    const QImage shot(QString::fromStdString(temp_.File("designer.png")));
    // An image that could not be loaded has width 0, so this also fails when no picture was
    // written.
    EXPECT_GE(shot.width(), 1200);
    // A form that does not load writes no picture and says why.
    const TProcessResult bad = RunProgram(kDesigner,
        {"--screenshot", QString::fromStdString(temp_.File("none.png")), QString::fromStdString(temp_.File("no.qmf"))});
    // Exit code 1 is the program's own report of a failure; a crash or a timeout would give -1
    // from RunProgram.
    EXPECT_EQ(bad.Exit, 1);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(temp_.File("none.png"))));
}

}  // namespace
