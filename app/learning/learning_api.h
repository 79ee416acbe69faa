#pragma once
// The typed wrapper of the server methods the learning page calls; made afresh for each operation from
// the one server client. It keeps nothing and catches nothing.
#include <qcoro/qcorotask.h>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen {
class ApiClient;
}

namespace vorlen::learning {

class LearningApi {
 public:
  explicit LearningApi(ApiClient& client) : client_(&client) {}

  QCoro::Task<std::optional<ViewerLearningResponse>> getLearningSpectrumTokenized(
      qint64 learningSpectrumId) const;
  QCoro::Task<ViewerLearningResponse> getNodeByToken(QString nodeToken, qint64 learningSpectrumId,
                                                     TraversalMode traversalMode, LearningMode mode) const;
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
  QCoro::Task<ViewerProblemContent> getProblemByToken(QString problemToken, qint64 learningSpectrumId,
                                                      TraversalMode traversalMode, LearningMode mode) const;
  QCoro::Task<ShowAnswerResponse> showAnswer(QString problemToken, qint64 learningSpectrumId,
                                             TraversalMode traversalMode, LearningMode mode) const;

 private:
  ApiClient* client_;
};

}  // namespace vorlen::learning
