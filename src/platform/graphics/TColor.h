#pragma once

// Colours as the host's components pass them and as pages are drawn with: a signed 32-bit
// value holding red in the low byte, then green, then blue (0x0000FFFF is yellow). Values with
// the top bit set name a colour of the desktop's scheme (window, button face, selection ...)
// rather than a fixed one; a canvas, which has no scheme, should be given fixed colours only.

#include "platform/core/Export.h"

#include <cstdint>

QMPRINT_PUBLIC_BEGIN

class QColor;
class QPalette;

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// Scheme colours.
inline constexpr TColor clWindow = static_cast<TColor>(0x80000005u);
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
inline constexpr TColor clHighlight = static_cast<TColor>(0x8000000Du);
inline constexpr TColor clHighlightText = static_cast<TColor>(0x8000000Eu);
inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);

// The colour to paint with: fixed colours as they are, scheme colours from `palette` (its
// active group). A scheme colour the palette has no role for gives the window colour.
QColor ColorToQColor(TColor color, const QPalette& palette);

QMPRINT_PUBLIC_END
