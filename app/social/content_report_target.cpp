#include "social/content_report_target.h"

namespace vorlen::social {

UgcReportTarget generalReportTarget() {
  return {};
}

router::QueryParameters reportTargetQuery(const UgcReportTarget& target) {
  router::QueryParameters query;
  query.append({QStringLiteral("type"), wireNameText(target.type)});
  if (target.intId) query.append({QStringLiteral("intId"), QString::number(*target.intId)});
  if (target.nodeId) query.append({QStringLiteral("nodeId"), target.nodeId->text()});
  const std::pair<const char*, const std::optional<QString>*> texts[] = {{"path", &target.path},
                                                                         {"title", &target.title}};
  for (const auto& [name, value] : texts) {
    const QString trimmed = value->value_or(QString()).trimmed();
    if (!trimmed.isEmpty()) query.append({QString::fromLatin1(name), trimmed});
  }
  return query;
}

QString reportSubmitLocation(const UgcReportTarget& target) {
  return router::buildLocation(QStringLiteral("/report/submit"), reportTargetQuery(target));
}

}  // namespace vorlen::social
