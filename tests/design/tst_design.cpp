// The package's design-time part: what the units' registrations register and in which
// order, the editor each property and component gets, the package's own editors, the
// editors of the property kinds, and the palette bitmaps.
#include "columnar/TQmColumnarReport.h"
#include "design/PaletteBitmaps.h"
#include "design/QmPrintEditors.h"
#include "design/QmPrintRegister.h"
#include "design/TDesignRegistry.h"
#include "design/TFormDesigner.h"
#include "engine/QmPrint.h"
#include "excel/TQmExcel.h"
#include "platform/components/TForm.h"
#include "platform/components/TFormReader.h"
#include "platform/components/TFormWriter.h"
#include "platform/core/Exceptions.h"
#include "platform/data/TTable.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "printers/TQmPrinters.h"
#include "reports/TQmCustomReport.h"
#include "reports/TQmQueryReport.h"
#include "reports/TQmReport.h"
#include "reports/TQmReportColumn.h"
#include "reports/TQmReportGroup.h"
#include "support/TempDir.h"

#include <QFontDatabase>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The eight classes of the main unit, in the order the palette shows them.
const std::vector<std::string> MainUnitClasses = {"TQmPrinters", "TQmPrinter", "TQmQueryReport", "TQmReport",
    "TQmReportColumn", "TQmReportGroup", "TQmExcel", "TQmCustomReport"};

// Keeps the order in which the page holds its classes. An unknown page gives an empty list, so a
// comparison fails with readable output.
std::vector<std::string> PageClasses(const TDesignRegistry& registry, const std::string& page)
{
    std::vector<std::string> names;
    if (const TPalettePage* p = registry.FindPage(page))
        for (const TClassInfo* info : p->Classes)
            names.push_back(info->ClassName());
    return names;
}

// Turns a registration into one line of text, so that a whole sequence can be compared at once.
// Names appear just as they were registered, which is why the expected texts say ABOUT in capitals
// although the property is called About.
std::string Describe(const TRegistration& r)
{
    switch (r.Kind) {
    case TRegistration::Components: return "page " + r.Page + ": " + r.ClassName;
    case TRegistration::PropertyEditor:
        return r.EditorName + " for " + r.PropertyType + " " + r.ClassName + "." + r.PropertyName;
    case TRegistration::ComponentEditor: return r.EditorName + " edits " + r.ClassName;
    }
    return {};
}

class Registration : public ::testing::Test {
protected:
    // The registry is shared by everything in the process. It is cleared before each test so that
    // earlier registrations do not count, and again afterwards so that these do not reach the next
    // test.
    Registration() { DesignRegistry().Clear(); }
    ~Registration() override { DesignRegistry().Clear(); }
};

TEST_F(Registration, TheMainUnitMakesItsCallsInItsOrder)
{
    QmPrint::Register();
    // The order is part of the check: first the eight classes on the page, then their eight About
    // editors, then the two String properties of the printer, 18 calls in all.
    std::vector<std::string> expected;
    for (const std::string& c : MainUnitClasses)
        expected.push_back("page QmPrint: " + c);
    for (const std::string& c : MainUnitClasses)
        expected.push_back("TQmAboutBoxProperty for TQmAboutBoxProperty " + c + ".ABOUT");
    expected.push_back("TQmWinFontSelectProperty for String TQmPrinter.WinFont");
    expected.push_back("TQmPrinterActiveSelectProperty for String TQmPrinter.PrinterActive");
    std::vector<std::string> calls;
    for (const TRegistration& r : DesignRegistry().Registrations())
        calls.push_back(Describe(r));
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(PageClasses(DesignRegistry(), "QmPrint"), MainUnitClasses);
    // Neither the tray nor the abstract report is on the palette.
    EXPECT_EQ(DesignRegistry().Pages().size(), 1u);
}

TEST_F(Registration, TheColumnarUnitPutsTheReportOnThePageWithItsAboutAndItsEditor)
{
    QmPrintColumnarReport::Register();
    std::vector<std::string> calls;
    for (const TRegistration& r : DesignRegistry().Registrations())
        calls.push_back(Describe(r));
    EXPECT_THAT(calls,
        ElementsAre("page QmPrint: TQmColumnarReport",
            "TQmAboutBoxProperty for TQmAboutBoxProperty TQmColumnarReport.ABOUT",
            "TQmColumnarReportComponentEditor edits TQmColumnarReport"));
}

