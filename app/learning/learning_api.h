/*
 * Declares the awaitable calls through which the learning page loads nodes and problems, sends
 * grades and runs reviews and challenges. Tokens, lists and flows are taken by value because a
 * coroutine keeps its own copy of a value parameter across a suspension, while a reference could
 * dangle. Each call is const and the object holds just a pointer to the client, so it imposes no
 * order of calls itself.
 */
#pragma once
// The typed wrapper of the server methods the learning page calls; made afresh for each operation from
// the one server client. It keeps nothing and catches nothing.
#include <qcoro/qcorotask.h>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen {
// Declared, not included: a pointer is all this header needs of the client.
class ApiClient;
}

namespace vorlen::learning {

class LearningApi {
 public:
  // Takes a reference, so a client must exist; it is not owned and must outlive the calls in
  // progress.
  explicit LearningApi(ApiClient& client) : client_(&client) {}

  QCoro::Task<std::optional<ViewerLearningResponse>> getLearningSpectrumTokenized(
      qint64 learningSpectrumId) const;
  QCoro::Task<ViewerLearningResponse> getNodeByToken(QString nodeToken, qint64 learningSpectrumId,
                                                     TraversalMode traversalMode, LearningMode mode) const;
  // sessionSkipNodeTokens has no default here, unlike in getChallengeModeBFS, so a caller must
  // pass none outright.
  QCoro::Task<UnderstandResponse> recordUnderstand(
      QString nodeToken, qint64 learningSpectrumId, LearningMode mode, TraversalMode traversalMode,
      qint64 dwellTimeMs, UnderstandType understandType, qint64 problemIndex, bool isLastProblem,
      bool afterCleanRun, std::optional<std::vector<QString>> sessionSkipNodeTokens) const;
  QCoro::Task<SaveNodeEvaluationDraftResponse> saveNodeEvaluationDraft(QString nodeToken,
                                                                       qint64 learningSpectrumId,
                                                                       UnderstandType understandType,
                                                                       qint64 problemIndex,
                                                                       bool isLastProblem) const;
  QCoro::Task<void> markDirectoryPresented(QString nodeToken, qint64 learningSpectrumId) const;
  // None: the challenge is complete.
  QCoro::Task<std::optional<ViewerLearningResponse>> getChallengeModeBFS(
      qint64 learningSpectrumId, std::optional<std::vector<QString>> sessionSkipNodeTokens = {}) const;
  // The server's count is of no use to the page.
  QCoro::Task<void> resetChallengeModeProgress(qint64 learningSpectrumId) const;
  // traversalMode comes before mode here, in showAnswer and in getNodeByToken, the reverse of
  // recordUnderstand.
  QCoro::Task<ViewerProblemContent> getProblemByToken(QString problemToken, qint64 learningSpectrumId,
                                                      TraversalMode traversalMode, LearningMode mode) const;
  QCoro::Task<ShowAnswerResponse> showAnswer(QString problemToken, qint64 learningSpectrumId,
                                             TraversalMode traversalMode, LearningMode mode) const;

  QCoro::Task<ReviewStack> getReviewStack(qint64 learningSpectrumId) const;
  // The micro-hint and the folded halves always go as null.
  QCoro::Task<CompleteReviewResponse> completeReview(QString nodeToken, qint64 learningSpectrumId,
                                                     UnderstandType understandType, qint64 problemIndex,
                                                     bool isLastProblem, bool reviewSelfExpandedStep) const;
  // A gate is answered with passed alone, without a grade or a problem index, yet gives the same
  // response type as completeReview.
  QCoro::Task<CompleteReviewResponse> completePracticeGate(QString nodeToken, qint64 learningSpectrumId,
                                                           bool passed) const;
  // None when there is no flow to show, which is not a failure.
  QCoro::Task<std::optional<SolutionFlow>> peekMasteredAnswerFlow(QString nodeToken,
                                                                  qint64 learningSpectrumId,
                                                                  qint64 problemIndex) const;
  QCoro::Task<void> stampReviewWalkSegment(QString segmentId) const;
  // The bool is the answer to the call; a call that fails ends in an exception instead of false.
  QCoro::Task<bool> submitReviewWalkDone(SolutionFlow sanitizedFlow,
                                         std::optional<QString> problemContentDeltaJson) const;
  QCoro::Task<void> abandonReviewWalk() const;

 private:
  ApiClient* client_;
};

}  // namespace vorlen::learning
