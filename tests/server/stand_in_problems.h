#pragma once
// The stand-in's problem contents: the stored contents of the owners' spectra and the snapshots of
// published products, which tests change in place (find them with problemDataOf).
#include <QObject>
#include <QSet>
#include <map>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::standin {

class Server;

struct OwnedProblemContent {
  qint64 spectrumId = 0;
  ProblemContent content;
};

struct ProductContents {
  qint64 spectrumId = 0;
  bool published = true;
  // The snapshot taken at publication, by content id.
  std::map<Uuid, ProblemContent> contents;
};

class ProblemData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // By content id.
  std::map<Uuid, OwnedProblemContent> owned;
  // By spectrum product id.
  std::map<qint64, ProductContents> products;
  // Left out of getOwnedProblemContents answers without a failure, as a server that lost them would.
  QSet<Uuid> omittedFromAnswers;

  // Reads the seed's "problemContents" and "spectrumProducts"; throws FormatError or TypeError.
  void seed(const Json& seed);
};

void registerProblemEndpoints(Server& server);
ProblemData& problemDataOf(Server& server);

}  // namespace vorlen::standin