TEST_F(Registration, ThePackageShowsNineComponentsAndAddsThePrinterListEditor)
{
    RegisterQmPrintPackage();
    std::vector<std::string> nine = MainUnitClasses;
    nine.push_back("TQmColumnarReport");
    EXPECT_EQ(PageClasses(DesignRegistry(), "QmPrint"), nine);
    EXPECT_EQ(
        DesignRegistry().ComponentEditorName(TQmColumnarReport::StaticClass()), "TQmColumnarReportComponentEditor");
    // The property is found as About while its editor was registered for ABOUT, so this also
    // relies on names matching without regard to case.
    EXPECT_EQ(DesignRegistry().PropertyEditorName(
                  TQmColumnarReport::StaticClass(), *TQmColumnarReport::StaticClass().FindProperty("About")),
        "TQmAboutBoxProperty");
    EXPECT_EQ(DesignRegistry().ComponentEditorName(TQmPrinters::StaticClass()), "TQmPrintersComponentEditor");
    // Only the printer list has a component editor among these eight; for the others the registry
    // answers with an empty name.
    for (const std::string& c : MainUnitClasses)
        EXPECT_EQ(
            DesignRegistry().ComponentEditorName(*FindClass(c)), c == "TQmPrinters" ? "TQmPrintersComponentEditor" : "")
            << c;
    // The page names compare without regard to case, as the palette's do.
    ASSERT_NE(DesignRegistry().FindPage("qmprint"), nullptr);
}

TEST_F(Registration, EachPropertyGetsTheEditorThatFitsBest)
{
    QmPrint::Register();
    const TClassInfo& printer = TQmPrinter::StaticClass();
    // Gives the name of the editor chosen, or an empty text when the property keeps the plain
    // editor of its kind. The property must exist on the class, as the result of FindProperty is
    // dereferenced directly.
    auto editor = [&](const TClassInfo& info, const char* property) {
        return DesignRegistry().PropertyEditorName(info, *info.FindProperty(property));
    };
    for (const std::string& c : MainUnitClasses)
        EXPECT_EQ(editor(*FindClass(c), "About"), "TQmAboutBoxProperty") << c;
    EXPECT_EQ(editor(printer, "WinFont"), "TQmWinFontSelectProperty");
    EXPECT_EQ(editor(printer, "PrinterActive"), "TQmPrinterActiveSelectProperty");
    // Another String property of the same class, and the same name on another class, keep
    // the editor of their kind.
    EXPECT_EQ(editor(printer, "FastPort"), "");
    EXPECT_EQ(editor(TQmReport::StaticClass(), "Titulo"), "");

    // A name registered in other capitals still finds the property; a later registration
    // for the same property wins, and one for a nearer class wins over one for any class.
    DesignRegistry().RegisterPropertyEditor("string", nullptr, "fastport", "AnyClass", {});
    // A null class means any class. Type and property are given in small letters here and still
    // match the String property FastPort.
    EXPECT_EQ(editor(printer, "FastPort"), "AnyClass");
    DesignRegistry().RegisterPropertyEditor("STRING", &printer, "FASTPORT", "PrinterOnly", {});
    // This registration is the latest of the three, yet PrinterOnly stays in force: how near the
    // class is counts before how late the call came.
    DesignRegistry().RegisterPropertyEditor("String", nullptr, "FastPort", "AnyClassAgain", {});
    EXPECT_EQ(editor(printer, "FastPort"), "PrinterOnly");
    // A registration without a property name covers every property of the type.
    DesignRegistry().RegisterPropertyEditor("Integer", &TQmReport::StaticClass(), "", "Numbers", {});
    // The blank name covers Lineas because it is an Integer of TQmReport. Copies is looked up on
    // another class, so it keeps the plain editor.
    EXPECT_EQ(editor(TQmReport::StaticClass(), "Lineas"), "Numbers");
    EXPECT_EQ(editor(printer, "Copies"), "");
}

// A form designer that counts its notices.
class TCountingDesigner : public TFormDesigner {
public:
    explicit TCountingDesigner(TComponent* root) : FRoot(root) {}
    TComponent* Root() const override { return FRoot; }
    void Modified() override { ++Count; }
    int Count = 0;

private:
    TComponent* FRoot;
};

