#pragma once
// What a content report points at, and its text form in the location "/report/submit".
#include <QString>
#include <optional>

#include "frame/router/location.h"
#include "records.h"

namespace vorlen::social {

struct UgcReportTarget {
  UgcReportTargetType type = UgcReportTargetType::general;
  // The product, spectrum or learning spectrum reported.
  std::optional<qint64> intId;
  // The node reported.
  std::optional<Uuid> nodeId;
  // The place in the app the report was made from.
  std::optional<QString> path;
  // The target's title as the reader saw it.
  std::optional<QString> title;

  bool operator==(const UgcReportTarget&) const = default;
};

// Type general and nothing else.
UgcReportTarget generalReportTarget();

// "type", then "intId" and "nodeId" when set, "path" and "title" trimmed when not empty, in this order.
router::QueryParameters reportTargetQuery(const UgcReportTarget& target);

// The target of a "/report/submit" query: the general target for any query that does not name a complete
// target (no or an unknown type, an id that does not parse, a node id that is no UUID, a missing id).
UgcReportTarget parseReportTarget(const router::QueryParameters& query);

// "/report/submit" with the target's query.
QString reportSubmitLocation(const UgcReportTarget& target);

}  // namespace vorlen::social
