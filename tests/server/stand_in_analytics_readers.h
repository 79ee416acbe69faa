#pragma once
// The stand-in's figures of an author's readers: seats, activity, each product's readers and one reader
// in full, computed from the seats and learning spectra of the social data and from visit records kept
// here. Seeded by "analyticsReaders"; tests add visits or statuses in place (analyticsReadersOf). Only a
// product's author may ask about it.
#include <QObject>
#include <QSet>
#include <set>
#include <vector>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::standin {

class Server;

class AnalyticsReaders : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Every reader's visits, drill-downs ("drillDown", with the parent) and answer views ("answerView").
  std::vector<VisitRecordData> visits;
  // Learning spectra whose recent learning looks anomalous.
  std::set<qint64> anomalous;
  // Methods ("getSpectrumStudents") that answer 500 until removed.
  QSet<QString> failing;
  // A review due longer ago than this is overdue.
  Duration overdueAfter = Duration::fromSeconds(24 * 3600);

  // "analyticsReaders": [{phone, name, product, learningSpectrumId, seat ("active" or "revoked"),
  // anomalous, nodes: [{title, comprehended, reviewInHours}], visits: [{title, parent, hoursAgo, dwellMs,
  // action}]}]; the phone users and the products must be seeded before.
  void seed(Server& server, const Json& seed);
};

void registerAnalyticsReaderEndpoints(Server& server);
AnalyticsReaders& analyticsReadersOf(Server& server);

}  // namespace vorlen::standin