class Editors : public ::testing::Test {
protected:
    // Registers the whole package, so the tests below get their editors through the same lookup a
    // designer would use, not by building them directly.
    Editors()
    {
        DesignRegistry().Clear();
        RegisterQmPrintPackage();
    }
    ~Editors() override { DesignRegistry().Clear(); }

    // Makes the editor for a selection of just this component. Changes made through it are
    // reported to designer_, so its Count tells whether an editor really modified something. A
    // property name the class lacks is reported by the check before the pointer is used.
    std::unique_ptr<TPropertyEditor> EditorOf(TComponent& component, const char* property)
    {
        const TPropInfo* prop = component.ClassInfo().FindProperty(property);
        EXPECT_NE(prop, nullptr) << property;
        return DesignRegistry().GetPropertyEditor(&designer_, {&component}, *prop);
    }

    TempDir temp_;
    TForm form_{nullptr};
    // Declared after form_ because it keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the form outlives its designer.
    TCountingDesigner designer_{&form_};
};

TEST_F(Editors, AboutReadsAboutQmPrintIsReadOnlyAndItsButtonShowsTheMessage)
{
    // The scripted answerer takes the place of real dialogs and records each request, so Edit
    // returns without anyone pressing a button. It stays in place as long as scoped lives, which
    // is to the end of the test.
    auto answerer = std::make_shared<TScriptedAnswerer>();
    const TScopedAnswerer scoped(answerer);
    std::vector<std::string> nine = MainUnitClasses;
    nine.push_back("TQmColumnarReport");
    for (const std::string& c : nine) {
        // Create() returns the class's factory function, and the second pair of parentheses calls
        // it with the form as owner. This way the nine classes are made from their names alone.
        TComponent* component = FindClass(c)->Create()(&form_);
        auto about = EditorOf(*component, "About");
        EXPECT_EQ(about->GetValue(), "About QmPrint...") << c;
        EXPECT_EQ(about->GetAttributes(), paDialog | paMultiSelect | paReadOnly) << c;
        about->Edit();
        delete component;
    }
    ASSERT_EQ(answerer->Requests().size(), nine.size());
    for (const auto& record : answerer->Requests()) {
        EXPECT_EQ(record.Request.Kind, TDialogKind::ShowMessage);
        EXPECT_THAT(record.Request.Text, HasSubstr("QmPrint"));
    }
    // Nothing was changed.
    EXPECT_EQ(designer_.Count, 0);
}

TEST_F(Editors, AboutInAFormFileIsReadAndNeverWritten)
{
    TForm form(nullptr);
    ReadComponentFromText("object F: TForm\n"
                          "  object P: TQmPrinter\n    About = 'About QmPrint...'\n  end\n"
                          "  object R: TQmReport\n    About = ''\n  end\n"
                          "end\n",
        &form);
    // Finding P shows that the reader accepted the About line and did not give up on the
    // component.
    ASSERT_NE(form.FindComponent("P"), nullptr);
    EXPECT_THAT(WriteComponentToText(form), ::testing::Not(HasSubstr("About")));
    // It holds nothing whatever the value a file gives it.
    for (const char* value : {"12", "1.5", "About1", "[Bold]", "{00FF}", "True"}) {
        // The values cover different kinds a form file can hold: an integer, a fraction, an
        // identifier, a set, binary data and a boolean. Each is read into a fresh form, so no
        // earlier value can hide a failure.
        SCOPED_TRACE(value);
        TForm other(nullptr);
        ReadComponentFromText(
            std::string("object F: TForm\n  object P: TQmPrinter\n    About = ") + value + "\n  end\nend\n", &other);
        ASSERT_NE(other.FindComponent("P"), nullptr);
        EXPECT_THAT(WriteComponentToText(other), ::testing::Not(HasSubstr("About")));
    }
}

