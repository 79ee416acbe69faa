#pragma once
// The learning page's one immutable state, the per-node progress a drill-down leaves behind, and the
// values derived from them. Every step of a walk replaces the whole state with a changed copy.
#include <QList>
#include <QSet>
#include <QString>
#include <map>
#include <optional>

#include "records.h"
#include "runtime/timestamp.h"

namespace vorlen::learning {

// The flows of the server's answers come boxed; the state holds them as optional values.
template <class T>
std::optional<T> optionalOf(const Box<T>& box) {
  return box ? std::optional<T>(*box) : std::nullopt;
}

struct LearningPageState;

struct LearningNodeSessionSnapshot {
  qint64 sourceStackDepth = 1;
  qint64 currentProblemIndex = 0;
  QSet<QString> completedProblemTokens;
  bool isShowAnswer = false;
  bool isNodePreviouslyLearned = false;
  bool hasPendingCurrentProblemDraft = false;
  std::optional<UnderstandType> pendingDraftUnderstandType;
  std::optional<Timestamp> nodeEnterTime;
  bool reviewPracticeGatePending = false;
  bool reviewPracticeGateAwaitLeave = false;
  std::optional<bool> reviewPracticeGatePassed;
  std::optional<CompleteReviewResponse> pendingReviewJump;
  bool learnCleanRunActive = false;
  bool learnCleanRunReady = false;
  std::optional<SolutionFlow> learnCleanRunFlow;
  std::map<qint64, bool> problemCleanRunPassed;

  bool operator==(const LearningNodeSessionSnapshot&) const = default;
  QString toString() const;

  // The progress of the node the state shows, before a drill-down leaves it.
  static LearningNodeSessionSnapshot fromState(const LearningPageState& state);
};

struct LearningPageState {
  qint64 learningSpectrumId = 0;
  // None: no way has been started; the page offers the mode chooser.
  std::optional<ViewerNodeView> currentNode;
  // A guide node the server wants presented before the current node's questions.
  std::optional<ViewerNodeView> pendingDirectoryGate;
  qint64 credits = 0;
  DegradeLevel degradeLevel = DegradeLevel::normal;
  std::optional<QString> degradeMessage;
  // Node tokens of the path down to the current node, the current node last.
  QList<QString> learningStack;
  QList<LearningNodeSessionSnapshot> snapshotStack;
  qint64 currentProblemIndex = 0;
  QSet<QString> completedProblemTokens;
  bool isShowAnswer = false;
  LearningMode mode = LearningMode::learn;
  TraversalMode traversalMode = TraversalMode::dfs;
  std::optional<Timestamp> nodeEnterTime;
  bool isLoading = false;
  std::optional<QString> errorMessage;
  std::optional<ViewerProblemContent> currentProblemContent;
  std::optional<SolutionFlow> currentAnswerFlow;
  bool isNodePreviouslyLearned = false;
  bool hasPendingCurrentProblemDraft = false;
  std::optional<UnderstandType> pendingDraftUnderstandType;
  std::optional<SolutionFlow> reviewWrongGrantFlow;
  std::optional<CompleteReviewResponse> pendingReviewJump;
  bool reviewWalkActive = false;
  bool reviewWalkAwaitReask = false;
  std::optional<SolutionFlow> reviewWalkAnswerFlow;
  bool reviewPracticeGatePending = false;
  bool reviewPracticeGateAwaitLeave = false;
  std::optional<bool> reviewPracticeGatePassed;
  bool learnCleanRunActive = false;
  bool learnCleanRunReady = false;
  std::optional<SolutionFlow> learnCleanRunFlow;
  // Question index -> its independent re-do succeeded.
  std::map<qint64, bool> problemCleanRunPassed;
  std::optional<bool> challengeGatePassed;
  QSet<QString> challengeSkipNodeTokens;

  bool operator==(const LearningPageState&) const = default;

  // "LearningPageState(learningSpectrumId: 1, currentNode: null, ...)", every field in order.
  QString toString() const;

  bool hasNextProblem() const;
  std::optional<QString> currentProblemToken() const;
  bool isPendingDraftGraded() const;
  bool isLearnCleanRunActive() const;
  bool isAfterCleanRun() const;
  bool isAtProblem(const QString& nodeToken, qint64 problemIndex) const;
  // Milliseconds since the node was entered, 0 before.
  qint64 nodeDwellTimeMs(Timestamp now = Timestamp::now()) const;
  // "problem:" and the current question's token.
  std::optional<QString> problemViewportKey() const;
  bool isLearnDfs() const { return mode == LearningMode::learn && traversalMode == TraversalMode::dfs; }
};

size_t qHash(const LearningNodeSessionSnapshot& snapshot, size_t seed = 0);
size_t qHash(const LearningPageState& state, size_t seed = 0);

// The state of a page that has started no way: only the learning spectrum is set.
LearningPageState initialLearningPageState(qint64 learningSpectrumId);

// In learn mode a node entered with a graded draft opens its clean-run study at once: the answer shown,
// loading until the study is restored.
LearningPageState withPendingCleanRunIfGraded(LearningPageState state);

}  // namespace vorlen::learning
