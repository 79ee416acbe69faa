/*
 * Supplies a font row for each platform and merges it into a text style. The names are gathered in
 * four passes, then empty and repeated ones are dropped.
 */
#include "frame/theme/font_fallback.h"

namespace vorlen::theme {

PlatformFontFallback platformFontFallback(FontPlatform platform) {
  switch (platform) {
    case FontPlatform::macOS:
    case FontPlatform::iOS:
      return {std::nullopt,
              {"PingFang SC", "Microsoft YaHei", "Noto Sans CJK SC", "Noto Sans SC", "sans-serif"}};
    case FontPlatform::windows:
      return {QStringLiteral("Noto Sans SC"),
              {"Microsoft YaHei", "PingFang SC", "Noto Sans CJK SC", "sans-serif"}};
    case FontPlatform::android:
    case FontPlatform::fuchsia:
    case FontPlatform::linuxDesktop:
      return {std::nullopt,
              {"Noto Sans CJK SC", "Noto Sans SC", "PingFang SC", "Microsoft YaHei", "sans-serif"}};
    case FontPlatform::other:
      break;
  }
  // With this empty row a style keeps its family, and only its own fallbacks are put in order.
  return {};
}

bool isGenericFontFamily(const QString& name) {
  const QString trimmed = name.trimmed();
  for (const char* generic : {"sans-serif", "serif", "monospace"}) {
    if (trimmed.compare(QLatin1String(generic), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

TextStyle applyFontFallback(const TextStyle& style, const PlatformFontFallback& row) {
  TextStyle result = style;
  if (row.family) result.family = row.family;
  QStringList ordered;
  auto take = [&](const QStringList& names, bool generic) {
    for (const QString& name : names) {
      if (isGenericFontFamily(name) == generic) ordered.append(name.trimmed());
    }
  };
  // Generic names go last because they match some font nearly everywhere and would hide the names
  // after them. Menlo, monospace merged with PingFang SC, sans-serif gives Menlo, PingFang SC,
  // monospace, sans-serif.
  take(style.fallback, false);
  take(row.fallback, false);
  take(style.fallback, true);
  take(row.fallback, true);
  result.fallback.clear();
  for (const QString& name : ordered) {
    // The earlier place and spelling win: Menlo followed by menlo leaves Menlo.
    if (name.isEmpty() || result.fallback.contains(name, Qt::CaseInsensitive)) continue;
    result.fallback.append(name);
  }
  return result;
}

}  // namespace vorlen::theme
