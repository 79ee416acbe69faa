/*
 * Carries a report target through a location as text: one function writes it as query parameters,
 * another reads such a query back. Both rely on the same key names and on the wire names of the
 * type. Parsing is all or nothing for the type and the ids, while the path and title are copied
 * without any check and can't make it fail.
 */
#include "social/content_report_target.h"

#include <QRegularExpression>
#include <algorithm>

namespace vorlen::social {

UgcReportTarget generalReportTarget() {
  return {};
}

router::QueryParameters reportTargetQuery(const UgcReportTarget& target) {
  router::QueryParameters query;
  query.append({QStringLiteral("type"), wireNameText(target.type)});
  if (target.intId) query.append({QStringLiteral("intId"), QString::number(*target.intId)});
  if (target.nodeId) query.append({QStringLiteral("nodeId"), target.nodeId->text()});
  // The table points into the target, so it is good only during this call.
  const std::pair<const char*, const std::optional<QString>*> texts[] = {{"path", &target.path},
                                                                         {"title", &target.title}};
  for (const auto& [name, value] : texts) {
    const QString trimmed = value->value_or(QString()).trimmed();
    if (!trimmed.isEmpty()) query.append({QString::fromLatin1(name), trimmed});
  }
  return query;
}

UgcReportTarget parseReportTarget(const router::QueryParameters& query) {
  // The last entry wins when a key occurs twice: "type=node&type=general" reads as general. An
  // absent key gives nullopt, but a present, empty one gives an empty text, which the id checks
  // below refuse.
  const auto value = [&query](const char* name) -> std::optional<QString> {
    std::optional<QString> found;
    for (const auto& [key, text] : query)
      if (key == QLatin1String(name)) found = text;
    return found;
  };
  const QString typeText = value("type").value_or(QString()).trimmed();
  if (typeText.isEmpty()) return generalReportTarget();
  const auto& names = EnumTraits<UgcReportTargetType>::kNames;
  const auto it = std::find(names.begin(), names.end(), typeText.toStdString());
  if (it == names.end()) return generalReportTarget();
  UgcReportTarget target;
  // The position in kNames is taken as the enum value, so the names must stand in the order of the
  // enumerators, counted from 0.
  target.type = UgcReportTargetType(it - names.begin());
  if (const auto intText = value("intId")) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    const qint64 id = intText->toLongLong(&ok);
    // Each test catches what the other lets through: toLongLong accepts " 42" with its blank, the
    // pattern does not; 9223372036854775808 fits the pattern but overflows qint64. This holds for
    // each type, even one that needs no intId.
    if (!decimal.match(*intText).hasMatch() || !ok) return generalReportTarget();
    target.intId = id;
  }
  if (const auto nodeText = value("nodeId")) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    const QString trimmed = nodeText->trimmed();
    if (!uuid.match(trimmed).hasMatch()) return generalReportTarget();
    target.nodeId = Uuid::fromText(trimmed.toLower());
  }
  // Only the id that the type needs is demanded. An extra one is kept, so a node target may also
  // carry an intId.
  switch (target.type) {
    case UgcReportTargetType::spectrumProduct:
    case UgcReportTargetType::spectrum:
    case UgcReportTargetType::learningSpectrum:
      if (!target.intId) return generalReportTarget();
      break;
    case UgcReportTargetType::node:
      if (!target.nodeId) return generalReportTarget();
      break;
    case UgcReportTargetType::general:
      break;
  }
  // A blank path becomes an empty text here, not nullopt; reportTargetQuery leaves both out.
  if (const auto path = value("path")) target.path = path->trimmed();
  if (const auto title = value("title")) target.title = title->trimmed();
  return target;
}

QString reportSubmitLocation(const UgcReportTarget& target) {
  return router::buildLocation(QStringLiteral("/report/submit"), reportTargetQuery(target));
}

}  // namespace vorlen::social
