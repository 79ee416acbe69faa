#pragma once
// The stand-in's first-use guides: the keys each account has completed, and a switch per method that
// makes it fail. Tests change them in place (guideDataOf).
#include <QObject>
#include <QSet>
#include <map>

#include "records.h"

namespace vorlen::standin {

class Server;

class GuideData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // By auth user id.
  std::map<Uuid, QSet<QString>> completed;
  // Methods ("queryGuideStates", "markGuideCompleted") that answer 500.
  QSet<QString> failing;
  // Every key marked, in call order.
  QStringList marks;
};

void registerGuideEndpoints(Server& server);
GuideData& guideDataOf(Server& server);

}  // namespace vorlen::standin
