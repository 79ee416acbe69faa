#pragma once
// The stand-in's lecture bookmarks (one per author and spectrum, the last write wins) and the seeded
// spectra written for presenting: nodes with introductions, questions with contents and solution flows.
#include <QObject>
#include <QSet>
#include <map>
#include <utility>

#include "records.h"

namespace vorlen::standin {

class Server;

class PresentationData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // By (author, spectrum id).
  std::map<std::pair<Uuid, qint64>, LectureBookmark> bookmarks;
  // Methods ("getBookmark", "setBookmark") that answer 500.
  QSet<QString> failing;
  int setCalls = 0;

  // Reads the seed's "presentationSpectra"; throws FormatError or TypeError.
  void seed(Server& server, const Json& seed);
};

void registerPresentationEndpoints(Server& server);
PresentationData& presentationDataOf(Server& server);

}  // namespace vorlen::standin
