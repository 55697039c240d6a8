/*
 * Holds the control sequences and names of the printer models and the functions that select a
 * model for TQmPrinter. One constant row per model is turned, on first use, into lookup tables
 * that stay in memory for the rest of the run. A model's numeric value is its index in the rows,
 * in the tables and in the list GetModels fills, so their order must stay the same. SetModelName
 * finds a model by its display name and passes it to SetModel, which stores the model and its
 * sequences together. TFastPageStream later parses such decimal text into bytes.
 */
#include "engine/QmPrint.h"

#include <array>

namespace {

// Double width, setup and page length are the same for every model.
constexpr const char* DoubleWide = "27 87 01";
// Incomplete by itself: PageStart appends one byte with the number of lines, so a 66-line page is
// announced as 27 67 66.
constexpr const char* PageLengthSeq = "27 67";

struct ModelRow {
    const char* displayName;
    // Goes out first at every attribute change, so it has to cancel this model's bold and italic;
    // underline and compression have their own off sequences.
    const char* normal;
    const char* bold;
    // Empty where the row gives no italic: it parses to no bytes, and the text prints without it.
    const char* italic;
    const char* underlineOn;
    const char* underlineOff;
    const char* compressOn;
    const char* compressOff;
    const char* init;
};

// Rows follow the order of PrinterModelNames. A row left out would leave null pointers at the end,
// from which no string can be built.
constexpr std::array<ModelRow, PrinterModelCount> Rows = {{
    {"CANNON F-60", "27 70 27 54 00", "27 69", "27 54 01", "27 45 01", "27 45 00", "15", "18", ""},
    {"CANNON LASER", "27 38", "27 79", "", "27 69", "27 82", "27 31 09", "27 31 13", ""},
    {"EPSON FX/LX/LQ", "27 70 27 53", "27 69", "27 52", "27 45 01", "27 45 00", "15", "18", "27 64"},
    {"EPSON STYLUS", "27 70 27 53 27 45 00", "27 69", "27 52", "27 45 01", "27 45 00", "27 70 15", "18", "27 64"},
    {"HP DESKJET", "27 40 115 48 66 27 40 115 48 83", "27 40 115 51 66", "27 40 115 49 83", "27 38 100 48 68",
        "27 38 100 64", "27 40 115 49 54 46 54 72", "27 40 115 49 48 72", ""},
    {"HP LASERJET", "27 40 115 48 66 27 40 115 48 83", "27 40 115 53 66", "27 40 115 49 83", "27 38 100 68",
        "27 38 100 64", "27 40 115 49 54 46 54 72", "27 40 115 49 48 72", "12"},
    {"HP THINKJET", "27 70", "27 69", "", "27 45 49", "27 45 48", "15", "18", ""},
    {"IBM COLOR JET", "27 72", "27 71", "", "27 45 01", "27 45 00", "15", "18", ""},
    {"IBM PC GRAPHICS", "27 70 27 55", "27 69", "27 54", "27 45 01", "27 45 00", "15", "18", ""},
    {"IBM PROPRINTER", "27 70", "27 69", "", "27 45 01", "27 45 00", "15", "18", ""},
    {"NEC 3500", "27 72", "27 71", "", "27 45", "27 39", "15", "18", ""},
    {"NEC PINWRITER", "27 70 27 53", "27 69", "27 52", "27 45 01", "27 45 00", "15", "18", ""},
    {"Mp20Mi", "27 77", "27 69", "27 52", "27 45 01", "27 45 00", "27 15", "18", "27 64"},
}};

std::array<TControlSequences, PrinterModelCount> BuildSequences()
{
    std::array<TControlSequences, PrinterModelCount> out;
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        const ModelRow& r = Rows[i];
        // Filled by position, in an order that differs from ModelRow: double width comes before
        // italic, and the empty setup before init.
        out[i] = TControlSequences{r.normal, r.bold, DoubleWide, r.italic, r.underlineOn, r.underlineOff, r.compressOn,
            r.compressOff, "", r.init, PageLengthSeq};
    }
    return out;
}

