#pragma once
// Sizes and colours of the update page and the update banner, by role.
#include <QColor>

namespace vorlen::version_gate::style {

inline constexpr int kPageMaxWidth = 420;
inline constexpr int kPagePadding = 24;
inline constexpr int kTitleToMessage = 12;
inline constexpr int kMessageToVersion = 8;
inline constexpr int kToButton = 24;
inline constexpr int kButtonToError = 12;
inline constexpr int kTitlePointSize = 20;
inline constexpr int kBannerPaddingH = 16;
inline constexpr int kBannerPaddingV = 12;
inline constexpr int kBannerButtonGap = 8;
inline const QColor kErrorText{0xd3, 0x2f, 0x2f};
inline const QColor kBannerBackground{0xe3, 0xec, 0xff};

}  // namespace vorlen::version_gate::style
