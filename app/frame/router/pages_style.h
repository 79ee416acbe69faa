#pragma once
// Sizes and colours of the router's own pages, by role.
#include <QColor>

namespace vorlen::router::style {

inline constexpr int kErrorIconSize = 64;
inline constexpr int kErrorIconStroke = 4;
inline constexpr int kErrorSpacing = 16;
inline constexpr int kErrorMessageFontSize = 18;
inline const QColor kErrorIconColor{0xd3, 0x2f, 0x2f};
// The button back home, as the kit's primary button.
inline constexpr int kHomeButtonHeight = 36;
inline constexpr int kHomeButtonPaddingX = 16;
inline constexpr int kHomeButtonRadius = 6;
inline constexpr int kHomeButtonPressedDarker = 115;

inline constexpr int kPlaceholderTitleFontSize = 18;
inline constexpr int kPlaceholderDetailFontSize = 12;
inline const QColor kPlaceholderDetailColor{0x75, 0x75, 0x75};

}  // namespace vorlen::router::style
