#pragma once
// The stand-in's content reports: each user files reports and lists only their own, newest first. Tests
// change the stored reports in place (their handling state) through reportDataOf.
#include <QObject>
#include <QSet>
#include <vector>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::standin {

class Server;

class ReportData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Every account's reports, newest first.
  std::vector<UgcContentReport> reports;
  // Every request that came, in order.
  std::vector<CreateUgcReportRequest> requests;
  // Methods ("listMyReports", "submitReport") that answer 500 until removed.
  QSet<QString> failing;

  // Seed section "ugcReports": [{"phone", "reason", "status", "targetType", "title", "detail", "daysAgo"}].
  void seed(Server& server, const Json& seed);
};

void registerReportEndpoints(Server& server);
ReportData& reportDataOf(Server& server);

}  // namespace vorlen::standin
