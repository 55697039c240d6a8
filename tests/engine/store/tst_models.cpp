// Printer models: the sequence table, selection by model and by display name.
#include "engine/QmPrint.h"
#include "engine/TPrinterModels_p.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

// Checks how TQmPrinter picks a printer model and which control sequences that model loads. The
// tests go in through SetModel or SetModelName and read the result back through FastPrinter,
// GetModelName and Sequences, while the language and identifier checks read the static table of
// rows directly. Sequences are held as text, decimal byte codes separated by blanks such as "27
// 64", so they compare as plain strings. Each test makes its own component, which starts in Fast
// mode with the Epson FX row loaded.
TEST(Models, EveryModelHasItsRow)
{
    struct Row {
        TPrinterModel model;
        const char* name;
        const char* normal;
        const char* italic;
        const char* compressOn;
        const char* init;
    };
    const Row rows[] = {
        {Cannon_F60, "CANNON F-60", "27 70 27 54 00", "27 54 01", "15", ""},
        {Cannon_Laser, "CANNON LASER", "27 38", "", "27 31 09", ""},
        {Epson_FX, "EPSON FX/LX/LQ", "27 70 27 53", "27 52", "15", "27 64"},
        {Epson_Stylus, "EPSON STYLUS", "27 70 27 53 27 45 00", "27 52", "27 70 15", "27 64"},
        {HP_Deskjet, "HP DESKJET", "27 40 115 48 66 27 40 115 48 83", "27 40 115 49 83", "27 40 115 49 54 46 54 72",
            ""},
        {HP_Laserjet, "HP LASERJET", "27 40 115 48 66 27 40 115 48 83", "27 40 115 49 83", "27 40 115 49 54 46 54 72",
            "12"},
        {HP_Thinkjet, "HP THINKJET", "27 70", "", "15", ""},
        {IBM_Color_Jet, "IBM COLOR JET", "27 72", "", "15", ""},
        {IBM_PC_Graphics, "IBM PC GRAPHICS", "27 70 27 55", "27 54", "15", ""},
        {IBM_Proprinter, "IBM PROPRINTER", "27 70", "", "15", ""},
        {NEC_3500, "NEC 3500", "27 72", "", "15", ""},
        {NEC_Pinwriter, "NEC PINWRITER", "27 70 27 53", "27 52", "15", ""},
        {Mp20Mi, "Mp20Mi", "27 77", "27 52", "27 15", "27 64"},
    };
    // One component goes through all the rows in turn, so a sequence left over from the model
    // before shows up: after Epson_Stylus, whose Init is "27 64", HP_Deskjet must read back "".
    TQmPrinter p(nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        p.SetModel(r.model);
        EXPECT_EQ(p.GetModelName(), r.name);
        EXPECT_EQ(TQmPrinter::GetModelRealName(r.model), r.name);
        EXPECT_EQ(p.Sequences().Normal, r.normal);
        EXPECT_EQ(p.Sequences().Italic, r.italic);
        EXPECT_EQ(p.Sequences().CompressOn, r.compressOn);
        EXPECT_EQ(p.Sequences().Init, r.init);
        // These three are the same for every model, so they have no column in Row. A model that
        // needs its own value has to get one there.
        EXPECT_EQ(p.Sequences().DoubleWide, "27 87 01");
        EXPECT_EQ(p.Sequences().PageLength, "27 67");
        EXPECT_EQ(p.Sequences().Setup, "");
    }
}

