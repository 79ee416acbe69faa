#include "learning/learning_api.h"

#include "client_errors.h"
#include "endpoints.h"

namespace vorlen::learning {

namespace {

// Every caller enters the answer's node: an answer without one is not an answer the page can take.
void requireNode(const ViewerLearningResponse& answer) {
  if (!answer.currentNode) throw ServerAnswerError(QStringLiteral("The learning answer carries no node"));
}

}  // namespace

QCoro::Task<std::optional<ViewerLearningResponse>> LearningApi::getLearningSpectrumTokenized(
    qint64 learningSpectrumId) const {
  std::optional<ViewerLearningResponse> answer =
      co_await client_->endpoints().viewerLearning.getLearningSpectrumTokenized(learningSpectrumId);
  if (answer) requireNode(*answer);
  co_return answer;
}

QCoro::Task<ViewerLearningResponse> LearningApi::getNodeByToken(QString nodeToken, qint64 learningSpectrumId,
                                                                TraversalMode traversalMode,
                                                                LearningMode mode) const {
  ViewerLearningResponse answer = co_await client_->endpoints().viewerLearning.getNodeByToken(
      std::move(nodeToken), learningSpectrumId, traversalMode, mode);
  requireNode(answer);
  co_return answer;
}

QCoro::Task<UnderstandResponse> LearningApi::recordUnderstand(
    QString nodeToken, qint64 learningSpectrumId, LearningMode mode, TraversalMode traversalMode,
    qint64 dwellTimeMs, UnderstandType understandType, qint64 problemIndex, bool isLastProblem,
    bool afterCleanRun, std::optional<std::vector<QString>> sessionSkipNodeTokens) const {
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

QCoro::Task<void> LearningApi::markDirectoryPresented(QString nodeToken, qint64 learningSpectrumId) const {
  return client_->endpoints().viewerLearning.markDirectoryPresented(std::move(nodeToken), learningSpectrumId);
}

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

}  // namespace vorlen::learning
