#pragma once
// What the learning endpoints share inside the stand-in: the caller's rights over a learning spectrum,
// the reader's views of nodes and flows, and the one way a method is served (rights first, scripted
// answers, held answers). Learning, review and challenge, and previews each define their own methods.
#include <memory>
#include <optional>

#include "stand_in_learning.h"
#include "stand_in_server.h"

namespace vorlen::standin {

// What one call is about, after the caller's rights are checked.
struct LearningTarget {
  LearningModel* model = nullptr;
  const LearningNode* node = nullptr;
  qint64 questionIndex = -1;
};

Failure learningRefusal(int status, const QString& message, ErrorType type);

class LearningService {
 public:
  LearningService(Server& server, LearningData& data) : server_(server), data_(data) {}

  // The caller's own learning spectrum, and the node or question its token names in it.
  LearningTarget target(const Call& call, const char* tokenKey);
  ViewerNodeView view(LearningModel& m, const LearningNode& node);
  ViewerLearningResponse learningResponse(LearningModel& m, const LearningNode& node);
  std::optional<QString> pendingGate(const LearningModel& m, const QString& key);
  QString resolveRefs(LearningModel& m, const QString& delta);
  std::optional<SolutionFlow> flowOf(LearningModel& m, const LearningNode& node, qint64 index);
  qint64 questionIndex(const Call& call, const LearningNode& node);
  Json recordUnderstand(const Call& call);
  Json saveDraft(const Call& call);
  Json showAnswer(const Call& call);
  Json problem(const Call& call);
  Json start(const Call& call);
  Json node(const Call& call);
  Json presented(const Call& call);

  // The challenge (stand_in_review.cpp).
  std::optional<QString> nextChallenge(LearningModel& m, const QSet<QString>& skipped);
  QSet<QString> skippedOf(const Call& call);
  Json challengeGrade(const Call& call, LearningTarget& t, UnderstandResponse& r);
  Json challenge(const Call& call);
  Json resetChallenge(const Call& call);

  // Review (stand_in_review.cpp).
  ReviewStackItem stackItem(LearningModel& m, const QString& key);
  Json reviewStack(const Call& call);
  CompleteReviewResponse advanced(LearningModel& m, const QString& key);
  Json completeReview(const Call& call);
  Json completePracticeGate(const Call& call);
  Json peekMastered(const Call& call);
  ReviewWalk& ownWalk(const Call& call);
  Json stamp(const Call& call);
  Json submitWalk(const Call& call);
  Json abandonWalk(const Call& call);

  // Previews (stand_in_previews.cpp).
  Json sectionPreview(const Call& call);
  Json problemPreview(const Call& call);
  Json previewProblem(const Call& call);
  Json analyticsSectionPreview(const Call& call);
  Json analyticsProblemPreview(const Call& call);
  Json analyticsPreviewProblem(const Call& call);
  Json analyticsPreviewFlow(const Call& call);
  LearningTarget analyticsQuestion(LearningModel& m, const QString& token);
  // The caller's reader's learning spectrum of the caller's product.
  LearningModel& analyticsModel(const Call& call);
  const LearningNode& previewNode(const LearningModel& m, const Call& call, ServerNodeKind kind);
  ViewerProblemContent problemContent(LearningModel& m, const LearningNode& node, qint64 index,
                                      const QString& token);

 private:
  Server& server_;
  LearningData& data_;
};

using LearningAnswer = Json (LearningService::*)(const Call&);

// Serves endpoint.method with the answer. The token key names the argument whose token must be the
// caller's: null checks only the learning spectrum, "" only that somebody is signed in.
void serveLearningMethod(Server& server, LearningData* data, const std::shared_ptr<LearningService>& service,
                         const char* endpoint, const char* method, const char* tokenKey,
                         LearningAnswer answer);

void registerReviewEndpoints(Server& server, LearningData* data,
                             const std::shared_ptr<LearningService>& service);
void registerPreviewEndpoints(Server& server, LearningData* data,
                              const std::shared_ptr<LearningService>& service);

}  // namespace vorlen::standin
