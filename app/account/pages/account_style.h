#pragma once
// Sizes and colours of the sign-in pages, by role. The colours are the theme's: the enclosing theme scope
// hands them down through the Qt palette, so each role names the palette entry that carries it and views
// read it when they paint (a theme change repaints them).
#include <QColor>
#include <QPalette>

namespace vorlen::account::style {

inline constexpr int kFormMargin = 24;
inline constexpr int kFormMaxWidth = 360;
inline constexpr int kFormSpacing = 12;
inline constexpr int kBadgeFontPt = 11;
inline constexpr double kBadgeOpacity = 0.45;
inline constexpr int kRememberSpacing = 8;
inline constexpr int kBrandIconSize = 22;
inline constexpr int kFadeMs = 300;
// Password forms: notes a step smaller than body text, the rule list's rows and its animations.
inline constexpr int kHeaderFontDelta = 6;
inline constexpr int kNoteFontDelta = -1;
inline constexpr int kRuleRowSpacing = 4;
inline constexpr int kRuleAnimationMs = 300;
// The chevrons of the saved-phone picker and the password rules' toggle.
inline constexpr int kPickerIconSize = 16;
// The eye at the end of a password field: the line icons' eye and eye-off.
inline constexpr int kEyeIconSize = 18;
inline constexpr int kEyeButtonWidth = 36;
inline constexpr int kEyeHoverRadius = 6;
inline constexpr char32_t kEyeGlyph = 0xE0BA;
inline constexpr char32_t kEyeOffGlyph = 0xE0BB;

// The consent box: a square with a visible outline on light and dark, filled with the primary colour
// and a check in the colour on primary once ticked.
inline constexpr int kCheckBoxSize = 18;
inline constexpr double kCheckBoxRadius = 4;
inline constexpr double kCheckBoxBorderWidth = 1.5;
inline constexpr double kCheckMarkWidth = 2;
inline constexpr int kCheckBoxLabelGap = 6;

// The first-use welcome dialog.
inline constexpr int kManifestoMaxWidth = 600;
inline constexpr int kManifestoMinWidth = 420;
inline constexpr int kManifestoMaxHeight = 540;
inline constexpr int kManifestoPaddingH = 16;
inline constexpr int kManifestoPaddingV = 12;
inline constexpr int kManifestoParagraphGap = 12;
inline constexpr int kManifestoLineHeight = 160;  // per cent

// Text fields: a rounded outline in the theme's border colour (primary while focused) around the
// card colour, so that they show on dark as well.
inline constexpr int kFieldPaddingH = 8;
inline constexpr int kFieldPaddingV = 6;
inline constexpr double kFieldRadius = 6;
inline constexpr double kFieldBorderWidth = 1;

// The agreement dialog's width; its text takes at most 60 per cent of the screen's height.
// The legal texts inside their dialogs: at most this share of the screen high.
inline constexpr double kLegalTextHeightShare = 0.6;
inline constexpr int kLegalTextWidth = 440;
inline constexpr int kLegalTextMinHeight = 240;

// Theme roles and the palette entries that carry them.
inline constexpr QPalette::ColorRole kForeground = QPalette::WindowText;
inline constexpr QPalette::ColorRole kMutedForeground = QPalette::PlaceholderText;
inline constexpr QPalette::ColorRole kPrimary = QPalette::Highlight;
inline constexpr QPalette::ColorRole kOnPrimary = QPalette::HighlightedText;
inline constexpr QPalette::ColorRole kLink = QPalette::Link;
// The theme's destructive colour: failures shown in place.
inline constexpr QPalette::ColorRole kError = QPalette::BrightText;
inline constexpr QPalette::ColorRole kFieldBackground = QPalette::Base;
inline constexpr QPalette::ColorRole kFieldBorder = QPalette::Mid;
// The box outline: the muted text colour, which keeps its contrast on both backgrounds (the border
// colour is too faint on dark).
inline constexpr QPalette::ColorRole kCheckBoxOutline = QPalette::PlaceholderText;

}  // namespace vorlen::account::style