TEST_F(Editors, WinFontListsTheSystemFamiliesInTheirOrder)
{
    auto* printer = new TQmPrinter(&form_);
    auto winFont = EditorOf(*printer, "WinFont");
    EXPECT_EQ(winFont->GetAttributes(), paValueList | paMultiSelect);
    QStringList listed;
    winFont->GetValues([&](const std::string& name) { listed << QString::fromStdString(name); });
    EXPECT_EQ(listed, QFontDatabase::families());
    // Without this check two empty lists would compare equal and the test would pass without
    // having listed a font.
    EXPECT_FALSE(listed.isEmpty());
    // Typed freely, as a string property is.
    winFont->SetValue("No Such Face");
    EXPECT_EQ(printer->WinFont(), "No Such Face");
    EXPECT_EQ(designer_.Count, 1);

    // The editor cast to a printer fails on anything else.
    auto* report = new TQmReport(&form_);
    // Built by hand, because the registry would not pair a report with the printer's property.
    // Construction succeeds; the cast happens, and fails, only when the values are asked for.
    TQmWinFontSelectProperty wrong(&designer_, {report}, *TQmPrinter::StaticClass().FindProperty("WinFont"));
    EXPECT_THROW(wrong.GetValues([](const std::string&) {}), EInvalidCast);
}

TEST_F(Editors, PrinterActiveOffersTheLinkedListsNames)
{
    auto* printer = new TQmPrinter(&form_);
    auto* list = new TQmPrinters(&form_);
    auto active = EditorOf(*printer, "PrinterActive");
    EXPECT_EQ(active->GetAttributes(), paValueList | paMultiSelect);
    std::vector<std::string> names;
    active->GetValues([&](const std::string& name) { names.push_back(name); });
    EXPECT_TRUE(names.empty());

    // Empties the new list first, so that the two printers added next are the only names that can
    // be offered.
    list->Clear();
    list->AddPrinter(std::make_unique<TQmPrn>(TQmPrn{"Laser", "HP LASERJET", "", "LPT2", 0, 0, pmFast}));
    list->AddPrinter(std::make_unique<TQmPrn>(TQmPrn{"Dot matrix", "EPSON FX", "", "LPT1", 0, 0, pmFast}));
    printer->SetPrinters(list);
    // The same editor that offered nothing before now gives two names, so it reads the link at
    // each call and keeps no copy from its creation.
    active->GetValues([&](const std::string& name) { names.push_back(name); });
    EXPECT_THAT(names, ElementsAre("Laser", "Dot matrix"));
    active->SetValue("Dot matrix");
    EXPECT_EQ(printer->GetPrinterActive(), "Dot matrix");
    // Choosing a name also brings that entry's port. LPT1 belongs to the second entry, so a choice
    // that merely took the first would show LPT2 and fail.
    EXPECT_EQ(printer->FastPort(), "LPT1");
}

TEST_F(Editors, ThePrinterListsDoubleClickOpensItsConfiguration)
{
    auto answerer = std::make_shared<TScriptedAnswerer>();
    const TScopedAnswerer scoped(answerer);
    auto* list = new TQmPrinters(&form_);
    auto editor = DesignRegistry().GetComponentEditor(*list, &designer_);
    ASSERT_NE(dynamic_cast<TQmPrintersComponentEditor*>(editor.get()), nullptr);
    // Config without a linked printer says so and opens nothing.
    editor->Edit();
    ASSERT_EQ(answerer->Requests().size(), 1u);
    EXPECT_EQ(
        answerer->Requests()[0].Request.Text, "You must link the QmPrinters component with a QmPrinter component.");
    // A component without an editor of its own gets one that does nothing.
    auto* column = new TQmReportColumn(&form_);
    auto none = DesignRegistry().GetComponentEditor(*column, &designer_);
    none->Edit();
    EXPECT_EQ(none->GetVerbCount(), 0);
    // The count is still the one message from the printer list, so the default editor opened
    // nothing.
    EXPECT_EQ(answerer->Requests().size(), 1u);
}

