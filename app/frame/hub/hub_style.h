#pragma once
// Sizes and colours of the home hub's navigation bar and notices, by role.
#include <QColor>

namespace vorlen::hub::style {

inline constexpr int kUnreadDotSize = 8;
inline constexpr int kUnreadDotOutset = 4;
inline constexpr int kNavBarHeight = 56;
inline constexpr int kNoticeDurationMs = 5000;
inline constexpr int kNoticeWidth = 320;
inline constexpr int kNoticeMargin = 16;
inline constexpr int kNoticeActionPixelSize = 14;
inline const QColor kDestructive{0xe5, 0x48, 0x4d};
inline const QColor kNoticeBackground{0xff, 0xff, 0xff};
inline const QColor kNoticeBorder{0xe4, 0xe4, 0xe7};
inline const QColor kNoticeAction{0x25, 0x63, 0xeb};
inline const QColor kNavSelected{0x25, 0x63, 0xeb};

}  // namespace vorlen::hub::style
