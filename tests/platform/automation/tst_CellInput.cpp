/*
 * Checks how text sent to a cell is sorted into numbers and plain text, and how bytes that cannot
 * stay in a cell text are replaced. Each test walks a table of cases and names the current one in
 * a trace, so a failure shows which input broke.
 */
#include "platform/automation/CellInput_p.h"
#include "platform/text/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(CellInput, NumbersOfAnyLengthAreReadAndNothingElse)
{
    struct TCase {
        const char* name;
        std::string text;
        TCellKind kind;
        double number;  // for numbers
    };
    const std::string digits127(127, '1');
    // 1e300 as a program writes it with "%0.2f": 301 digits and the decimals.
    const std::string fixed1e300 = "1" + std::string(300, '0') + ".00";
    // The whole text decides the kind: 1e400 is beyond the range of a double and stays text, and
    // so do 500 digits followed by one letter. The zeros that pad the long exponent add nothing,
    // so that case is 5e1, or 50.
    const TCase cases[] = {
        {"127 digits and an exponent", digits127 + "e-5", TCellKind::Number, std::stod(digits127 + "e-5")},
        {"127 digits, a sign and an exponent", "-" + digits127 + "E+2", TCellKind::Number,
            -std::stod(digits127 + "e2")},
        {"1e300 in fixed notation", fixed1e300, TCellKind::Number, 1e300},
        {"a long fraction", "0." + std::string(400, '3'), TCellKind::Number, 1.0 / 3},
        {"a long exponent", "5e" + std::string(200, '0') + "1", TCellKind::Number, 50},
        {"beyond the largest number", "1e400", TCellKind::Text, 0},
        {"a long text of digits with a letter at the end", std::string(500, '9') + "x", TCellKind::Text, 0},
        {"an exponent without digits", digits127 + "e-", TCellKind::Text, 0},
        {"a plus sign", "+12.5", TCellKind::Number, 12.5},
        {"two signs", "+-12", TCellKind::Text, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TCellInput input = ReadCellInput(c.text, TFormatSettings::Invariant());
        EXPECT_EQ(input.Kind, c.kind);
        if (c.kind == TCellKind::Number) {
            EXPECT_DOUBLE_EQ(input.Number, c.number);
        } else {
            EXPECT_EQ(input.Text, c.text);
        }
    }
    // The locale's decimal comma in a long number.
    const TCellInput comma = ReadCellInput(std::string(200, '0') + "1,5", SpanishSettings());
    EXPECT_EQ(comma.Kind, TCellKind::Number);
    EXPECT_DOUBLE_EQ(comma.Number, 1.5);
}

TEST(CellInput, TextsAreRepairedOneCharacterForEachFaultyByte)
{
    const std::string fffd = "\xEF\xBF\xBD";
    struct TCase {
        const char* name;
        std::string text;
        std::string repaired;
    };
    // EF BF BE is one well-formed sequence and gives one U+FFFD, while malformed bytes give one
    // each: ED A0 80 becomes three, the cut E2 82 two. The NUL case passes its length, 12, because
    // a plain literal would end at the NUL.
    const TCase cases[] = {
        {"clean", "Año 2026 \xF0\x9F\x98\x80 \x01\t", "Año 2026 \xF0\x9F\x98\x80 \x01\t"},
        {"a Latin-1 byte", "A\xF1o", "A" + fffd + "o"},
        {"a NUL", std::string("before\0after", 12), "before" + fffd + "after"},
        {"U+FFFE and U+FFFF", "a\xEF\xBF\xBE b\xEF\xBF\xBF", "a" + fffd + " b" + fffd},
        {"a surrogate, three bytes", "x\xED\xA0\x80y", "x" + fffd + fffd + fffd + "y"},
        {"a cut sequence at the end", "end\xE2\x82", "end" + fffd + fffd},
        {"an overlong slash", "\xC0\xAF", fffd + fffd},
        {"U+FFFD itself", fffd, fffd},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The repair works in place on this copy and returns whether it changed anything, so a
        // text that already holds U+FFFD must report false.
        std::string text = c.text;
        EXPECT_EQ(RepairCellText(text), c.text != c.repaired);
        EXPECT_EQ(text, c.repaired);
    }
}
