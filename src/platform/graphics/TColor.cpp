/*
 * Turns a TColor into a Qt colour by unpacking its bytes or asking the palette.
 */
#include "platform/graphics/TColor.h"

#include <QColor>
#include <QPalette>

QColor ColorToQColor(TColor color, const QPalette& palette)
{
    // Scheme colours have the top bit set, so they are negative as signed values.
    if (color >= 0) {
        const auto value = static_cast<std::uint32_t>(color);
        return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
            static_cast<int>((value >> 16) & 0xFF));
    }
    // clWindow has no case below and relies on this starting role.
    QPalette::ColorRole role = QPalette::Base;
    switch (color) {
    case clWindowText: role = QPalette::WindowText; break;
    case clHighlight: role = QPalette::Highlight; break;
    case clHighlightText: role = QPalette::HighlightedText; break;
    case clBtnFace: role = QPalette::Button; break;
    default: break;
    }
    return palette.color(QPalette::Active, role);
}
