#pragma once
// Sizes and colours of the bind page and its conflict dialog, by role; the colours are the theme's
// palette entries named in account_style.h.
#include "account/pages/account_style.h"

namespace vorlen::account::bind_style {

inline constexpr int kHeaderFontDelta = style::kHeaderFontDelta;
inline constexpr int kFieldLabelSpacing = 4;
inline constexpr int kButtonRowSpacing = style::kFormSpacing;
inline constexpr int kConflictDialogWidth = 420;
inline constexpr int kConflictDialogSpacing = style::kFormSpacing;

inline constexpr QPalette::ColorRole kHeader = style::kForeground;
inline constexpr QPalette::ColorRole kLabel = style::kForeground;
inline constexpr QPalette::ColorRole kConflictText = style::kForeground;

}  // namespace vorlen::account::bind_style
