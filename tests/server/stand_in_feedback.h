#pragma once
// The stand-in's feedback cases and moderation status: each user sees only the cases they filed and
// the moderation of products they own. Tests put data in place through feedbackDataOf.
#include <QObject>
#include <map>
#include <vector>

#include "records.h"

namespace vorlen::standin {

class Server;

class FeedbackData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  std::vector<FeedbackCase> cases;
  struct Moderation {
    Uuid ownerAuthUserId;
    ModerationStatusDetail detail;
  };
  std::map<qint64, Moderation> moderation;
};

void registerFeedbackEndpoints(Server& server);
FeedbackData& feedbackDataOf(Server& server);

}  // namespace vorlen::standin
