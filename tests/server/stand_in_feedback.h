#pragma once
// The stand-in's feedback cases and moderation status: each user sees and changes only the cases they
// filed and the moderation of products they own. Tests put data in place through feedbackDataOf and
// script the staff's side (replies, stages, briefs); every change of a case is announced to its
// submitter as a feedback event.
#include <QObject>
#include <QSet>
#include <functional>
#include <map>
#include <vector>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::standin {

class Server;

class FeedbackData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Newest activity first, as getMyCases lists them.
  std::vector<FeedbackCase> cases;
  // The latest brief of a case.
  std::map<Uuid, AiRootCauseBrief> briefs;
  struct Moderation {
    Uuid ownerAuthUserId;
    ModerationStatusDetail detail;
  };
  std::map<qint64, Moderation> moderation;
  // Methods ("getMyCases", "getLatestBrief", ...) that answer 500 until removed.
  QSet<QString> failing;
  // How long the feedback methods take to answer.
  int answerDelayMs = 0;

  // Every event announced, with the submitter it went to, in order.
  struct Announced {
    Uuid authUserId;
    FeedbackRealtimeEvent event;
  };
  std::vector<Announced> announced;
  // Delivers an announced event; the stand-in sends it on the submitter's socialize streams.
  std::function<void(const Uuid& authUserId, const FeedbackRealtimeEvent& event)> deliver;

  FeedbackCase* find(const Uuid& caseId);
  // A case of the submitter with the user's first message; it becomes the newest.
  FeedbackCase& file(const Uuid& submitter, const QString& title, const QString& content,
                     const QString& tagsCsv = {});
  // A message on the case: the user's own, the staff's (any other role) or a system note. Announced.
  FeedbackMessage& addMessage(const Uuid& caseId, FeedbackRole role, const QString& text,
                              bool system = false);
  // The support's reply.
  FeedbackMessage& addStaffReply(const Uuid& caseId, const QString& text) {
    return addMessage(caseId, FeedbackRole::support, text);
  }
  // Moves the case to another stage. Announced.
  void setStatus(const Uuid& caseId, FeedbackCaseStatus status);
  // The brief the triage prepared. Announced as a change of the case.
  void setBrief(const Uuid& caseId, AiRootCauseBrief brief);

  // Seed section "feedback": {"cases": [{"phone", "title", "tagsCsv", "status", "daysAgo", "messages":
  // [{"role", "text", "system", "minutesAgo"}], "brief": {...}}]}.
  void seed(Server& server, const Json& seed);

 private:
  void announce(const FeedbackCase& c, FeedbackRealtimeEventKind kind, std::optional<qint64> messageId);
  qint64 nextMessageId_ = 1;
};

void registerFeedbackEndpoints(Server& server);
FeedbackData& feedbackDataOf(Server& server);

}  // namespace vorlen::standin
