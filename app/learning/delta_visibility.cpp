/*
 * Scans the drawn form of a stored answer and stops at its first formula or non-blank text, so
 * empty and blank documents come out as showing nothing.
 */
#include "learning/delta_visibility.h"

#include "math_embed.h"
#include "normalisation.h"

namespace vorlen::learning {

Json inlineDeltaOps(const std::optional<QString>& text) {
  return richtext::readonlyDocumentOps(text);
}

bool deltaJsonHasVisibleContent(const std::optional<QString>& text) {
  for (const Json& op : inlineDeltaOps(text)) {
    const auto insert = op.find("insert");
    if (insert == op.end()) continue;
    if (!insert->is_string()) {
      // An embed that yields no formula data does not count.
      if (richtext::mathEmbedDataOf(*insert)) return true;
      continue;
    }
    QString value = QString::fromStdString(insert->get<std::string>());
    value.remove(u'\n');
    if (!value.trimmed().isEmpty()) return true;
  }
  return false;
}

}  // namespace vorlen::learning
