/*
 * Builds and reads the colon-joined keys that name rich-text fields, and takes a clue id out of an
 * issue's dotted path. Builders and readers share one layout of prefix, segment id and field name,
 * so a changed separator or prefix has to change on both sides.
 */
#include "field_keys.h"

#include <QStringList>

namespace vorlen::flow_editor {

QString stepFieldNameText(StepFieldName name) {
  switch (name) {
    case StepFieldName::narrative:
      return QStringLiteral("narrative");
    case StepFieldName::derivation:
      return QStringLiteral("derivation");
    case StepFieldName::output:
      return QStringLiteral("output");
  }
  return {};
}

QString segmentFieldKey(const Uuid& segmentId, StepFieldName name) {
  return QStringLiteral("segment:") + segmentId.text() + u':' + stepFieldNameText(name);
}

QString stemExplanationKey(const Uuid& segmentId) {
  return QStringLiteral("stem:") + segmentId.text() + QStringLiteral(":explanation");
}

bool isStepFieldKey(const QString& key) {
  return key.startsWith(QLatin1String("segment:")) || key.startsWith(QLatin1String("stem:"));
}

bool isStemExplanationKey(const QString& key) {
  // Splitting keeps empty parts, so "stem::explanation" also gives three parts and only the test
  // of the middle one turns it down.
  const QStringList parts = key.split(u':');
  return parts.size() == 3 && parts[0] == QLatin1String("stem") && parts[2] == QLatin1String("explanation") &&
         !parts[1].isEmpty();
}

std::optional<Uuid> segmentIdFromFieldKey(const QString& key) {
  if (!isStepFieldKey(key)) return std::nullopt;
  const QStringList parts = key.split(u':');
  if (parts.size() < 2) return std::nullopt;
  return Uuid::parse(parts[1]);
}

std::optional<Uuid> propositionIdFromIssuePath(const std::optional<QString>& path) {
  if (!path) return std::nullopt;
  const QString trimmed = path->trimmed();
  const QLatin1String prefix("propositionLedger.");
  if (!trimmed.startsWith(prefix)) return std::nullopt;
  // For "propositionLedger.X.text" this takes "X"; whether X is an id is left to the parse below.
  const QString id = trimmed.mid(prefix.size()).section(u'.', 0, 0);
  if (id.isEmpty()) return std::nullopt;
  return Uuid::parse(id);
}

}  // namespace vorlen::flow_editor
