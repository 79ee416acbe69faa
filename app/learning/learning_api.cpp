/*
 * Forwards the learning page's calls to the viewerLearning, viewerProblem and viewerReview
 * endpoints of the one client and hands back their typed answers. An answer that opens a node
 * (ViewerLearningResponse) goes through requireNode first, so callers may read currentNode without
 * checking it. The other methods either pass the endpoint's task straight on or await it. No state
 * is shared between calls here, and errors travel out through the returned task.
 */
#include "learning/learning_api.h"

#include "client_errors.h"
#include "endpoints.h"

namespace vorlen::learning {

namespace {

// Every caller enters the answer's node: an answer without one is not an answer the page can take.
void requireNode(const ViewerLearningResponse& answer) {
  // Thrown inside the awaiting coroutine, so the page meets it at its own co_await, in the same
  // place as a failed server call.
  if (!answer.currentNode) throw ServerAnswerError(QStringLiteral("The learning answer carries no node"));
}

}  // namespace

// An empty optional is a valid answer and goes to the caller as it is; only a present answer must
// have a node.
QCoro::Task<std::optional<ViewerLearningResponse>> LearningApi::getLearningSpectrumTokenized(
    qint64 learningSpectrumId) const {
  // client_ is read before the first suspension and this object is not touched afterwards.
  // QCoro::Task starts running at once, so a LearningApi made just for this call need not live
  // until the answer comes.
  std::optional<ViewerLearningResponse> answer =
      co_await client_->endpoints().viewerLearning.getLearningSpectrumTokenized(learningSpectrumId);
  if (answer) requireNode(*answer);
  co_return answer;
}

// There is no empty case here: the answer must carry a node, or the task ends in an exception.
QCoro::Task<ViewerLearningResponse> LearningApi::getNodeByToken(QString nodeToken, qint64 learningSpectrumId,
                                                                TraversalMode traversalMode,
                                                                LearningMode mode) const {
  ViewerLearningResponse answer = co_await client_->endpoints().viewerLearning.getNodeByToken(
      std::move(nodeToken), learningSpectrumId, traversalMode, mode);
  requireNode(answer);
  co_return answer;
}

// isLastProblem and afterCleanRun are neighbouring bools, so swapping them at a call compiles
// without a word.
QCoro::Task<UnderstandResponse> LearningApi::recordUnderstand(
    QString nodeToken, qint64 learningSpectrumId, LearningMode mode, TraversalMode traversalMode,
    qint64 dwellTimeMs, UnderstandType understandType, qint64 problemIndex, bool isLastProblem,
    bool afterCleanRun, std::optional<std::vector<QString>> sessionSkipNodeTokens) const {
  // Not a coroutine: the endpoint's own task is returned, so the token and the skip list are moved
  // on once and no second frame is made.
  return client_->endpoints().viewerLearning.recordUnderstand(
      std::move(nodeToken), learningSpectrumId, mode, traversalMode, dwellTimeMs, understandType,
      problemIndex, isLastProblem, afterCleanRun, std::move(sessionSkipNodeTokens));
}

QCoro::Task<SaveNodeEvaluationDraftResponse> LearningApi::saveNodeEvaluationDraft(
    QString nodeToken, qint64 learningSpectrumId, UnderstandType understandType, qint64 problemIndex,
    bool isLastProblem) const {
  return client_->endpoints().viewerLearning.saveNodeEvaluationDraft(
      std::move(nodeToken), learningSpectrumId, understandType, problemIndex, isLastProblem);
}

// Its completion is the only result; a failure shows only to a caller that awaits the task.
QCoro::Task<void> LearningApi::markDirectoryPresented(QString nodeToken, qint64 learningSpectrumId) const {
  return client_->endpoints().viewerLearning.markDirectoryPresented(std::move(nodeToken), learningSpectrumId);
}

// The problem content is passed on unchecked: requireNode covers only the learning answers.
QCoro::Task<ViewerProblemContent> LearningApi::getProblemByToken(QString problemToken,
                                                                 qint64 learningSpectrumId,
                                                                 TraversalMode traversalMode,
                                                                 LearningMode mode) const {
  return client_->endpoints().viewerProblem.getProblemByToken(std::move(problemToken), learningSpectrumId,
                                                              traversalMode, mode);
}

QCoro::Task<ShowAnswerResponse> LearningApi::showAnswer(QString problemToken, qint64 learningSpectrumId,
                                                        TraversalMode traversalMode,
                                                        LearningMode mode) const {
  return client_->endpoints().viewerProblem.showAnswer(std::move(problemToken), learningSpectrumId,
                                                       traversalMode, mode);
}

QCoro::Task<std::optional<ViewerLearningResponse>> LearningApi::getChallengeModeBFS(
    qint64 learningSpectrumId, std::optional<std::vector<QString>> sessionSkipNodeTokens) const {
  const EndpointViewerLearning& endpoint = client_->endpoints().viewerLearning;
  std::optional<ViewerLearningResponse> answer =
      co_await endpoint.getChallengeModeBFS(learningSpectrumId, std::move(sessionSkipNodeTokens));
  // The test comes first because an empty answer is the normal end of a challenge; dereferencing
  // it would be undefined behaviour.
  if (answer) requireNode(*answer);
  co_return answer;
}

QCoro::Task<void> LearningApi::resetChallengeModeProgress(qint64 learningSpectrumId) const {
  const EndpointViewerLearning& endpoint = client_->endpoints().viewerLearning;
  // Awaited rather than returned: the value of the call is dropped here and the caller learns only
  // that it finished or threw.
  co_await endpoint.resetChallengeModeProgress(learningSpectrumId);
}

QCoro::Task<ReviewStack> LearningApi::getReviewStack(qint64 learningSpectrumId) const {
  const EndpointViewerReview& endpoint = client_->endpoints().viewerReview;
  co_return co_await endpoint.getReviewStack(learningSpectrumId);
}

QCoro::Task<CompleteReviewResponse> LearningApi::completeReview(QString nodeToken, qint64 learningSpectrumId,
                                                                UnderstandType understandType,
                                                                qint64 problemIndex, bool isLastProblem,
                                                                bool reviewSelfExpandedStep) const {
  const EndpointViewerReview& endpoint = client_->endpoints().viewerReview;
  // Arguments go by position: the first nullopt is the micro-hint, the second the folded halves,
  // with reviewSelfExpandedStep between them.
  co_return co_await endpoint.completeReview(std::move(nodeToken), learningSpectrumId, understandType,
                                             problemIndex, isLastProblem, std::nullopt,
                                             reviewSelfExpandedStep, std::nullopt);
}

QCoro::Task<CompleteReviewResponse> LearningApi::completePracticeGate(QString nodeToken,
                                                                      qint64 learningSpectrumId,
                                                                      bool passed) const {
  const EndpointViewerReview& endpoint = client_->endpoints().viewerReview;
  co_return co_await endpoint.completePracticeGate(std::move(nodeToken), learningSpectrumId, passed);
}

QCoro::Task<std::optional<SolutionFlow>> LearningApi::peekMasteredAnswerFlow(QString nodeToken,
                                                                             qint64 learningSpectrumId,
                                                                             qint64 problemIndex) const {
  const EndpointViewerReview& endpoint = client_->endpoints().viewerReview;
  co_return co_await endpoint.peekMasteredAnswerFlow(std::move(nodeToken), learningSpectrumId, problemIndex);
}

QCoro::Task<void> LearningApi::stampReviewWalkSegment(QString segmentId) const {
  const EndpointViewerReview& endpoint = client_->endpoints().viewerReview;
  co_await endpoint.stampReviewWalkSegment(std::move(segmentId));
}

QCoro::Task<bool> LearningApi::submitReviewWalkDone(SolutionFlow sanitizedFlow,
                                                    std::optional<QString> problemContentDeltaJson) const {
  const EndpointViewerReview& endpoint = client_->endpoints().viewerReview;
  // The flow is moved on, not copied again; a caller that still needs it must keep its own copy.
  co_return co_await endpoint.submitReviewWalkDone(std::move(sanitizedFlow),
                                                   std::move(problemContentDeltaJson));
}

QCoro::Task<void> LearningApi::abandonReviewWalk() const {
  const EndpointViewerReview& endpoint = client_->endpoints().viewerReview;
  co_await endpoint.abandonReviewWalk();
}

}  // namespace vorlen::learning
