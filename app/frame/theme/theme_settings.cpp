/*
 * Turns the palette and mode choices into text and back. The parsers compare stored text with the
 * names memberName returns, so writing and reading share one set of strings. Labels and
 * descriptions are for display only and are not read back here.
 */
#include "frame/theme/theme_settings.h"

namespace vorlen::theme {

// Settings already saved depend on these strings: after renaming one, themePaletteName no longer
// recognises the old text and yields none.
QString memberName(AppThemePalette palette) {
  switch (palette) {
    case AppThemePalette::rose:
      return QStringLiteral("rose");
    case AppThemePalette::orange:
      return QStringLiteral("orange");
    case AppThemePalette::green:
      return QStringLiteral("green");
    case AppThemePalette::blue:
      return QStringLiteral("blue");
    case AppThemePalette::yellow:
      return QStringLiteral("yellow");
    case AppThemePalette::violet:
      return QStringLiteral("violet");
  }
  // Reached only by a value that is no member, such as a cast integer; the result is a null
  // string.
  return {};
}

QString memberName(AppThemeModeOption mode) {
  switch (mode) {
    case AppThemeModeOption::dark:
      return QStringLiteral("dark");
    case AppThemeModeOption::light:
      return QStringLiteral("light");
    case AppThemeModeOption::system:
      return QStringLiteral("system");
  }
  return {};
}

// The prefixed form is not accepted by themePaletteName, which matches the bare member name.
QString textForm(AppThemePalette palette) {
  return QStringLiteral("AppThemePalette.") + memberName(palette);
}

QString textForm(AppThemeModeOption mode) {
  return QStringLiteral("AppThemeModeOption.") + memberName(mode);
}

QString label(AppThemePalette palette) {
  switch (palette) {
    case AppThemePalette::rose:
      return QStringLiteral("Rose");
    case AppThemePalette::orange:
      return QStringLiteral("Orange");
    case AppThemePalette::green:
      return QStringLiteral("Green");
    case AppThemePalette::blue:
      return QStringLiteral("Blue");
    case AppThemePalette::yellow:
      return QStringLiteral("Yellow");
    case AppThemePalette::violet:
      return QStringLiteral("Violet");
  }
  return {};
}

QString description(AppThemePalette palette) {
  switch (palette) {
    case AppThemePalette::rose:
      return QStringLiteral("柔和玫红，视觉活跃");
    case AppThemePalette::orange:
      return QStringLiteral("暖橙色调，亲和明快");
    case AppThemePalette::green:
      return QStringLiteral("自然绿，轻盈清晰");
    case AppThemePalette::blue:
      return QStringLiteral("标准蓝，信息感强");
    case AppThemePalette::yellow:
      return QStringLiteral("亮黄点缀，活力突出");
    case AppThemePalette::violet:
      return QStringLiteral("紫色基调，辨识度高");
  }
  return {};
}

QString label(AppThemeModeOption mode) {
  switch (mode) {
    case AppThemeModeOption::dark:
      return QStringLiteral("深色");
    case AppThemeModeOption::light:
      return QStringLiteral("浅色");
    case AppThemeModeOption::system:
      return QStringLiteral("跟随系统");
  }
  return {};
}

QString description(AppThemeModeOption mode) {
  switch (mode) {
    case AppThemeModeOption::dark:
      return QStringLiteral("始终使用深色样式");
    case AppThemeModeOption::light:
      return QStringLiteral("始终使用浅色样式");
    case AppThemeModeOption::system:
      return QStringLiteral("根据设备当前亮度自动切换");
  }
  return {};
}

// themePaletteName gives blue both for "blue" and for "red", so the controller needs this separate
// test to know whether the stored text must be rewritten.
bool isLegacyPaletteName(const QString& text) {
  return text == QLatin1String("zinc") || text == QLatin1String("slate") || text == QLatin1String("red");
}

std::optional<AppThemePalette> themePaletteName(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  // These names have no member, so the loop below would not find them.
  if (isLegacyPaletteName(text)) return AppThemePalette::blue;
  // Only palettes listed in kAllPalettes can be found: a new member needs an entry there as well
  // as a case in memberName. "green" matches, "Green" yields none.
  for (AppThemePalette palette : kAllPalettes) {
    if (memberName(palette) == text) return palette;
  }
  return std::nullopt;
}

std::optional<AppThemeModeOption> themeModeName(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  // As with palettes, a mode absent from kAllModes could be written but would read back as none.
  for (AppThemeModeOption mode : kAllModes) {
    if (memberName(mode) == text) return mode;
  }
  return std::nullopt;
}

}  // namespace vorlen::theme