// The kinds' editors: the text a row shows and the text it takes, and what it refuses.
TEST_F(Editors, KindEditorsShowAndTakeTheirTexts)
{
    auto* printer = new TQmPrinter(&form_);
    printer->SetName("P");
    auto* report = new TQmReport(&form_);
    report->SetName("R");
    auto* table = new TTable(&form_);
    table->SetName("T");

    auto copies = EditorOf(*printer, "Copies");
    // Blanks around the number are dropped, but trailing letters are refused, and the refused text
    // leaves the earlier 3 in place.
    copies->SetValue(" 3 ");
    EXPECT_EQ(copies->GetValue(), "3");
    EXPECT_THROW(copies->SetValue("3x"), EConvertError);
    EXPECT_EQ(printer->Copies(), 3);

    auto mode = EditorOf(*printer, "Mode");
    EXPECT_TRUE(mode->GetAttributes().Contains(paValueList));
    // The name is matched without regard to case and shown again in its declared spelling.
    mode->SetValue("pmwindows");
    EXPECT_EQ(mode->GetValue(), "pmWindows");
    EXPECT_THROW(mode->SetValue("pmFaster"), EConvertError);

    auto transliterate = EditorOf(*printer, "Transliterate");
    std::vector<std::string> values;
    transliterate->GetValues([&](const std::string& v) { values.push_back(v); });
    EXPECT_THAT(values, ElementsAre("False", "True"));
    transliterate->SetValue("False");
    EXPECT_FALSE(printer->Transliterate());

    auto font = EditorOf(*printer, "FastFont");
    auto* set = dynamic_cast<TSetProperty*>(font.get());
    ASSERT_NE(set, nullptr);
    set->SetValue("[Bold, Compress]");
    EXPECT_EQ(set->GetValue(), "[Bold,Compress]");
    // Elements are numbered in declaration order, 0 for Bold and 1 for Italic. Starting from
    // [Bold,Compress], switching 0 off and 1 on gives [Italic,Compress]; the text follows that
    // order, not the order of the changes.
    set->SetElement(0, false);
    set->SetElement(1, true);
    EXPECT_EQ(set->GetValue(), "[Italic,Compress]");
    EXPECT_THROW(set->SetValue("[Bold, Shiny]"), EConvertError);
    EXPECT_THROW(set->SetValue("Bold"), EConvertError);
    // A refused text changes nothing: the valid Bold in front of the unknown name was not applied,
    // and neither was the name without brackets.
    EXPECT_EQ(set->GetValue(), "[Italic,Compress]");

    // A reference offers the form's components of the class it takes, and none.
    auto tabla = EditorOf(*report, "Tabla");
    values.clear();
    tabla->GetValues([&](const std::string& v) { values.push_back(v); });
    // The form also holds P and R, but neither is of the class the reference takes, so only the
    // table is offered.
    EXPECT_THAT(values, ElementsAre("T"));
    tabla->SetValue("t");
    EXPECT_EQ(report->Tabla(), table);
    // P exists on the form, so the refusal is about its class and not about a name that cannot be
    // found.
    EXPECT_THROW(tabla->SetValue("P"), EConvertError);
    tabla->SetValue("");
    EXPECT_EQ(report->Tabla(), nullptr);

    // Read-only properties show and refuse.
    auto pages = EditorOf(*printer, "Paginas");
    EXPECT_TRUE(pages->GetAttributes().Contains(paReadOnly));
    EXPECT_THROW(pages->SetValue("3"), EInvalidOperation);
}

TEST(PaletteBitmaps, EveryComponentHasA24By24BitmapIn16ColoursNamedInCapitals)
{
    const std::vector<std::string> classes = {"TQmPrinters", "TQmPrinter", "TQmQueryReport", "TQmReport",
        "TQmReportColumn", "TQmReportGroup", "TQmExcel", "TQmCustomReport", "TQmColumnarReport"};
    for (const std::string& c : classes) {
        const QImage bitmap = PaletteBitmap(c);
        ASSERT_FALSE(bitmap.isNull()) << c;
        EXPECT_EQ(bitmap.size(), QSize(24, 24)) << c;
        EXPECT_EQ(bitmap.colorCount(), 16) << c;
        EXPECT_EQ(bitmap, QImage(QString::fromStdString(":/qmprint/palette/" + PaletteBitmapName(c) + ".bmp")));
        // The palette shows it with its background left out.
        const QPixmap shown = PaletteImage(c);
        // Depending on the pixmap, transparency shows up as an alpha channel or as a separate
        // mask, so either one counts.
        EXPECT_TRUE(shown.hasAlpha() || !shown.mask().isNull()) << c;
    }
    EXPECT_EQ(PaletteBitmapName("TQmColumnarReport"), "TQMCOLUMNARREPORT");
    // A class that is not on the palette has no bitmap, and asking for one gives a null image.
    EXPECT_TRUE(PaletteBitmap("TQmPrintTray").isNull());
}

}  // namespace
