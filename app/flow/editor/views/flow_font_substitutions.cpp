#include "flow/editor/views/flow_font_substitutions.h"

#include <QFont>
#include <QFontDatabase>

namespace vorlen::flow_editor {

const std::vector<FontSubstitution>& storedFontSubstitutions() {
  static const std::vector<FontSubstitution> substitutions{
      {QStringLiteral("PingFang SC"),
       {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
        QStringLiteral("WenQuanYi Micro Hei")}},
      {QStringLiteral("Songti SC"),
       {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
        QStringLiteral("AR PL UMing CN")}},
      {QStringLiteral("Kaiti SC"), {QStringLiteral("AR PL UKai CN"), QStringLiteral("Noto Serif CJK SC")}},
      {QStringLiteral("STFangsong"), {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")}},
      {QStringLiteral("Menlo"),
       {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"),
        QStringLiteral("Liberation Mono")}}};
  return substitutions;
}

void installStoredFontSubstitutions() {
  static bool installed = false;
  if (installed) return;
  // Later calls return at once, so fonts installed while the program runs are not picked up.
  installed = true;
  const QStringList families = QFontDatabase::families();
  for (const FontSubstitution& substitution : storedFontSubstitutions()) {
    if (families.contains(substitution.stored) || !QFont::substitutes(substitution.stored).isEmpty())
      continue;
    // Without AR PL UKai CN, for example, "Kaiti SC" goes to Noto Serif CJK SC. If no candidate is
    // installed, nothing is entered and Qt's own fallback decides.
    for (const QString& candidate : substitution.candidates) {
      if (!families.contains(candidate)) continue;
      QFont::insertSubstitution(substitution.stored, candidate);
      break;
    }
  }
}

}  // namespace vorlen::flow_editor
