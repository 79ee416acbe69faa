#pragma once
// Sizes, colours and timing of the error toast and dialog, by role.
#include <QColor>

namespace vorlen::errors::style {

inline constexpr int kToastDurationMs = 5000;
// Between the toast and the window's edge, or an open dialog's panel.
inline constexpr int kToastMargin = 24;
inline constexpr int kToastPadding = 12;
inline constexpr int kToastRadius = 8;
inline constexpr int kToastMaxWidth = 420;
inline const QColor kToastBackground{0x32, 0x32, 0x32, 0xe6};
inline const QColor kToastText{0xff, 0xff, 0xff};

inline const QColor kBarrierColor{0, 0, 0, 0x80};
inline constexpr int kDialogWidth = 320;
inline constexpr int kDialogPadding = 20;
inline constexpr int kDialogTitleFontSize = 17;
inline constexpr int kDialogBodyFontSize = 14;

}  // namespace vorlen::errors::style
