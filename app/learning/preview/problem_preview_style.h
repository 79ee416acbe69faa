/*
 * Holds compile-time constants only: each is inline constexpr, so sources that include the header
 * share one definition, and a changed value reaches them when they are rebuilt.
 */
#pragma once
// Sizes and texts of the read-only question preview.
namespace vorlen::learning::preview_style {

inline constexpr int kTextSize = 15;
inline constexpr int kGap = 8;
inline constexpr int kCardGap = 12;
inline constexpr int kSkeletonHeight = 120;
inline constexpr double kCardRadius = 10;
inline constexpr int kCardPadding = 12;
inline constexpr char kContentCardTitle[] = "题目内容";
inline constexpr char kFlowCardTitle[] = "Vorlen";
inline constexpr char kAnswerCaption[] = "最终答案";
inline constexpr char kFlowIdMissing[] = "解析数据缺失或标识不完整";

}  // namespace vorlen::learning::preview_style
