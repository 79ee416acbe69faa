#pragma once
// Sizes, colour roles and the fixed texts of the dialogs of picked media, by role.
#include "frame/views/themed_label.h"

namespace vorlen::media::gate_style {

// Lines of the dialogs and the warning line of a high fee.
inline constexpr views::TextRole kLineRole = views::TextRole::foreground;
inline constexpr views::TextRole kWarningRole = views::TextRole::destructive;
inline constexpr views::TextSize kLineSize = views::TextSize::body14;
inline constexpr int kLineSpacing = 8;
inline constexpr int kTitleWeight = 600;
inline constexpr int kInfoIconSize = 18;

// The compression choice: its list scrolls within this height; each row has a square thumbnail with
// rounded corners.
inline constexpr int kChoiceListMaxHeight = 460;
inline constexpr int kThumbnailSize = 72;
inline constexpr int kThumbnailRadius = 8;
inline constexpr int kThumbnailPixelScale = 2;
inline constexpr int kRowSpacing = 12;
inline constexpr int kRowPadding = 8;
inline constexpr int kRowTextSpacing = 2;
inline constexpr int kSpinnerSize = 28;
// The list is sized before its rows arrive: a row of four text lines and its padding.
inline constexpr int kChoiceRowHeight = 106;
inline constexpr int kChoiceListMinWidth = 400;
// The long rate table scrolls within the same height.
inline constexpr int kRateTableMaxHeight = 460;

// The fixed text after the monthly quota line of the rate table.
inline constexpr char16_t kQuotaPolicyText[] =
    u"每月制作额度 100.00，只用于制作与上传；AI 建谱费不占用该额度。体验额度与每月 Agent "
    u"额度不能买订阅或名额。超出部分按定价从余额扣除。";

}  // namespace vorlen::media::gate_style
