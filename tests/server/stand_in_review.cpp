/*
 * Answers the challenge run over a learning model's nodes and the stack of due nodes with its
 * practice gates and walks. Methods resolve their model and node through target(), change the
 * model in place and tell the client where to go next. A due node leaves the stack through
 * advanced(), unless a gate or an unfinished walk holds it. A walk begins in completeReview,
 * collects stamps, is judged by submitWalk and ends with a second completeReview; between these
 * calls it lives in data_.walks, one per user.
 */
#include <algorithm>

#include "stand_in_args.h"
#include "stand_in_learning_service.h"

namespace vorlen::standin {

namespace {
Failure refusal(int status, const QString& message, ErrorType type) {
  return learningRefusal(status, message, type);
}
}  // namespace

// ---- the challenge ----

// The next breadth-first node neither passed nor skipped in this run, if any.
std::optional<QString> LearningService::nextChallenge(LearningModel& m, const QSet<QString>& skipped) {
  // Passed nodes are stored by key while skipped ones arrive as tokens, so each key is turned into
  // its token for the second test.
  for (const QString& key : m.breadthFirst()) {
    if (!m.challengePassed.contains(key) && !skipped.contains(data_.nodeToken(m.id, key))) return key;
  }
  return std::nullopt;
}

// A missing or non-list argument means that nothing was skipped and is not an error.
QSet<QString> LearningService::skippedOf(const Call& call) {
  QSet<QString> skipped;
  const auto it = call.args.find("sessionSkipNodeTokens");
  if (it != call.args.end() && it->is_array()) {
    for (const Json& token : *it) skipped.insert(readString(token));
  }
  return skipped;
}

// Only an easy grade marks the node as passed, and that lasts until resetChallenge. Any other
// grade leaves it open for a later run.
Json LearningService::challengeGrade(const Call& call, LearningTarget& t, UnderstandResponse& r) {
  LearningModel& m = *t.model;
  if (r.understandType == UnderstandType::easy) m.challengePassed.insert(t.node->key);
  QSet<QString> skipped = skippedOf(call);
  // The node just graded is skipped for this answer, so a node that was not passed is not handed
  // straight back. With a passed, b just failed and c open, the answer names c; if c is passed
  // too, jumpType stays none.
  skipped.insert(data_.nodeToken(m.id, t.node->key));
  r.jumpType = UnderstandJumpType::none;
  if (const auto next = nextChallenge(m, skipped)) {
    r.jumpType = UnderstandJumpType::peer;
    r.nextNodeToken = data_.nodeToken(m.id, *next);
  }
  r.totalCredits = m.credits;
  return r.toJson();
}

Json LearningService::challenge(const Call& call) {
  LearningTarget t = target(call, nullptr);
  const auto next = nextChallenge(*t.model, skippedOf(call));
  // JSON null tells the client that no node is left in this run.
  if (!next) return Json();
  return learningResponse(*t.model, t.model->nodes.at(*next)).toJson();
}

Json LearningService::resetChallenge(const Call& call) {
  LearningTarget t = target(call, nullptr);
  // Taken before clear(), because the answer is the number of passes that were dropped.
  const qint64 cleared = t.model->challengePassed.size();
  t.model->challengePassed.clear();
  return Json(cleared);
}

// ---- review ----

ReviewStackItem LearningService::stackItem(LearningModel& m, const QString& key) {
  // The key must be one of the model's nodes, as at() throws otherwise. Each item is given the
  // present time as its due time, since the list holds nodes that are due already.
  ReviewStackItem item;
  item.nodeToken = data_.nodeToken(m.id, key);
  item.title = m.nodes.at(key).title;
  item.dueTime = Timestamp::now();
  item.isPracticeGate = m.practiceGates.contains(key);
  return item;
}

Json LearningService::reviewStack(const Call& call) {
  LearningTarget t = target(call, nullptr);
  ReviewStack stack;
  // The list order is the stack order; advanced() takes its front as the next item.
  for (const QString& key : t.model->due) stack.items.push_back(stackItem(*t.model, key));
  stack.totalCount = qint64(stack.items.size());
  return stack.toJson();
}

// The node leaves the stack; the answer names what is due next.
CompleteReviewResponse LearningService::advanced(LearningModel& m, const QString& key) {
  // Removes every occurrence of the key and does nothing when it is absent, which
  // completePracticeGate uses with an empty key. The key must not refer to an element of the list
  // itself, because erasing moves the elements. When the list runs empty, nextReviewItem stays
  // unset and remainingCount is 0.
  std::erase(m.due, key);
  CompleteReviewResponse r;
  r.nextReviewTime = Timestamp::now();
  r.jumpType = ReviewJumpType::nextInStack;
  if (!m.due.empty()) r.nextReviewItem = stackItem(m, m.due.front());
  r.remainingCount = qint64(m.due.size());
  return r;
}

// Four outcomes are tried in a fixed order: held by a gate, not due and sent back, a walk required
// first, and completed. The gate comes first, so a gated node is held even when it is not in the
// due list.
Json LearningService::completeReview(const Call& call) {
  LearningTarget t = target(call, "nodeToken");
  LearningModel& m = *t.model;
  const LearningNode& node = *t.node;
  const qint64 index = questionIndex(call, node);
  const UnderstandType type = arg<UnderstandType>(call, "understandType");
  if (m.practiceGates.contains(node.key)) {
    // Graded before its gate was answered (entered again on the way back from a child): hold it again.
    CompleteReviewResponse r;
    r.nextReviewTime = Timestamp::now();
    r.jumpType = ReviewJumpType::nextInStack;
    // The held node is still in the list, so it is part of this count.
    r.remainingCount = qint64(m.due.size());
    r.stayForPracticeGate = true;
    return r.toJson();
  }
  const Uuid reader = *call.authUserId;
  if (std::find(m.due.begin(), m.due.end(), node.key) == m.due.end()) {
    // A node looked into from a due one: back to it.
    CompleteReviewResponse r;
    r.nextReviewTime = Timestamp::now();
    r.jumpType = ReviewJumpType::backToParent;
    // The front of the list stands for the due node to return to; with an empty list no token is
    // sent.
    if (!m.due.empty()) r.nextNodeToken = data_.nodeToken(m.id, m.due.front());
    return r.toJson();
  }
  const auto walk = data_.walks.find(reader);
  // An accepted walk counts only for the same learning spectrum and node, so finishing the walk of
  // one node does not release another.
  const bool walked = walk != data_.walks.end() && walk->second.accepted &&
                      walk->second.learningSpectrumId == m.id && walk->second.key == node.key;
  if (m.walkFirst.contains(node.key) && !walked) {
    // Without a flow there is nothing to walk, and the node is completed below like any other.
    if (auto flow = flowOf(m, node, index)) {
      // Replaces any walk the reader had. Calling completeReview again before the walk is accepted
      // therefore starts over with no stamps.
      data_.walks[reader] = ReviewWalk{m.id, node.key, *flow, {}, false};
      CompleteReviewResponse r;
      r.nextReviewTime = Timestamp::now();
      r.jumpType = ReviewJumpType::nextInStack;
      r.pendingReviewWalk = true;
      r.reviewWalkAnswerFlow = *flow;
      return r.toJson();
    }
  }
  // An accepted walk is used up here, and the node no longer asks for one the next time it is due.
  if (walked) {
    data_.walks.erase(reader);
    m.walkFirst.remove(node.key);
  }
  CompleteReviewResponse r = advanced(m, node.key);
  if (type != UnderstandType::easy) {
    if (auto flow = flowOf(m, node, index)) r.wrongGrantAnswerFlow = *flow;
  }
  return r.toJson();
}

Json LearningService::completePracticeGate(const Call& call) {
  LearningTarget t = target(call, "nodeToken");
  LearningModel& m = *t.model;
  // The gate is removed just below, so a second answer to the same gate gets this 409.
  if (!m.practiceGates.contains(t.node->key)) {
    throw refusal(409, QStringLiteral("该节点不是练习门禁"), ErrorType::InvalidOperationError);
  }
  m.practiceGates.remove(t.node->key);
  CompleteReviewResponse r = advanced(m, t.node->key);
  // Practice again: due once more, at the end.
  if (!arg<bool>(call, "passed")) {
    // With a and b due and a failed, the list becomes b, a, and the rebuilt answer names b with 2
    // remaining. With a alone, the answer names a again, now without its gate.
    m.due.push_back(t.node->key);
    // The empty key removes nothing; the call only rebuilds the answer so that it counts the node
    // put back.
    r = advanced(m, QString());
  }
  // The flow of the first question is sent whether the gate was passed or not.
  if (!t.node->questions.empty()) {
    if (auto flow = flowOf(m, *t.node, 0)) r.wrongGrantAnswerFlow = *flow;
  }
  return r.toJson();
}

Json LearningService::peekMastered(const Call& call) {
  LearningTarget t = target(call, "nodeToken");
  const qint64 index = questionIndex(call, *t.node);
  if (auto flow = flowOf(*t.model, *t.node, index)) return flow->toJson();
  return Json();
}

// The walk's methods: the caller's own walk, judged by the flow the server sent and its stamps.
ReviewWalk& LearningService::ownWalk(const Call& call) {
  // The returned reference points into the map, so it must not be used after the user's walk is
  // erased.
  const auto it = data_.walks.find(*call.authUserId);
  if (it == data_.walks.end()) {
    throw refusal(409, QStringLiteral("没有进行中的走读"), ErrorType::InvalidOperationError);
  }
  return it->second;
}

Json LearningService::stamp(const Call& call) {
  ReviewWalk& walk = ownWalk(call);
  const QString id = arg<QString>(call, "segmentId");
  // Only segments of the flow stored for this walk can be stamped; the ids are compared as text
  // because the client sends text.
  const bool known = std::any_of(walk.flow.segments.begin(), walk.flow.segments.end(),
                                 [&](const SolutionSegment& s) { return s.id.text() == id; });
  if (!known) throw refusal(400, QStringLiteral("环节不属于本次走读"), ErrorType::InvalidOperationError);
  walk.stamped.insert(id);
  return Json();
}

Json LearningService::submitWalk(const Call& call) {
  ReviewWalk& walk = ownWalk(call);
  // What the client sends is not trusted: the stored flow's main segments must all be stamped.
  walk.accepted =
      std::all_of(walk.flow.segments.begin(), walk.flow.segments.end(), [&](const SolutionSegment& s) {
        // Segments with another role never block the walk, and a flow without main segments is
        // accepted at once.
        return s.role != SolutionSegmentRole::main || walk.stamped.contains(s.id.text());
      });
  // A false answer keeps the walk and its stamps, so the client can stamp the rest and submit
  // again. Acceptance alone does not take the node off the stack; completeReview does that.
  return Json(walk.accepted);
}

Json LearningService::abandonWalk(const Call& call) {
  // Succeeds even when no walk is in progress. The node keeps its demand for a walk, so
  // completeReview will start a new one.
  data_.walks.erase(*call.authUserId);
  return Json();
}

void registerReviewEndpoints(Server& server, LearningData* data,
                             const std::shared_ptr<LearningService>& service) {
  // Captures by reference, which holds because it is called only inside this function.
  const auto serve = [&](const char* endpoint, const char* method, const char* tokenKey,
                         LearningAnswer answer) {
    serveLearningMethod(server, data, service, endpoint, method, tokenKey, answer);
  };
  // The token key given here matches the one the method passes to target(): nullptr for methods on
  // a whole model, "nodeToken" for those on a single node.
  serve("viewerLearning", "getChallengeModeBFS", nullptr, &LearningService::challenge);
  serve("viewerLearning", "resetChallengeModeProgress", nullptr, &LearningService::resetChallenge);
  serve("viewerReview", "getReviewStack", nullptr, &LearningService::reviewStack);
  serve("viewerReview", "completeReview", "nodeToken", &LearningService::completeReview);
  serve("viewerReview", "completePracticeGate", "nodeToken", &LearningService::completePracticeGate);
  serve("viewerReview", "peekMasteredAnswerFlow", "nodeToken", &LearningService::peekMastered);
  // "": no learning spectrum named, only a signed-in caller.
  serve("viewerReview", "stampReviewWalkSegment", "", &LearningService::stamp);
  serve("viewerReview", "submitReviewWalkDone", "", &LearningService::submitWalk);
  serve("viewerReview", "abandonReviewWalk", "", &LearningService::abandonWalk);
}

}  // namespace vorlen::standin
