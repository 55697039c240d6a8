// The printer model table and the enumerations' identifiers. They need nothing else of the
// library, so that the tool's emulator is built from them without it.
#include "engine/TPrinterModels_p.h"

#include <array>
#include <cstddef>

namespace {

using enum TPrinterLanguage;

// clang-format off
constexpr std::array<TPrinterModelRow, PrinterModelCount> Rows = {{
    // model, identifier, display name, language,
    //   normal, bold, italic, underline on, underline off, compress on, compress off, init
    {Cannon_F60, "Cannon_F60", "CANNON F-60", CanonBj,
        "27 70 27 54 00", "27 69", "27 54 01", "27 45 01", "27 45 00", "15", "18", ""},
    {Cannon_Laser, "Cannon_Laser", "CANNON LASER", Diablo,
        "27 38", "27 79", "", "27 69", "27 82", "27 31 09", "27 31 13", ""},
    {Epson_FX, "Epson_FX", "EPSON FX/LX/LQ", EscP,
        "27 70 27 53", "27 69", "27 52", "27 45 01", "27 45 00", "15", "18", "27 64"},
    {Epson_Stylus, "Epson_Stylus", "EPSON STYLUS", EscP,
        "27 70 27 53 27 45 00", "27 69", "27 52", "27 45 01", "27 45 00", "27 70 15", "18", "27 64"},
    {HP_Deskjet, "HP_Deskjet", "HP DESKJET", Pcl,
        "27 40 115 48 66 27 40 115 48 83", "27 40 115 51 66", "27 40 115 49 83", "27 38 100 48 68", "27 38 100 64",
        "27 40 115 49 54 46 54 72", "27 40 115 49 48 72", ""},
    {HP_Laserjet, "HP_Laserjet", "HP LASERJET", Pcl,
        "27 40 115 48 66 27 40 115 48 83", "27 40 115 53 66", "27 40 115 49 83", "27 38 100 68", "27 38 100 64",
        "27 40 115 49 54 46 54 72", "27 40 115 49 48 72", "12"},
    {HP_Thinkjet, "HP_Thinkjet", "HP THINKJET", Thinkjet,
        "27 70", "27 69", "", "27 45 49", "27 45 48", "15", "18", ""},
    {IBM_Color_Jet, "IBM_Color_Jet", "IBM COLOR JET", Ibm,
        "27 72", "27 71", "", "27 45 01", "27 45 00", "15", "18", ""},
    {IBM_PC_Graphics, "IBM_PC_Graphics", "IBM PC GRAPHICS", Ibm,
        "27 70 27 55", "27 69", "27 54", "27 45 01", "27 45 00", "15", "18", ""},
    {IBM_Proprinter, "IBM_Proprinter", "IBM PROPRINTER", Ibm,
        "27 70", "27 69", "", "27 45 01", "27 45 00", "15", "18", ""},
    {NEC_3500, "NEC_3500", "NEC 3500", Nec3500,
        "27 72", "27 71", "", "27 45", "27 39", "15", "18", ""},
    {NEC_Pinwriter, "NEC_Pinwriter", "NEC PINWRITER", EscP,
        "27 70 27 53", "27 69", "27 52", "27 45 01", "27 45 00", "15", "18", ""},
    {Mp20Mi, "Mp20Mi", "Mp20Mi", Mp20,
        "27 77", "27 69", "27 52", "27 45 01", "27 45 00", "27 15", "18", "27 64"},
}};
// clang-format on

// Form files name a model by its place in the list of identifiers, and lookups go by index.
constexpr bool RowsInModelOrder()
{
    // Each row's Model value has to equal its index, for example Epson_FX with value 2 in the
    // third row. The first row that breaks this ends the check.
    for (std::size_t i = 0; i < Rows.size(); ++i)
        if (static_cast<std::size_t>(Rows[i].Model) != i)
            return false;
    return true;
}
// Two swapped rows stop the build here. So does a model counted in PrinterModelCount but given no
// row: the array then ends in a zeroed row whose Model is 0, which does not match its place.
static_assert(RowsInModelOrder(), "each model's row stands at the place of its TPrinterModel value");

// Double width, setup and page length are the same for every model.
constexpr const char* DoubleWide = "27 87 01";
constexpr const char* PageLengthSeq = "27 67";

// Guards the array lookups of this file that take a caller's model. With 13 rows, 12 passes and
// 13, the count itself, is already refused.
bool ValidModel(TPrinterModel model)
{
    return static_cast<int>(model) < PrinterModelCount;
}

}  // namespace

