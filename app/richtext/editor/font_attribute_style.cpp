/*
 * Turns a `font` attribute value into an ordered list of families to try. The value is split at
 * commas into cleaned names, and the first name found in one of the fixed groups is replaced by
 * that whole group. If no name is in a group, the names stand as written, the first as family and
 * the rest as fallbacks. The group table is built on first use and not changed afterwards.
 */
#include "richtext/editor/font_attribute_style.h"

#include <array>
#include <vector>

namespace vorlen::richtext::editor {

namespace {

struct FontGroup {
  const char* generic;
  const char* mac;
  const char* windows;
  const char* linuxName;
  std::vector<const char*> further;

  // The comparison is exact and case-sensitive: "simsun" does not find the group of "SimSun".
  bool names(const QString& part) const {
    for (const char* name : {generic, mac, windows, linuxName}) {
      if (part == QLatin1String(name)) return true;
    }
    for (const char* name : further) {
      if (part == QLatin1String(name)) return true;
    }
    return false;
  }
};

// Order matters where groups share a name: "serif" is in three of them and yields the Songti SC
// group, which comes first.
const std::array<FontGroup, 5>& fontGroups() {
  static const std::array<FontGroup, 5> groups{{
      {"sans-serif", "PingFang SC", "Microsoft YaHei", "Noto Sans CJK SC", {"Noto Sans SC"}},
      {"serif", "Songti SC", "SimSun", "Noto Serif CJK SC", {"Noto Serif SC"}},
      {"serif", "Kaiti SC", "KaiTi", "serif", {}},
      {"serif", "STFangsong", "FangSong", "serif", {}},
      {"monospace", "Menlo", "Consolas", "monospace", {"Noto Sans Mono CJK SC"}},
  }};
  return groups;
}

QString unquoted(QString part) {
  part = part.trimmed();
  // A lone quote character is shorter than two and stays, instead of counting as both ends of a
  // pair.
  if (part.size() >= 2) {
    const QChar first = part.front();
    if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && part.back() == first)
      part = part.mid(1, part.size() - 2);
  }
  return part;
}

FontAttributeStyle styleOfGroup(const FontGroup& group) {
  FontAttributeStyle style;
  style.family = QString::fromLatin1(group.mac);
  std::vector<const char*> order{group.windows, group.linuxName};
  order.insert(order.end(), group.further.begin(), group.further.end());
  order.push_back(group.generic);
  for (const char* name : order) {
    const QString family = QString::fromLatin1(name);
    // Skips repeats: the Kaiti SC group has "serif" as both Linux and generic name, but lists it
    // once.
    if (family.isEmpty() || family == *style.family || style.fallbacks.contains(family)) continue;
    style.fallbacks.push_back(family);
  }
  return style;
}

}  // namespace

QStringList FontAttributeStyle::families() const {
  if (!family) return {};
  QStringList out{*family};
  out += fallbacks;
  return out;
}

FontAttributeStyle fontAttributeStyle(const QString& fontValue) {
  if (fontValue.isEmpty() || fontValue == QLatin1String("Clear")) return {};
  QStringList parts;
  for (const QString& raw : fontValue.split(QLatin1Char(','))) {
    if (raw.trimmed().isEmpty()) continue;
    const QString part = unquoted(raw);
    if (!part.isEmpty()) parts.push_back(part);
  }
  if (parts.isEmpty()) return {};
  // The names lead and the groups follow, so the earliest known name wins: "Arial, Menlo, serif"
  // gives the Menlo group, and Arial is dropped.
  for (const QString& part : parts) {
    for (const FontGroup& group : fontGroups()) {
      if (group.names(part)) return styleOfGroup(group);
    }
  }
  FontAttributeStyle style;
  style.family = parts.front();
  if (parts.size() >= 2) style.fallbacks = parts.mid(1);
  return style;
}

FontAttributeStyle fontAttributeStyle(const QString& attribute, const Json& value) {
  if (attribute != QLatin1String("font") || !value.is_string()) return {};
  return fontAttributeStyle(toQString(value.get<std::string>()));
}

}  // namespace vorlen::richtext::editor
