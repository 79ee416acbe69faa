#pragma once
// Sizes and colours of the WeChat QR sign-in dialog, by role. A QR code reads only dark on light, so
// the code keeps its own two colours on every theme; the texts take the theme's palette.
#include <QColor>
#include <QPalette>

namespace vorlen::account::wechat_style {

inline constexpr int kDialogWidth = 340;
inline constexpr int kDialogSpacing = 12;
inline constexpr int kCodeSize = 220;
// Light margin around the code, in modules: scanners need it.
inline constexpr int kQuietZoneModules = 4;
inline constexpr int kTitleFontDelta = 4;

inline const QColor kCodeDark{0x11, 0x11, 0x11};
inline const QColor kCodeLight{0xff, 0xff, 0xff};
inline constexpr QPalette::ColorRole kMutedForeground = QPalette::PlaceholderText;
inline constexpr QPalette::ColorRole kError = QPalette::BrightText;

}  // namespace vorlen::account::wechat_style
