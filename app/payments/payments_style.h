#pragma once
// Sizes, times and the few fixed colours of the payment dialogs and pages, by role; every other colour is
// the theme's.
#include <QColor>
#include <QWidget>

#include "frame/theme/theme_scope.h"

namespace vorlen::payments::style {

// Dialogs.
inline constexpr int kDialogWidth = 440;
inline constexpr int kSectionGap = 12;
inline constexpr int kSmallGap = 6;
inline constexpr int kSpinnerSize = 16;

// Balance warning of the recharge dialog: an orange border and a light orange fill in either look.
inline const QColor kWarningBorder{0xF5, 0x9E, 0x0B};
inline const QColor kWarningFill{0xF5, 0x9E, 0x0B, 0x1F};
inline constexpr int kWarningRadius = 8;
inline constexpr int kWarningPadding = 12;

// Preset amounts.
inline constexpr int kPresetRowHeight = 36;
inline constexpr int kPresetRadius = 8;
inline constexpr int kPresetMarkerMs = 180;
inline constexpr int kInviteHintMs = 200;

// Payment method tile.
inline constexpr int kMethodTileHeight = 48;
inline constexpr int kMethodLogoSize = 24;
inline constexpr int kMethodLogoRadius = 6;
inline constexpr double kMethodSelectedBorder = 1.5;
inline constexpr double kMethodPlainBorder = 1.0;
inline constexpr int kMethodChangeMs = 160;
inline constexpr int kMethodRadius = 8;
// The payment app's brand blue behind its mark.
inline const QColor kAlipayBlue{0x16, 0x77, 0xFF};

// Contract box.
inline constexpr int kContractMaxHeight = 260;
inline constexpr int kContractFontPx = 12;
inline constexpr double kContractLineHeight = 1.4;
inline constexpr int kContractPadding = 10;
// Within this many pixels of its end the contract counts as read.
inline constexpr int kContractReadSlack = 4;

// QR dialog.
inline constexpr int kQrSide = 220;
inline constexpr int kQrCardPadding = 8;
inline constexpr int kQrCardRadius = 16;

// Transaction pages.
inline constexpr int kPagePadding = 16;
inline constexpr int kPageMaxWidth = 720;
inline constexpr int kRowPaddingX = 12;
inline constexpr int kRowPaddingY = 10;
inline constexpr int kCardRadius = 10;
inline constexpr int kCardPadding = 14;
inline constexpr int kSkeletonTitle[] = {88, 14};
inline constexpr int kSkeletonLineA[] = {168, 10};
inline constexpr int kSkeletonLineB[] = {112, 10};
inline constexpr int kSkeletonAmount[] = {52, 14};
inline constexpr int kSkeletonGap = 6;
inline constexpr int kInitialSkeletonRows = 7;
inline constexpr int kExportSkeletonRows = 5;
inline constexpr int kLoadMoreSlack = 80;
inline constexpr int kTransactionPageSize = 20;
inline constexpr int kRowCheckSize = 18;
inline constexpr double kRowCheckRadius = 4;
inline constexpr int kSectionToggleMs = 280;
inline constexpr int kFeeBodyFontPx = 13;
inline constexpr double kFeeBodyLineHeight = 1.45;
inline constexpr int kErrorLines = 6;

// Vouchers sheet.
inline constexpr int kVoucherGap = 12;

// Invite page.
inline constexpr int kInviteWideFrom = 480;
inline constexpr int kInviteCardGap = 8;
inline constexpr int kInviteBlockGap = 16;
inline constexpr int kInviteCodeFontPx = 28;
inline constexpr int kInviteCodeSpacing = 2;
inline constexpr int kBenefitIconBox = 36;
inline constexpr int kBenefitIconSize = 20;
inline constexpr int kInviteHeroHeight = 120;
inline constexpr int kStatBlockHeight = 60;
inline constexpr int kRecordDot = 6;

inline const theme::ThemeColors& colorsOf(const QWidget* widget) {
  return theme::ThemeScope::themeOf(widget).colors;
}

}  // namespace vorlen::payments::style
