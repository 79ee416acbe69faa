#pragma once
// Chinese-capable font fallbacks: per platform a font family and a fallback list, merged into each
// text style so that CJK text never falls back to a font without the glyphs.
#include <QString>
#include <QStringList>
#include <optional>

namespace vorlen::theme {

enum class FontPlatform { macOS, iOS, windows, android, fuchsia, linuxDesktop, other };

// linuxDesktop: "linux" is a predefined macro of the compiler.
struct PlatformFontFallback {
  std::optional<QString> family;
  QStringList fallback;
};

PlatformFontFallback platformFontFallback(FontPlatform platform);
// "sans-serif", "serif" and "monospace", after trimming and ignoring letter case.
bool isGenericFontFamily(const QString& name);

struct TextStyle {
  int pixelSize = 14;
  int weight = 400;
  std::optional<QString> family;
  QStringList fallback;   // empty: none
  double lineHeight = 0;  // a multiple of the size; 0 keeps the font's own

  bool operator==(const TextStyle&) const = default;
};

// The style with the platform row applied: the row's family replaces the style's when the row has
// one; the fallbacks are the style's own specific ones, the row's specific ones, then the style's
// generic ones and the row's generic ones, trimmed, without empties and later duplicates.
TextStyle applyFontFallback(const TextStyle& style, const PlatformFontFallback& row);

}  // namespace vorlen::theme