bool ValidModel(TPrinterModel model)
{
    return static_cast<int>(model) < PrinterModelCount;
}

}  // namespace

const TControlSequences& ModelSequences(TPrinterModel model)
{
    static const auto table = BuildSequences();
    // A value outside the table gets the Epson_FX sequences, whereas ModelDisplayName answers it
    // with an empty name.
    return table[ValidModel(model) ? model : Epson_FX];
}

const std::string& ModelDisplayName(TPrinterModel model)
{
    static const auto names = [] {
        std::array<std::string, PrinterModelCount> out;
        for (std::size_t i = 0; i < Rows.size(); ++i)
            out[i] = Rows[i].displayName;
        return out;
    }();
    static const std::string none;
    return ValidModel(model) ? names[model] : none;
}

const std::vector<std::string>& PrinterModelNames()
{
    static const std::vector<std::string> names = {"Cannon_F60", "Cannon_Laser", "Epson_FX", "Epson_Stylus",
        "HP_Deskjet", "HP_Laserjet", "HP_Thinkjet", "IBM_Color_Jet", "IBM_PC_Graphics", "IBM_Proprinter", "NEC_3500",
        "NEC_Pinwriter", "Mp20Mi"};
    return names;
}

const std::vector<std::string>& PageSizeNames()
{
    static const std::vector<std::string> names = {"pzDefault", "pzContinuous", "pzLetter", "pzLegal", "pzA4",
        "pzLetterSmall", "pzTabloid", "pzLedger", "pzStatement", "pzExecutive", "pzA3", "pzA4small", "pzA5", "pzB4",
        "pzB5", "pzFolio", "pzQuarto", "pz10x14", "pz11x17", "pzNote", "pzEnv9", "pzEnv10", "pzEnv11", "pzEnv12",
        "pzEnv14", "pzEnvDl", "pzEnvC5", "pzEnvC3", "pzEnvC4", "pzEnvC6", "pzEnvC65", "pzEnvB4", "pzEnvB5", "pzEnvB6",
        "pzEnvItaly", "pzEnvMonarch", "pzEnvPersonal", "pzFanfoldUS", "pzFanfoldStd", "pzFanfoldLgl"};
    return names;
}

const std::vector<std::string>& FontTypeNames()
{
    static const std::vector<std::string> names = {"Bold", "Italic", "Underline", "Compress", "DobleWide"};
    return names;
}

void TQmPrinter::SetModel(TPrinterModel Value)
{
    FFastPrinter = Value;
    // Replaces whatever sequences were set before, so changes to single sequences must come after
    // the model is chosen.
    FSequences = ModelSequences(Value);
}

std::string TQmPrinter::GetModelRealName(TPrinterModel Model)
{
    return ModelDisplayName(Model);
}

std::string TQmPrinter::GetModelName() const
{
    return ModelDisplayName(FFastPrinter);
}

void TQmPrinter::GetModels(TStrings& List)
{
    List.clear();
    for (int m = 0; m < PrinterModelCount; ++m)
        List.push_back(ModelDisplayName(static_cast<TPrinterModel>(m)));
}

void TQmPrinter::SetModelName(const std::string& Name)
{
    // In this mode the name means a platform printer, and the model stays as it was.
    if (FMode == pmWindows) {
        SelectPlatformPrinter(Name);
        return;
    }
    for (int m = 0; m < PrinterModelCount; ++m)
        if (ModelDisplayName(static_cast<TPrinterModel>(m)) == Name) {
            // The match is exact, including letter case: "EPSON FX/LX/LQ" selects index 2, but
            // "Epson_FX" matches nothing and leaves the current model in place.
            SetModel(static_cast<TPrinterModel>(m));
            return;
        }
}
