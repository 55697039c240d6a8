// The paper text and the line count the printer panel derives from a sheet's size.
#include "preview/PaperSizeText_p.h"

#include <gtest/gtest.h>

using namespace qmprint::detail;

TEST(PaperSizeText, TableOfSheets)
{
    TFormatSettings comma = TFormatSettings::Invariant();
    comma.DecimalSeparator = ",";
    const TFormatSettings dot = TFormatSettings::Invariant();
    struct Case {
        const char* name;
        double w, h;
        const TFormatSettings& settings;
        const char* text;
    } const cases[] = {
        {"legal", 8.5, 14, dot, "Legal (8,5\" x 14\")"},
        {"letter landscape", 11, 8.5, dot, "Letter (8,5\" x 11\")"},
        {"executive", 7.25, 10.5, dot, "Executive (7,25\" x 10,5\")"},
        {"europe envelope", 4.331, 8.66, dot, "Europe envelope (4,33\" x 8,66\")"},
        {"A4 at 600 dpi", 4961 / 600.0, 7016 / 600.0, dot, "A4 (8,27\" x 11,68\")"},
        {"A4 landscape", 7016 / 600.0, 4961 / 600.0, dot, "A4 (8,27\" x 11,68\")"},
        {"A4 short", 8.27, 11.67, dot, "A4 (8,27\" x 11,68\")"},
        {"american envelope", 1238 / 300.0, 9.5, dot, "American envelope (4,13\" x 9,5\")"},
        {"A5 comma locale", 5.83, 8.27, comma, "Otro (5,83\" x 8,27\")"},
        {"A5 dot locale", 5.83, 8.27, dot, "Otro (5.83\" x 8.27\")"},
        {"almost letter", 8.5, 11.01, dot, "Otro (8.50\" x 11.01\")"},
        {"label", 0.5, 2, dot, "Otro (.50\" x 2.00\")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaperSizeText(c.w, c.h, c.settings), c.text) << c.name;
}

TEST(PageLength, RuleComparesWithoutMarginsAndStoresWithThem)
{
    // Letter: 66 sixths of an inch, 62 usable lines.
    EXPECT_EQ(LinesPerPageFor(11, 0, 0), 62);
    EXPECT_EQ(LinesPerPageFor(11, 24, 13), 59);
    EXPECT_EQ(PageLengthChange(11, 62, 0, 0), std::nullopt);
    EXPECT_EQ(PageLengthChange(14, 62, 0, 0), 80);
    // With margins the stored count never equals the bare one, so the rule applies again.
    EXPECT_EQ(PageLengthChange(11, 59, 24, 13), 59);
    // A byte, as the printer keeps it.
    EXPECT_EQ(LinesPerPageFor(0.1, 0, 0), 252);
}
