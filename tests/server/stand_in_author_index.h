#pragma once
// The stand-in's index of the signed-in author's spectra with their publication state
// (spectrum.findAuthorSpectrumIndex). Tests set a spectrum's publication task state in place.
#include <QObject>
#include <map>

#include "records.h"

namespace vorlen::standin {

class Server;

class AuthorIndexData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // The state of each spectrum's latest publication task, by spectrum id; none listed: no task.
  std::map<qint64, SpectrumPublishTaskStatus> publishTasks;
};

void registerAuthorIndexEndpoints(Server& server);
AuthorIndexData& authorIndexDataOf(Server& server);

}  // namespace vorlen::standin
