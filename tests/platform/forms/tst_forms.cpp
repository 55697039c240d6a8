// Text form files: what is written, what reads back, and what a bad file leaves behind.
#include "Gadget.h"

#include "engine/QmPrint.h"
#include "platform/components/FormFile.h"
#include "platform/components/TForm.h"
#include "platform/components/TFormReader.h"
#include "platform/components/TFormWriter.h"
#include "platform/core/Exceptions.h"
#include "printers/TQmPrinters.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Opened as binary so that line ends are not translated and the comparison is byte for byte. A
// file that cannot be opened gives an empty text, which makes the comparison fail.
std::string ReadTestFile(const std::string& name)
{
    std::ifstream in(std::string(QMPRINT_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The handlers a host registers for its forms; each records that it ran.
struct Methods {
    int closeQueries = 0;
    int pings = 0;
    TMethodTable table;
    Methods()
    {
        // The handlers capture this, so a Methods object must outlive the forms bound to it and
        // must not be copied. The tests declare it before their form, which is then destroyed
        // first.
        table.Add<void(TComponent*, bool&)>("FormCloseQuery", [this](TComponent*, bool&) { ++closeQueries; });
        table.Add<void(TComponent*)>("GadgetPing", [this](TComponent*) { ++pings; });
    }
};

// The bytes are multiples of 7 modulo 256: 0, 7, 14 and so on, with 37 * 7 = 259 stored as 3. The
// first is 0, so TGadget never takes the data for damaged.
std::vector<std::uint8_t> Bytes(int count)
{
    std::vector<std::uint8_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<std::uint8_t>(i * 7));
    return out;
}

// Every streamed property of two components, read through the class table, with references
// compared by name.
void ExpectSameProperties(const TComponent& a, const TComponent& b)
{
    // Fatal for this helper only: the property getters below come from the class of a and may be
    // used on b only if the classes match.
    ASSERT_EQ(a.ClassName(), b.ClassName());
    EXPECT_EQ(a.Name(), b.Name());
    for (const TPropInfo* p : a.ClassInfo().AllProperties()) {
        TPropValue va = p->get(a), vb = p->get(b);
        // The two trees hold different objects, so pointers would never match. A null reference
        // counts as an empty name.
        if (p->kind == TPropKind::Reference) {
            auto name = [](const TPropValue& v) {
                return std::get<TComponent*>(v) ? std::get<TComponent*>(v)->Name() : "";
            };
            EXPECT_EQ(name(va), name(vb)) << a.Name() << "." << p->name;
        } else {
            EXPECT_EQ(va, vb) << a.Name() << "." << p->name;
        }
    }
}

}  // namespace

TEST(FormFiles, GadgetsWrittenAndReadBackAreTheSameAndWriteIdentically)
{
    Methods methods;
    TForm form(nullptr);
    form.SetName("Gadgets");
    form.SetCaption("Gadgets");
    // The name given next to the function is what the file holds; the reader looks it up in the
    // method table to bind the copy.
    form.OnCloseQuery.Assign(
        *std::any_cast<std::function<void(TComponent*, bool&)>>(methods.table.Find("FormCloseQuery")),
        "FormCloseQuery");
    // The form owns the gadgets created with it as owner and frees them, so the test deletes none.
    auto* first = new TGadget(&form);
    first->SetName("First");
    auto* second = new TGadget(&form);
    second->SetName("Second");
    first->SetTag(-7);
    first->SetCount(42);
    first->Enabled = false;
    first->Ratio = 0.1;
    first->Label = "It's";
    first->Shade = shDark;
    // The value is 1 + 4 = 5, a set without the default element gfGreen.
    first->Flags = (1 << gfRed) | (1 << gfBlue);
    first->SetLink(second);  // a reference forward, to a component written later
    first->OnPing.Assign(
        *std::any_cast<std::function<void(TComponent*)>>(methods.table.Find("GadgetPing")), "GadgetPing");
    first->Serial = 1;
    first->Blob = Bytes(40);
    second->Ratio = 1.0 / 3.0;
    // An empty set differs from the default [gfGreen], so it must be written as [] and not left
    // out.
    second->Flags = 0;
    // The two gadgets now refer to each other, one forward and one backward in the file.
    second->SetLink(first);
    second->Serial = 2;

    const std::string text = WriteComponentToText(form);
    EXPECT_EQ(text, ReadTestFile("gadgets.form"));

    TForm copy(nullptr);
    // With a root given, the file is read into it, and the same pointer comes back.
    EXPECT_EQ(ReadComponentFromText(text, &copy, &methods.table), &copy);
    ASSERT_EQ(copy.ComponentCount(), 2);
    ExpectSameProperties(form, copy);
    for (int i = 0; i < 2; ++i)
        ExpectSameProperties(*form.Components(i), *copy.Components(i));
    auto* firstCopy = dynamic_cast<TGadget*>(copy.Components(0));
    ASSERT_NE(firstCopy, nullptr);
    // The link must lead to the gadget inside the copy, not to the one it was written from.
    EXPECT_EQ(firstCopy->Link(), copy.Components(1));
    // Checked apart, because Blob is not in the class table that ExpectSameProperties goes
    // through.
    EXPECT_EQ(firstCopy->Blob, first->Blob);
    // Calling the event shows that the handler itself was bound, not just its name.
    firstCopy->OnPing(firstCopy);
    EXPECT_EQ(methods.pings, 1);
    EXPECT_TRUE(copy.CloseQuery());
    EXPECT_EQ(methods.closeQueries, 1);
    EXPECT_EQ(WriteComponentToText(copy), text);
}

TEST(FormFiles, DefaultsAndReadOnlyPropertiesAreLeftOut)
{
    TGadget gadget(nullptr);
    // Serial has no default, so it is always written; Version is read-only.
    EXPECT_EQ(WriteComponentToText(gadget), "object TGadget\n  Serial = 0\nend\n");
    gadget.SetName("G");
    gadget.SetCount(5);
    // Setting Count to 5 and back to 0 leaves it out: the writer compares the value with the
    // default and does not ask whether it was ever set.
    gadget.SetCount(0);
    gadget.Flags = 0;
    EXPECT_EQ(WriteComponentToText(gadget), "object G: TGadget\n  Flags = []\n  Serial = 0\nend\n");
}

TEST(FormFiles, StringsStaySevenBitAndReadBackExactly)
{
    struct Case {
        const char* name;
        std::string value;
        std::string written;  // the Label property as written, from '=' on
    };
    const std::string a63(63, 'a');
    // Code points are written in decimal: ñ is #241 and € is #8364. The NUL case gives its length,
    // as the text would otherwise end at the NUL. The 70 characters of the long text break after
    // the 63rd. With 62 letters and two ñ of two bytes each, the break falls before the first ñ
    // and not inside it.
    const std::vector<Case> cases = {
        {"quotes doubled", "It's 'x'", "= 'It''s ''x'''\n"},
        {"non-ASCII as code points", "Año €5", "= 'A'#241'o '#8364'5'\n"},
        {"control characters", "a\r\nb\t", "= 'a'#13#10'b'#9\n"},
        {"a NUL character", std::string("x\0y", 3), "= 'x'#0'y'\n"},
        {"long text split", a63 + "bbbbbbb", "=\n    '" + a63 + "' +\n    'bbbbbbb'\n"},
        {"split between code points", std::string(62, 'a') + "\xC3\xB1\xC3\xB1",
            "=\n    '" + std::string(62, 'a') + "' +\n    #241#241\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGadget gadget(nullptr);
        gadget.Label = c.value;
        const std::string text = WriteComponentToText(gadget);
        // The expected text starts at the property name and runs through the line end, so extra
        // characters on either side would not match.
        EXPECT_NE(text.find("  Label " + c.written), std::string::npos) << text;
        TGadget copy(nullptr);
        ReadComponentFromText(text, &copy);
        EXPECT_EQ(copy.Label, c.value);
    }
}

TEST(FormFiles, ValuesAsHandWrittenFilesHoldThem)
{
    struct Case {
        const char* name;
        const char* property;
        TPropValue expected;
    };
    // Enumerations and sets are expected as 64-bit integers, since TPropValue compares the kind as
    // well as the value. Repeating gfBlue adds nothing: gfRed and gfBlue give 1 + 4 = 5. In the
    // joined string #$41 is the hexadecimal code of 'A', and $1F is 31.
    const std::vector<Case> cases = {
        {"pieces joined over lines", "Label = 'a' +\n  #$41 + 'b'", std::string("aAb")},
        {"empty string", "Label = ''", std::string()},
        {"UTF-8 inside quotes", "Label = 'A\xC3\xB1o'", std::string("A\xC3\xB1o")},
        {"identifiers ignore case", "Shade = SHLIGHT", std::int64_t(shLight)},
        {"booleans ignore case", "Enabled = false", false},
        {"set elements repeated", "Flags = [gfBlue, gfRed, gfBlue]", std::int64_t(5)},
        {"empty set", "Flags = [ ]", std::int64_t(0)},
        {"integer with a sign", "Count = +12", std::int64_t(12)},
        {"hexadecimal integer", "Count = $1F", std::int64_t(31)},
        {"integer into a float", "Ratio = -2", -2.0},
        {"float with an exponent", "Ratio = 1.5E-3", 0.0015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGadget gadget(nullptr);
        ReadComponentFromText(std::string("object G: TGadget\n  ") + c.property + "\nend\n", &gadget);
        // The property name is the text before the first space: "Count = $1F" gives Count.
        const std::string name = std::string(c.property).substr(0, std::string(c.property).find(' '));
        // Read through the class table, so that one check serves every kind of property.
        EXPECT_EQ(gadget.ClassInfo().FindProperty(name)->get(gadget), c.expected);
    }
}

TEST(FormFiles, FloatsRoundTripInTheirShortestText)
{
    // The list holds the awkward cases: fractions with no exact binary form, a very large number,
    // the smallest positive double and a negative zero.
    for (double value : {0.1, 1.0 / 3.0, -2.5e-7, 1e300, 5e-324, -0.0, 123456789.0}) {
        TGadget gadget(nullptr);
        gadget.Ratio = value;
        TGadget copy(nullptr);
        ReadComponentFromText(WriteComponentToText(gadget), &copy);
        EXPECT_EQ(copy.Ratio, value);
        // Negative zero equals zero, so the check above would miss a lost sign.
        EXPECT_EQ(std::signbit(copy.Ratio), std::signbit(value));
    }
    TGadget gadget(nullptr);
    gadget.Ratio = 0.1;
    // The line end in the searched text rules out a longer form such as 0.10000000000000001.
    EXPECT_NE(WriteComponentToText(gadget).find("Ratio = 0.1\n"), std::string::npos);
}

TEST(FormFiles, ValuesWithoutATextFormAreRefused)
{
    TForm form(nullptr);
    auto* gadget = new TGadget(&form);
    gadget->SetName("G");
    gadget->Ratio = std::nan("");
    EXPECT_THROW(WriteComponentToText(form), EWriteError);
    // Each bad value is put right before the next one is set, so that every refusal has a single
    // cause.
    gadget->Ratio = 0.5;
    // The byte 0xFF cannot occur in UTF-8, so the text has no code points to write.
    gadget->Label = "bad \xFF byte";
    EXPECT_THROW(WriteComponentToText(form), EWriteError);
    gadget->Label.clear();
    // A reference the reader could not find again: outside the root.
    TGadget outsider(nullptr);
    // The outsider has no owner and is therefore not part of the form, although its name alone
    // would look like a valid reference.
    outsider.SetName("Outsider");
    gadget->SetLink(&outsider);
    try {
        WriteComponentToText(form);
        FAIL() << "written";
    } catch (const EWriteError& e) {
        // The message must say which component and property could not be written.
        EXPECT_NE(std::string(e.what()).find("G.Link"), std::string::npos) << e.what();
    }
}

TEST(FormFiles, PrinterOnAFormRoundTrips)
{
    TForm form(nullptr);
    form.SetDesigning(true);
    form.SetName("Invoices");
    form.SetCaption("Invoices");
    auto* printer = new TQmPrinter(&form);
    printer->SetName("QmPrinter1");
    // The values cover an enumeration, sets, text with quotes and non-ASCII letters, a number, a
    // boolean and an empty string.
    printer->SetPageSize(pzLetter);
    printer->SetModel(HP_Laserjet);
    printer->SetFastFont({TFontType::Bold, TFontType::Compress});
    printer->SetTitle("Sales '2026' A\xC3\xB1o");
    printer->SetCopies(2);
    printer->SetTransliterate(false);
    printer->SetWinFont("");
    auto* printers = new TQmPrinters(&form);  // after the printer: its reference reads forward
    printers->SetName("QmPrinters1");
    printer->SetPrinters(printers);

    const std::string text = WriteComponentToText(form);
    // Compared with a stored file, so a change in the written format shows up even if the reader
    // would accept it.
    EXPECT_EQ(text, ReadTestFile("printer.form"));

    TForm copy(nullptr);
    copy.SetDesigning(true);
    ReadComponentFromText(text, &copy);
    ASSERT_EQ(copy.ComponentCount(), 2);
    ExpectSameProperties(form, copy);
    auto* printerCopy = dynamic_cast<TQmPrinter*>(copy.Components(0));
    ASSERT_NE(printerCopy, nullptr);
    ExpectSameProperties(*printer, *printerCopy);
    EXPECT_EQ(printerCopy->FastFont(), TFastFont({TFontType::Bold, TFontType::Compress}));
    EXPECT_EQ(printerCopy->Title(), "Sales '2026' A\xC3\xB1o");
    // As with the gadgets, the reference must lead to the TQmPrinters in the copy.
    EXPECT_EQ(printerCopy->Printers(), copy.Components(1));
    EXPECT_EQ(WriteComponentToText(copy), text);
}

// The owner's properties are set before its components exist, so a printer created while
// reading finds the form's handler bound and chains to it.
TEST(FormFiles, PrinterReadOntoARunningFormKeepsTheFormsCloseQuery)
{
    Methods methods;
    TForm form(nullptr);
    ReadComponentFromText("object F: TForm\n"
                          "  OnCloseQuery = FormCloseQuery\n"
                          "  object QmPrinter1: TQmPrinter\n"
                          "    PageSize = pzLegal\n"
                          "  end\n"
                          "end\n",
        &form, &methods.table);
    // Had the printer replaced the form's handler without calling it, the query would still
    // succeed but the count would stay 0.
    EXPECT_TRUE(form.CloseQuery());
    EXPECT_EQ(methods.closeQueries, 1);
}

TEST(FormFiles, WithoutARootTheRegistryCreatesItAndLoadedRunsOnceAfterTheReferences)
{
    // The list is static and shared by all gadgets, so names left by earlier tests have to go
    // first.
    TGadget::LoadOrder.clear();
    // Only the difference counts, whatever other gadgets are alive.
    const int alive = TGadget::Alive;
    // Two links point forward: A to B and B's target C sits inside A, so only A's needs a later
    // object. C refers to the root itself, so the root's name must be found as well. The caller
    // owns the returned root.
    std::unique_ptr<TComponent> main(ReadComponentFromText("object Main: TGadget\n"
                                                           "  object A: TGadget\n"
                                                           "    Link = B\n"
                                                           "    object C: TGadget\n"
                                                           "      Link = Main\n"
                                                           "    end\n"
                                                           "  end\n"
                                                           "  object B: TGadget\n"
                                                           "    Link = C\n"
                                                           "  end\n"
                                                           "end\n"));
    ASSERT_NE(dynamic_cast<TGadget*>(main.get()), nullptr);
    EXPECT_EQ(main->Owner(), nullptr);
    EXPECT_EQ(TGadget::Alive, alive + 4);
    // Every level is owned by the root, in creation order; Loaded runs in that order too.
    ASSERT_EQ(main->ComponentCount(), 3);
    // C is nested in A and comes before B: the order is that of the file, an object before what it
    // contains.
    EXPECT_EQ(TGadget::LoadOrder, (std::vector<std::string>{"Main", "A", "C", "B"}));
    for (const char* name : {"A", "B", "C"}) {
        auto* g = dynamic_cast<TGadget*>(main->FindComponent(name));
        ASSERT_NE(g, nullptr) << name;
        EXPECT_EQ(g->Owner(), main.get());
        EXPECT_EQ(g->LoadedCalls, 1) << name;
        // While Loaded runs the gadget still counts as loading; once the read is over it no longer
        // does.
        EXPECT_TRUE(g->LoadingWhenLoaded) << name;
        // Each link was already set when Loaded ran, including A's reference to B, which comes
        // later in the file.
        EXPECT_NE(g->LinkWhenLoaded, nullptr) << name;
        EXPECT_FALSE(g->IsLoading()) << name;
    }
    EXPECT_EQ(dynamic_cast<TGadget*>(main->FindComponent("C"))->Link(), main.get());
    // Deleting the root frees the other three, wherever they stood in the file.
    main.reset();
    EXPECT_EQ(TGadget::Alive, alive);
}

// Each bad file names its line and the problem, and leaves the root it was read into as it
// was: its name, caption, handler set in code and components; no gadget survives.
TEST(FormFiles, BadFilesNameTheLineAndLeaveNothingBehind)
{
    // Lines 1-5 are the same in every case; the case's own lines start at line 6.
    auto form = [](const std::string& body) {
        // These lines change the caption, bind a handler and build gadget A before the case's own
        // lines are reached, so a failure there has something to undo.
        return "object Keep: TForm\n"
               "  Caption = 'Changed'\n"
               "  OnCloseQuery = FormCloseQuery\n"
               "  object A: TGadget\n"
               "  end\n"
            + body + "end\n";
    };
    // A gadget G whose one property is on line 7.
    auto gadget = [&](const std::string& property) {
        return form("  object G: TGadget\n    " + property + "\n  end\n");
    };
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // Columns count characters, not bytes: in "Label = 'Año' + Count" the last word starts at
    // column 21, although ñ takes two bytes. Messages given without a position check only the
    // wording.
    std::vector<Case> cases = {
        {"unknown class", form("  object X: TNope\n  end\n"), "Line 6, column 3: Class TNope not found"},
        {"unknown property", gadget("Colour = 3"), "Line 7, column 5: Property Colour does not exist in class TGadget"},
        {"unknown property of the root", form("  Colour = 3\n"),
            "Line 6, column 3: Property Colour does not exist in class TForm"},
        {"unknown binary block", gadget("Blob2 = {00}"),
            "Line 7, column 5: Property Blob2 does not exist in class TGadget"},
        {"read-only property", gadget("Version = 4"),
            "Line 7, column 5: Property Version of class TGadget is read-only"},
        {"string for an integer", gadget("Count = 'many'"),
            "Line 7, column 13: Invalid property value for G.Count: expected an integer, found a string"},
        {"fraction for an integer", gadget("Count = 1.5"),
            "Invalid property value for G.Count: expected an integer, found the number 1.5"},
        {"unknown enumeration value", gadget("Shade = shPurple"),
            "Line 7, column 13: Invalid property value for G.Shade: shPurple is not one of its values"},
        {"unknown set element", gadget("Flags = [gfRed, gfPink]"),
            "Invalid property value for G.Flags: gfPink is not one of its elements"},
        {"integer for a boolean", gadget("Enabled = 1"),
            "Line 7, column 15: Invalid property value for G.Enabled: expected True or False, found the integer 1"},
        {"identifier for a float", gadget("Ratio = Half"),
            "Invalid property value for G.Ratio: expected a number, found the identifier Half"},
        {"set for a string", gadget("Label = [gfRed]"),
            "Invalid property value for G.Label: expected a string, found a set"},
        {"string for binary", gadget("Blob = '00'"),
            "Invalid property value for G.Blob: expected binary data in { }, found a string"},
        {"unterminated string", gadget("Label = 'abc"), "Line 7, column 13: Unterminated string"},
        {"surrogate code point", gadget("Label = #55296"),
            "Line 7, column 13: Invalid character code: #55296 is a surrogate"},
        {"bad hex digit", gadget("Blob = {0A0G}"),
            "Line 7, column 16: Invalid binary value: 'G' is not a hexadecimal digit"},
        {"odd number of hex digits", gadget("Blob = {ABC}"),
            "Line 7, column 12: Invalid binary value: an odd number of hexadecimal digits"},
        {"unexpected end of file", "object Keep: TForm\n  Caption = 'x'\n", "Line 3, column 1: Unexpected end of file"},
        {"end of file in binary", "object Keep: TForm\n  object G: TGadget\n    Blob = {00\n",
            "Line 4, column 1: Unexpected end of file in the binary value"},
        {"columns count characters", gadget("Label = 'A\xC3\xB1o' + Count"),
            "Line 7, column 21: Expected a string after '+' but found 'Count'"},
        {"missing '='", gadget("Count 3"), "Line 7, column 11: Expected '=' after Count but found '3'"},
        {"text after the end", "object Keep: TForm\nend\nend\n",
            "Line 3, column 1: Unexpected 'end' after the final 'end'"},
        {"unknown reference", gadget("Link = Nobody"), "Line 7, column 12: Unknown reference Nobody in G.Link"},
        {"reference of the wrong class", gadget("Link = Keep"),
            "Line 7, column 12: Invalid property value for G.Link: Keep is a TForm, which it cannot refer to"},
        {"duplicate name in the file", form("  object a: TGadget\n  end\n"),
            "Line 6, column 3: Duplicate component name a"},
        {"duplicate of a component the root has", form("  object Old: TGadget\n  end\n"),
            "Line 6, column 3: Duplicate component name Old"},
        {"method not in the table", gadget("OnPing = Nowhere"),
            "Line 7, column 14: Method Nowhere not found for event G.OnPing"},
        {"method of another type", gadget("OnPing = FormCloseQuery"),
            "Method FormCloseQuery does not match the type of event G.OnPing"},
        {"file of another class", "object Keep: TGadget\nend\n",
            "Line 1, column 1: The form file holds a TGadget, which cannot be read into Keep, a TForm"},
        // Refused by the component's own code, after the root was changed and A was built.
        {"setter refuses the value", gadget("Count = -1"),
            "Line 7, column 5: Error reading G.Count: Count must not be negative"},
        {"binary reader refuses the data", gadget("Blob = {FF00}"),
            "Line 7, column 5: Error reading G.Blob: Blob data is damaged"},
    };
    // 15,000 objects one inside the other (the root is the first level).
    std::string deep;
    for (int i = 0; i < 15000; ++i)
        deep += "object G" + std::to_string(i) + ": TGadget\n";
    for (int i = 0; i < 15000; ++i)
        deep += "end\n";
    cases.push_back(
        {"objects nested too deep", form(deep), "Line 261, column 1: Objects nested more than 256 levels deep"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Methods methods;
        TForm root(nullptr);
        root.SetName("Keep");
        root.SetCaption("Kept");
        bool codeHandlerRan = false;
        // Assigned in code and without a method name, so it could not be found again through the
        // method table; the reader has to put back the handler itself.
        root.OnCloseQuery = [&](TComponent*, bool&) { codeHandlerRan = true; };
        // A component the root already has must survive the failed read, and one case uses its
        // name for a duplicate.
        auto* old = new TGadget(&root);
        old->SetName("Old");
        old->Label = "old";
        // Counted after Old was created, so an equal count later means that only the gadgets from
        // the file are gone.
        const int alive = TGadget::Alive;
        try {
            ReadComponentFromText(c.text, &root, &methods.table);
            // Not fatal, so the state checks below still run when no error came.
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            // SetCount throws EInvalidOperation, yet it has to arrive here as an EReadError that
            // adds the line and the property to the original message.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(TGadget::Alive, alive);
        // Fatal, because the next line takes the first component.
        ASSERT_EQ(root.ComponentCount(), 1);
        EXPECT_EQ(root.Components(0), old);
        EXPECT_EQ(old->Label, "old");
        EXPECT_EQ(root.Name(), "Keep");
        EXPECT_EQ(root.Caption(), "Kept");
        EXPECT_FALSE(root.IsLoading());
        // Closing must run the handler set in code and not the one the file had bound.
        root.CloseQuery();
        EXPECT_TRUE(codeHandlerRan);
        EXPECT_EQ(methods.closeQueries, 0);
    }
}

TEST(FormFiles, BadFileWithoutARootLeavesNoComponent)
{
    const int alive = TGadget::Alive;
    // Main, A and B exist by the time SetCount refuses -3. The caller gets no pointer, so the
    // reader itself has to free all three.
    EXPECT_THROW(ReadComponentFromText("object Main: TGadget\n  object A: TGadget\n  end\n  object B: TGadget\n"
                                       "    Count = -3\n  end\nend\n"),
        EReadError);
    EXPECT_EQ(TGadget::Alive, alive);
}

TEST(FormFiles, FilesOnDiskRoundTripAndErrorsNameTheFile)
{
    TempDir dir;
    TGadget gadget(nullptr);
    gadget.SetName("G");
    gadget.Label = "A\xC3\xB1o";
    const std::string path = dir.File("g.form");
    SaveComponentToFile(path, gadget);
    TGadget copy(nullptr);
    LoadComponentFromFile(path, &copy);
    EXPECT_EQ(copy.Label, gadget.Label);

    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(dir.File("bad.form")) << "object G: TGadget\n  Count = x\nend\n";
    try {
        LoadComponentFromFile(dir.File("bad.form"), &copy);
        FAIL() << "read";
    } catch (const EReadError& e) {
        // Searching backwards from position 0 finds the text only at the very start, so the
        // message must begin with the path. In "  Count = x" the x is at column 11.
        EXPECT_EQ(std::string(e.what()).rfind(dir.File("bad.form") + ": Line 2, column 11: ", 0), 0u) << e.what();
    }
    // A file that cannot be opened raises the same kind of error as a bad one, and a missing
    // folder is reported as a write error, not created.
    EXPECT_THROW(LoadComponentFromFile(dir.File("missing.form"), &copy), EReadError);
    EXPECT_THROW(SaveComponentToFile(dir.File("no/such/folder/g.form"), gadget), EWriteError);
}
