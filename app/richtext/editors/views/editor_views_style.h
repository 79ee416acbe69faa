#pragma once
// Sizes of the small editor controls, the inline and read-only rich text, the node reference button, the
// hover tint, the image size dialog, the full-page image and the import preview panel, by role. Colours
// come from the theme where they paint.

// The small editor controls, the inline and read-only rich text and the hover tint.
namespace vorlen::editor_views::style {

// Toolbar icon button.
inline constexpr int kToolbarButtonSize = 32;
inline constexpr int kToolbarIconSize = 18;
inline constexpr int kToolbarButtonRadius = 6;
inline constexpr int kTooltipGap = 4;
inline constexpr int kTooltipPaddingX = 8;
inline constexpr int kTooltipPaddingY = 4;
inline constexpr int kTooltipRadius = 4;
inline constexpr int kLongPressMs = 500;

// Inline rich text.
inline constexpr char kEllipsis[] = "…";
inline constexpr char kFormulaError[] = "公式渲染错误";
inline constexpr char kOtherEmbed[] = "[embed]";
inline constexpr double kFormulaGap = 1;

// Node reference button: the kind marker, the gap after it, the secondary button's padding.
inline constexpr int kNodeMarkerSize = 10;
inline constexpr int kNodeMarkerGap = 4;
inline constexpr int kNodeButtonPaddingX = 10;
inline constexpr int kNodeButtonPaddingY = 4;

// Read-only rich text: the editors' text size.
inline constexpr int kReadonlyTextSize = 16;

// Hover tint: the secondary colour at this opacity, its corners and its ease-out fade.
inline constexpr double kHoverTintOpacity = 0.22;
inline constexpr int kHoverRadius = 14;
inline constexpr int kHoverFadeMs = 140;

}  // namespace vorlen::editor_views::style

// The image size dialog, the full-page image and the import preview panel.
namespace vorlen::richtext::editors::style {

// Image size dialog.
inline constexpr double kImageSizeMinimum = 60;
inline constexpr int kSizeRowLabelGap = 8;
inline constexpr int kSizeValueBoxWidth = 56;
inline constexpr int kSizeResetGap = 8;
inline constexpr int kSizeRowSpacing = 12;
inline constexpr int kSizeDialogBodyMinWidth = 360;
// Sliders.
inline constexpr int kSliderHeight = 32;
inline constexpr double kSliderTrackHeight = 4;
inline constexpr double kSliderThumbRadius = 8;
inline constexpr double kSliderThumbBorder = 2;
inline constexpr double kSliderFocusWidth = 4;
inline constexpr double kSliderFocusOpacity = 0.35;
inline constexpr double kSliderInactiveOpacity = 0.24;
inline constexpr double kSliderDisabledOpacity = 0.4;
// Steps of the sliders: fine enough that a drag reads as continuous at any screen width.
inline constexpr int kSizeSliderSteps = 10000;

// Full-page image.
inline constexpr int kImageLoadingBox = 80;
inline constexpr int kImageFailureTextSize = 14;
inline constexpr int kImageFailureMargin = 24;
inline constexpr double kZoomMaxFactor = 8;
inline constexpr double kZoomWheelStep = 1.25;

// Import preview panel.
inline constexpr int kPreviewBulletGap = 6;
inline constexpr int kPreviewBlockGap = 12;
inline constexpr int kPreviewSectionGap = 8;
inline constexpr int kPreviewHintGap = 4;
inline constexpr int kPreviewNoteSize = 13;
inline constexpr int kPreviewHeadingWeight = 600;
inline constexpr int kPreviewEmphasisWeight = 500;
inline constexpr int kPreviewMaxHeight = 480;
inline constexpr int kPreviewMinWidth = 400;

}  // namespace vorlen::richtext::editors::style
