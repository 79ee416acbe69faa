#pragma once
// Sizes of the shared views, dialogs and sheets, by role. Colours come from the theme
// (frame/theme/app_theme.h) by role; only the few fixed ones are here.
#include <QColor>

namespace vorlen::views::style {

// Dialogs and sheets.
inline const QColor kBarrierColor{0, 0, 0, 0x80};
// An empty state in the middle of a tab: at most this wide.
inline constexpr int kEmptyStateMaxWidth = 420;
inline constexpr int kDialogMaxWidth = 512;
inline constexpr int kDialogMinWidth = 280;
inline constexpr int kDialogPadding = 24;
inline constexpr int kDialogSpacing = 16;
inline constexpr int kDialogWindowMargin = 16;
inline constexpr int kSheetCornerRadius = 16;
inline constexpr int kButtonHeight = 36;
inline constexpr int kButtonPaddingX = 16;
inline constexpr int kButtonSpacing = 8;
inline constexpr int kDialogActionIconSize = 16;

// Empty state and alert panel.
inline constexpr int kEmptyIconSize = 32;
inline constexpr int kEmptyActionSpacing = 12;
inline constexpr int kEmptyCompactDescriptionGap = 4;
inline constexpr int kEmptyCompactActionGap = 8;
inline constexpr int kAlertPadding = 16;
inline constexpr int kAlertIconGap = 12;

// Skeletons.
inline constexpr int kSkeletonRadius = 4;
inline constexpr int kSkeletonRowIcon = 20;
inline constexpr int kSkeletonRowGap = 12;
inline constexpr int kSkeletonRowLineHeight = 14;
inline constexpr int kSkeletonRowTailWidth = 56;
inline constexpr int kSkeletonRowTailHeight = 12;
inline constexpr int kSkeletonRowSpacing = 12;
inline constexpr int kRichBodyTitleWidth = 96;
inline constexpr int kRichBodyTitleHeight = 14;
inline constexpr int kRichBodyGap = 12;
inline constexpr int kRichBodyHeight = 140;
inline constexpr int kRichBodyRadius = 6;
inline constexpr int kCardSkeletonRadius = 8;
inline constexpr int kCardSkeletonGap = 8;
inline constexpr int kCardSkeletonTitleHeight = 14;
inline constexpr double kCardSkeletonTitleShare = 0.7;
inline constexpr int kGridSkeletonCount = 4;
// The one-word name of the rich-text editor in the keys of its placeholders.
inline constexpr char kRichTextEditorName[] = "richtext";

// Card grid.
inline constexpr int kGridColumns = 2;
inline constexpr int kGridColumnGap = 8;
inline constexpr int kGridItemGap = 8;

// Avatar and icons.
inline constexpr double kAvatarIconShare = 0.55;
inline constexpr int kHeaderIconSize = 20;
inline constexpr int kIconButtonSize = 36;

// Page header.
inline constexpr int kHeaderHeight = 48;
inline constexpr int kHeaderPaddingX = 8;

// Video page.
inline constexpr int kVideoMargin = 32;
inline constexpr int kVideoMaxWidth = 960;

// Landscape gate.
inline constexpr double kGateOpacity = 0.96;
inline constexpr int kGateCardMaxWidth = 360;
inline constexpr int kGateCardRadius = 18;
inline constexpr int kGateCardPadding = 24;
inline constexpr int kGateSpacing = 12;
inline constexpr int kGateIconSize = 44;

// Decorations.
inline constexpr double kDecorationRadius = 10;

// Theme option views.
inline constexpr int kSwatchBox = 24;
inline constexpr int kSwatchDot = 10;
inline constexpr int kCheckIconSize = 18;

// Snack bars.
inline constexpr int kSnackBarDurationMs = 4000;
inline constexpr int kSnackBarMargin = 16;
inline constexpr int kSnackBarPaddingX = 16;
inline constexpr int kSnackBarPaddingY = 14;
inline constexpr int kSnackBarRadius = 8;
inline constexpr int kSnackBarMaxWidth = 560;

// Form fields.
inline constexpr int kFieldHeight = 36;
inline constexpr int kFieldPaddingX = 10;
inline constexpr int kFieldPaddingY = 6;
inline constexpr int kFieldRadius = 6;
inline constexpr double kFieldBorderWidth = 1;
inline constexpr int kLabelGap = 6;

}  // namespace vorlen::views::style
