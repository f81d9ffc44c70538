#pragma once

#include <QColor>
#include <QFont>

// The suite's look. The skins fix many colours, so the rest must not follow the desktop's theme either.
namespace platform::theme {

inline constexpr QColor kBackground(236, 243, 246);
inline constexpr QColor kFrame(190, 214, 224);
inline constexpr QColor kSelection(210, 234, 246);
inline constexpr QColor kAccent(21, 131, 168);
inline constexpr QColor kOutline(21, 101, 138);
inline constexpr QColor kDeep(18, 57, 77);

// Between the edges of a list's cell and its text.
inline constexpr int kCellMargin = 5;

// Tahoma, else the system's sans font.
QFont DialogFont();

void Apply();

} // namespace platform::theme
