// Colour values as components pass them: red in the low byte, and the scheme colours taken
// from a palette.
#include "platform/graphics/TColor.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPalette>

#include <utility>

namespace {

TEST(Color, FixedColoursHoldRedInTheLowByte)
{
    const QPalette palette;
    const std::pair<TColor, QColor> cases[] = {
        {clYellow, QColor(255, 255, 0)},
        {clRed, QColor(255, 0, 0)},
        {clBlue, QColor(0, 0, 255)},
        {clNavy, QColor(0, 0, 128)},
        {clAqua, QColor(0, 255, 255)},
        {0x00336699, QColor(0x99, 0x66, 0x33)},
    };
    for (const auto& [color, expected] : cases)
        EXPECT_EQ(ColorToQColor(color, palette), expected) << std::hex << color;
    // The value the reports write for yellow totals.
    EXPECT_EQ(clYellow, 0x0000FFFF);
}

TEST(Color, SchemeColoursComeFromThePalette)
{
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Button, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(7, 8, 9));
    EXPECT_LT(clHighlight, 0) << "scheme colours are the negative values";
    EXPECT_EQ(ColorToQColor(clHighlight, palette), QColor(1, 2, 3));
    EXPECT_EQ(ColorToQColor(clBtnFace, palette), QColor(4, 5, 6));
    EXPECT_EQ(ColorToQColor(clWindow, palette), QColor(7, 8, 9));
}

}  // namespace
