#pragma once
// The look of the `font` attribute: the node editors' font menu names families of one platform
// ("PingFang SC", "Songti SC", ...); each maps to its group of equivalent families so that the text
// takes whichever of them is installed (on Debian the Noto CJK fonts).
#include <QString>
#include <QStringList>
#include <optional>

#include "runtime/json.h"

namespace vorlen::richtext::editor {

struct FontAttributeStyle {
  // None is the empty style: the text inherits its family.
  std::optional<QString> family;
  QStringList fallbacks;

  bool isEmpty() const { return !family; }
  // The family, then its fallbacks: what QFont::setFamilies takes.
  QStringList families() const;
  bool operator==(const FontAttributeStyle&) const = default;
};

// The style of one attribute; every attribute other than `font`, a value that is no text or names no
// family, and "Clear" give the empty style.
FontAttributeStyle fontAttributeStyle(const QString& attribute, const Json& value);
// The style of a `font` value: a comma-separated family list, parts trimmed and unquoted.
FontAttributeStyle fontAttributeStyle(const QString& fontValue);

}  // namespace vorlen::richtext::editor
