#pragma once
// The stand-in's author analytics: each author's consumption overview, seeded alike for every author and
// changed in place by tests (find it with analyticsDataOf). Only authors may ask.
#include <QObject>
#include <QSet>
#include <map>

#include "records.h"

namespace vorlen::standin {

class Server;

class AnalyticsData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Amounts in hundredths of a point, by author id; an author without an entry gets `seeded`.
  std::map<Uuid, ConsumptionOverview> overviews;
  ConsumptionOverview seeded;
  // Methods ("getConsumptionStats") that answer 500 until removed.
  QSet<QString> failing;

  // This month: 42.00 of the 100.00 free pool used, one recharge and three kinds of spending.
  void seedDefaults();
};

void registerAnalyticsEndpoints(Server& server);
AnalyticsData& analyticsDataOf(Server& server);

}  // namespace vorlen::standin