std::span<const TPrinterModelRow> PrinterModelRows()
{
    // The span views the constant table itself, so it stays valid for the whole run and callers
    // may keep it.
    return Rows;
}

const TPrinterModelRow& PrinterModelRow(TPrinterModel model)
{
    return Rows[ValidModel(model) ? model : Epson_FX];
}

const TControlSequences& ModelSequences(TPrinterModel model)
{
    // Built on the first call and kept, so the returned reference stays valid. The language makes
    // this first construction happen once, even when threads race for it.
    static const auto table = [] {
        std::array<TControlSequences, PrinterModelCount> out;
        for (std::size_t i = 0; i < Rows.size(); ++i) {
            const TPrinterModelRow& r = Rows[i];
            // The values go in by position and are nearly all plain text, so the compiler would
            // accept two in the wrong order. The shared sequences sit among the row's own:
            // Epson_FX gets 27 87 01 between its bold 27 69 and its italic 27 52.
            out[i] = TControlSequences{r.Normal, r.Bold, DoubleWide, r.Italic, r.UnderlineOn, r.UnderlineOff,
                r.CompressOn, r.CompressOff, "", r.Init, PageLengthSeq};
        }
        return out;
    }();
    return table[ValidModel(model) ? model : Epson_FX];
}

const std::string& ModelDisplayName(TPrinterModel model)
{
    // The rows hold character pointers; the strings are made once so that callers can be given
    // references.
    static const auto names = [] {
        std::array<std::string, PrinterModelCount> out;
        for (std::size_t i = 0; i < Rows.size(); ++i)
            out[i] = Rows[i].DisplayName;
        return out;
    }();
    // Gives the function something lasting to refer to when there is no name; a temporary would be
    // gone on return.
    static const std::string none;
    // Unlike the row and the sequences, the name does not fall back to Epson_FX: an unknown model
    // has an empty name.
    return ValidModel(model) ? names[model] : none;
}

const std::vector<std::string>& PrinterModelNames()
{
    // Follows the row order, so a name's index is its TPrinterModel value. These are the
    // identifiers published for the FastPrinter property, not the display names.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const TPrinterModelRow& row : Rows)
            out.emplace_back(row.Identifier);
        return out;
    }();
    return names;
}

const std::vector<std::string>& PageSizeNames()
{
    // Published for the PageSize property together with TPageSize. The order is kept by hand here;
    // no assertion compares it with the enumeration.
    static const std::vector<std::string> names = {"pzDefault", "pzContinuous", "pzLetter", "pzLegal", "pzA4",
        "pzLetterSmall", "pzTabloid", "pzLedger", "pzStatement", "pzExecutive", "pzA3", "pzA4small", "pzA5", "pzB4",
        "pzB5", "pzFolio", "pzQuarto", "pz10x14", "pz11x17", "pzNote", "pzEnv9", "pzEnv10", "pzEnv11", "pzEnv12",
        "pzEnv14", "pzEnvDl", "pzEnvC5", "pzEnvC3", "pzEnvC4", "pzEnvC6", "pzEnvC65", "pzEnvB4", "pzEnvB5", "pzEnvB6",
        "pzEnvItaly", "pzEnvMonarch", "pzEnvPersonal", "pzFanfoldUS", "pzFanfoldStd", "pzFanfoldLgl"};
    return names;
}

const std::vector<std::string>& FontTypeNames()
{
    // Published for the FastFont set; DobleWide is spelled as in TFontType.
    static const std::vector<std::string> names = {"Bold", "Italic", "Underline", "Compress", "DobleWide"};
    return names;
}
