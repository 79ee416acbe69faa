#pragma once
// Sizes, keys and texts of the spectrum description form, by role; colours come from the theme.
namespace vorlen::richtext::description_style {

inline constexpr int kGap = 8;
inline constexpr int kEditorMinHeight = 180;
inline constexpr int kEditorTextSize = 15;

inline constexpr char kDescriptionLabel[] = "题谱描述";
inline constexpr char kToolbarKey[] = "spectrum_basic_info_description_toolbar";
inline constexpr char kSymbolLabel[] = "符号";
inline constexpr char kSymbolTooltip[] = "插入符号";

// The basic-information editor's texts, and the errata editor's with its keys and notice.
inline constexpr char kBasicTitleLabel[] = "题谱名称";
inline constexpr char kBasicTitleHint[] = "请输入题谱名称";
inline constexpr char kBasicDescriptionHint[] = "为题谱添加介绍，介绍将展示在题谱详情界面供用户查看。";
inline constexpr char kErrataTitleLabel[] = "题谱标题";
inline constexpr char kErrataTitleHint[] = "请输入题谱标题";
inline constexpr char kErrataDescriptionHint[] = "修改题谱描述";
inline constexpr char kErrataTitleKey[] = "published_metadata_errata_title_field";
inline constexpr char kErrataDescriptionKey[] = "published_metadata_errata_description_editor";
inline constexpr char kErrataNotice[] =
    "将对已发布题谱发起一次元信息勘误发布，标题、描述和封面会经过内容审核。";

}  // namespace vorlen::richtext::description_style
