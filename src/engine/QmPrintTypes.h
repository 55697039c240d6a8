#pragma once

// The types the whole library shares, without Qt or any window: text attributes, the
// enumerations of the page engine and the reports, the control sequences of the printer
// models and how a Fast job ended. QmPrint.h includes it; the byte stream, the spooler and
// the tool can use it alone.

#include "platform/core/Export.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

enum class TFontType : std::uint8_t { Bold, Italic, Underline, Compress, DobleWide };

// A set of TFontType in one byte, bit n = element n.
class TFastFont {
public:
    constexpr TFastFont() = default;
    // The set of `types`: TFastFont{TFontType::Bold, TFontType::Italic}.
    constexpr TFastFont(std::initializer_list<TFontType> types)
    {
        for (TFontType t : types)
            FBits |= Bit(t);
    }
    // The set whose bit n is element n (as form files keep it); higher bits are dropped.
    static constexpr TFastFont FromBits(std::int64_t bits)
    {
        TFastFont f;
        f.FBits = static_cast<std::uint8_t>(bits & 0x1F);
        return f;
    }
    // Bit n set for element n.
    constexpr std::uint8_t Bits() const { return FBits; }
    // Whether `t` is in the set.
    constexpr bool Contains(TFontType t) const { return FBits & Bit(t); }
    // No attribute: plain text.
    constexpr bool Empty() const { return FBits == 0; }
    // Adds `t` and returns the set.
    constexpr TFastFont& Include(TFontType t)
    {
        FBits |= Bit(t);
        return *this;
    }
    // Takes `t` out and returns the set.
    constexpr TFastFont& Exclude(TFontType t)
    {
        FBits &= static_cast<std::uint8_t>(~Bit(t));
        return *this;
    }
    friend constexpr TFastFont operator+(TFastFont a, TFastFont b) { return FromBits(a.FBits | b.FBits); }
    friend constexpr TFastFont operator-(TFastFont a, TFastFont b) { return FromBits(a.FBits & ~b.FBits); }
    friend constexpr TFastFont operator*(TFastFont a, TFastFont b) { return FromBits(a.FBits & b.FBits); }
    friend constexpr bool operator==(TFastFont a, TFastFont b) = default;

private:
    static constexpr std::uint8_t Bit(TFontType t) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(t)); }
    std::uint8_t FBits = 0;
};

enum TLineType : std::uint8_t { ltSingle, ltDouble };

enum TPrinterMode : std::uint8_t { pmFast, pmWindows };
enum TQmPrinterPreview : std::uint8_t { ppGrid, ppYes, ppNo };
enum TInitialZoom : std::uint8_t { zReal, zWidth, zHeight };

// The paper of a Fast-mode job; decides the page length sent to the printer.
// clang-format off
enum TPageSize : std::uint8_t {
    pzDefault, pzContinuous, pzLetter, pzLegal, pzA4, pzLetterSmall, pzTabloid, pzLedger, pzStatement,
    pzExecutive, pzA3, pzA4small, pzA5, pzB4, pzB5, pzFolio, pzQuarto, pz10x14, pz11x17, pzNote, pzEnv9,
    pzEnv10, pzEnv11, pzEnv12, pzEnv14, pzEnvDl, pzEnvC5, pzEnvC3, pzEnvC4, pzEnvC6, pzEnvC65, pzEnvB4,
    pzEnvB5, pzEnvB6, pzEnvItaly, pzEnvMonarch, pzEnvPersonal, pzFanfoldUS, pzFanfoldStd, pzFanfoldLgl
};
// clang-format on

// Control-sequence sets of Fast mode, one per printer command language.
// clang-format off
enum TPrinterModel : std::uint8_t {
    Cannon_F60, Cannon_Laser, Epson_FX, Epson_Stylus, HP_Deskjet, HP_Laserjet, HP_Thinkjet, IBM_Color_Jet,
    IBM_PC_Graphics, IBM_Proprinter, NEC_3500, NEC_Pinwriter, Mp20Mi
};
// clang-format on
inline constexpr int PrinterModelCount = 13;

// Where a Fast job stands in a long print queued as several jobs (TQmPrinter::PrintAllPart).
enum class TPrintPart : std::uint8_t {
    Whole,   // the print is this one job (PrintAll)
    First,   // the first job of a print that more jobs continue
    Middle,  // continues the job before, and more jobs continue it
    Last,    // continues the job before and ends the print (PrintAllContinued)
};

// State of a Fast-mode port before a page is sent.
enum class TStatus : std::uint8_t { OnLine, OffLine, PaperOut, TurnedOff, Unknown };

// Report-side enumerations, declared with the engine so hosts need one header.
enum TQmPreviewType : std::uint8_t { pGrid, pYes, pNo, pDefault };
enum TQmPrinterMode : std::uint8_t { rmFast, rmWindows, rmDefault };
enum TQmAlign : std::uint8_t { alLeft, alCenter, alRight };

// How one Fast-mode job ended, as the spooler reports it to the printer that queued it.
struct TPrintJobResult {
    std::string Title;       // the job's title (the printer's Title, plus "Page n" for one page)
    std::string Port;        // the FastPort the job was sent to
    int Pages = 0;           // pages of one copy
    int Copies = 0;          // copies asked for
    int PagesSent = 0;       // pages that went out, over all copies
    int PagesFailed = 0;     // 0 or 1: after a failed page the job stops
    bool Cancelled = false;  // stopped by a cancel request (tray, host, or the printer going away)
    bool Failed = false;     // a page failed (the port could not be opened or written, or the
                             // operator cancelled a printer problem), or the port could not
                             // keep what the job sent when it ended
    std::string Error;       // why it failed, naming the port, the device, file or queue behind
                             // it and the system's reason; empty when nothing failed
    // Whole copies that went out.
    int CopiesSent() const { return Pages > 0 ? PagesSent / Pages : 0; }
    // Every page of every copy went out.
    bool Completed() const { return !Failed && !Cancelled && PagesSent == Pages * (Copies > 0 ? Copies : 0); }
};

// Identifiers of the enumerations as form files write them.
const std::vector<std::string>& PageSizeNames();
const std::vector<std::string>& PrinterModelNames();
const std::vector<std::string>& FontTypeNames();

// The eleven control sequences of a printer model, as texts of decimal byte values
// separated by blanks ("27 69" is ESC E). An empty text sends nothing.
struct TControlSequences {
    // Each named after what it does; Init and then Setup start every page, PageLength is
    // followed by the page's line count.
    std::string Normal, Bold, DoubleWide, Italic, UnderlineOn, UnderlineOff, CompressOn, CompressOff, Setup, Init,
        PageLength;
};
// The row of `model`; a value outside the 13 models gives the Epson FX/LX/LQ row.
const TControlSequences& ModelSequences(TPrinterModel model);
// Display name of a model ("EPSON FX/LX/LQ"), as lists show it and SetModelName accepts it.
const std::string& ModelDisplayName(TPrinterModel model);

QMPRINT_PUBLIC_END
