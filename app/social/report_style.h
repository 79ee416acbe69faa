#pragma once
// Sizes of the content report views.

namespace vorlen::social::style {

inline constexpr int kReportIconSize = 20;

}  // namespace vorlen::social::style