// The emulator reads each model in the language its row names, and form files and the tool
// find a model by the identifier its row holds.
TEST(Models, EachRowNamesItsLanguageAndAUniqueIdentifier)
{
    using enum TPrinterLanguage;
    const std::pair<TPrinterModel, TPrinterLanguage> languages[] = {{Cannon_F60, CanonBj}, {Cannon_Laser, Diablo},
        {Epson_FX, EscP}, {Epson_Stylus, EscP}, {HP_Deskjet, Pcl}, {HP_Laserjet, Pcl}, {HP_Thinkjet, Thinkjet},
        {IBM_Color_Jet, Ibm}, {IBM_PC_Graphics, Ibm}, {IBM_Proprinter, Ibm}, {NEC_3500, Nec3500}, {NEC_Pinwriter, EscP},
        {Mp20Mi, Mp20}};
    // Ties the list to the table's size: a model added to the table without a language here stops
    // the test before the loop.
    ASSERT_EQ(PrinterModelRows().size(), std::size(languages));
    for (const auto& [model, language] : languages)
        EXPECT_EQ(PrinterModelRow(model).Language, language) << PrinterModelNames()[model];

    std::set<std::string> identifiers, names;
    for (const TPrinterModelRow& row : PrinterModelRows()) {
        EXPECT_EQ(PrinterModelNames().at(row.Model), row.Identifier);
        EXPECT_EQ(ModelDisplayName(row.Model), row.DisplayName);
        // insert answers false in second for a value already in the set, so two rows sharing an
        // identifier fail here and the message names it.
        EXPECT_TRUE(identifiers.insert(row.Identifier).second) << row.Identifier;
        EXPECT_TRUE(names.insert(row.DisplayName).second) << row.DisplayName;
    }
    // Outside the table: the Epson row's sequences and language, but no name of its own.
    EXPECT_EQ(PrinterModelRow(static_cast<TPrinterModel>(PrinterModelCount)).Model, Epson_FX);
    EXPECT_EQ(ModelDisplayName(static_cast<TPrinterModel>(PrinterModelCount)), "");
}

TEST(Models, SwitchingModelsClearsWhatTheNewRowLeavesEmpty)
{
    TQmPrinter p(nullptr);
    // Cannon_Laser leaves Italic and Init empty where the Epson row of a new component holds "27
    // 52" and "27 64", so loading it must write the empty values too.
    p.SetModel(Cannon_Laser);
    EXPECT_EQ(p.Sequences().Italic, "");
    EXPECT_EQ(p.Sequences().Init, "");
    EXPECT_EQ(p.Sequences().Bold, "27 79");
    EXPECT_EQ(p.Sequences().UnderlineOff, "27 82");
}

TEST(Models, AValueOutsideTheTableLoadsTheEpsonRowAndKeepsTheValue)
{
    TQmPrinter p(nullptr);
    // Starting from HP_Laserjet, whose Init is "12", proves that 40 really loads the Epson row
    // instead of leaving the old sequences in place.
    p.SetModel(HP_Laserjet);
    p.SetModel(static_cast<TPrinterModel>(40));
    EXPECT_EQ(static_cast<int>(p.FastPrinter()), 40);
    EXPECT_EQ(p.Sequences().Init, "27 64");
    EXPECT_EQ(p.GetModelName(), "");
}

TEST(Models, SetModelNameInFastModeIsExact)
{
    TQmPrinter p(nullptr);
    // The start must not be Epson_FX, the default: a match that ignored case would then change
    // nothing and go unnoticed.
    p.SetModel(HP_Deskjet);
    p.SetModelName("epson fx/lx/lq");
    EXPECT_EQ(p.FastPrinter(), HP_Deskjet);
    p.SetModelName("EPSON STYLUS");
    EXPECT_EQ(p.FastPrinter(), Epson_Stylus);
    p.SetModelName("No such printer");
    EXPECT_EQ(p.FastPrinter(), Epson_Stylus);
}

TEST(Models, SetModelNameInWindowsModeLeavesTheModelAlone)
{
    TQmPrinter p(nullptr);
    // In this mode the name is looked up among the installed printers, so even an exact model name
    // must leave the default model.
    p.SetMode(pmWindows);
    p.SetModelName("EPSON STYLUS");
    EXPECT_EQ(p.FastPrinter(), Epson_FX);
}

TEST(Models, GetModelsReplacesTheListWithTheThirteenNames)
{
    // The two entries put in beforehand tell replacing from appending, which would give 15 names.
    TStrings list = {"something", "else"};
    TQmPrinter::GetModels(list);
    ASSERT_EQ(list.size(), 13u);
    EXPECT_EQ(list.front(), "CANNON F-60");
    EXPECT_EQ(list[2], "EPSON FX/LX/LQ");
    EXPECT_EQ(list.back(), "Mp20Mi");
}

TEST(Models, FastPortIsStoredAsGiven)
{
    TQmPrinter p(nullptr);
    p.SetFastPuerto("/tmp/out.prn");
    EXPECT_EQ(p.FastPort(), "/tmp/out.prn");
}
