#pragma once
// The learning page's state holder: one per open learning page, disposed with it. Its operations walk the
// learning spectrum the way the server answers: learn mode, drill-down into referenced nodes, question
// loading, answer reveals, the clean-run study and the grade dispatch. Answers that come after the reader
// moved on (counters, tokens) only clear the loading flag; answers after disposal change nothing.
#include <qcoro/qcorotask.h>
#include <QHash>
#include <QTransform>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "learning/learning_api.h"
#include "learning/learning_page_state.h"
#include "learning/learning_page_ui.h"

namespace vorlen::learning {

class LearningPageNotifier : public state::AsyncNotifier<LearningPageState> {
 public:
  QCoro::Task<LearningPageState> build(state::Ref ref) override;

  // The state shown now; null while it builds or after a failed build.
  const LearningPageState* current() const;
  // Replaces the state (the page's own steps: the answer hidden after the clean-run fade).
  void replaceState(LearningPageState next);

  // ---- learn mode ----
  QCoro::Task<void> startLearning(ViewContext context);
  QCoro::Task<void> handleLearningUnderstand(ViewContext context, UnderstandType type,
                                             bool afterCleanRun = false,
                                             std::optional<std::vector<QString>> sessionSkipNodeTokens = {});
  QCoro::Task<void> applyNodeAdvance(NodeAdvanceResponse advance);
  QCoro::Task<void> enterNode(LearningPageState next);
  // ---- the challenge ----
  QCoro::Task<void> startChallengeMode(ViewContext context);
  QCoro::Task<void> resetChallengeModeProgress(ViewContext context);
  // "过了" (true), "还要再练" (false): the verdict, then the answer.
  QCoro::Task<void> answerChallengeGate(ViewContext context, bool passed);
  // "下一题", "下一题型", "继续练习".
  QCoro::Task<void> continueChallenge(ViewContext context);
  QCoro::Task<void> advanceChallengeAfterSessionSkip(ViewContext context, LearningPageState state);

  // ---- review mode ----
  QCoro::Task<void> startReview(ViewContext context);
  // The node's grade, sent once, for its last question.
  QCoro::Task<void> handleReviewUnderstand(ViewContext context, UnderstandType type);
  QCoro::Task<void> applyReviewAdvance(ViewContext context, LearningPageState base,
                                       CompleteReviewResponse answer);
  // "继续复习" and the gate-leave button.
  QCoro::Task<void> continueAfterReviewWrongGrant(ViewContext context);
  // "过了" (true), "还要再练" (false).
  QCoro::Task<void> handlePracticeGateChoice(bool passed);
  QCoro::Task<void> stampReviewWalk(SolutionFlow flow);
  // "看完了".
  QCoro::Task<void> submitReviewWalk(ViewContext context);
  // A back request: true when the page may close (a running walk is abandoned first).
  QCoro::Task<bool> confirmLeaveReviewWalk(ViewContext context);
  QCoro::Task<void> abandonReviewWalk(LearningPageState state);

  // ---- shared: drill-down, questions, answers ----
  QCoro::Task<void> drillDown(QString nodeToken, ViewContext context);
  QCoro::Task<void> loadCurrentProblemContent(LearningPageState state);
  QCoro::Task<void> showAnswer(ViewContext context, LearningPageState state, bool interactive);
  QCoro::Task<void> revealAnswer(ViewContext context, LearningPageState state);
  QCoro::Task<void> saveDraftAndShowAnswer(ViewContext context, UnderstandType type);
  QCoro::Task<void> nextProblemInNode();
  QCoro::Task<void> markDirectoryPresentedAndReveal();
  void clearLoading();

  // ---- the clean-run study ----
  QCoro::Task<void> enterLearnCleanRunStudy(UnderstandType type);
  QCoro::Task<void> hydrateLearnCleanRunFromPending(LearningPageState pending);
  QCoro::Task<void> ensureLearnCleanRunHydrated();
  QCoro::Task<void> recoverLearnCleanRunStudy(LearningPageState refused);
  void enterLearnCleanRunLocally(const LearningPageState& base, std::optional<UnderstandType> type = {},
                                 std::optional<QString> nodeToken = {},
                                 std::optional<qint64> problemIndex = {});
  // "我看懂了，独立做一遍": the study becomes the independent re-do.
  void confirmLearnCleanRunReady();

  // ---- the grade buttons ----
  QCoro::Task<void> handleUnderstand(ViewContext context, UnderstandType type);

  // ---- the mastered path ----
  // Learn form: by the question token, through the answer reveal; review form: by the node token.
  void showMasteredNotice(ViewContext context, std::optional<QString> questionDelta, qint64 problemIndex,
                          bool viaShowAnswer, std::optional<QString> token);
  QCoro::Task<void> openMasteredPathSheet(ViewContext context, QString nodeToken,
                                          std::optional<QString> questionDelta, qint64 problemIndex,
                                          QString problemToken, qint64 learningSpectrumId,
                                          bool viaShowAnswer);

  // ---- staleness ----
  bool isProblemContentLoadCurrent(int seq, const QString& problemToken) const;
  bool isUnderstandCurrent(int seq, const QString& nodeToken, qint64 learningSpectrumId) const;
  bool isDrillDownCurrent(int seq, qint64 learningSpectrumId) const;
  bool isShowAnswerCurrent(int seq, const QString& problemToken) const;
  // The page as it stands when the reader drilled down from `origin` meanwhile: still below it, the
  // snapshot of the node left taken anew from `origin` (an operation begun there settles there) and the
  // review walk's fields (the way's, kept across drill-downs) as `origin` has them; no longer loading.
  // None when the reader is not below `origin`.
  std::optional<LearningPageState> drilledBelow(const LearningPageState& origin) const;

  // ---- mode-start guard ----
  bool tryBeginModeStart();
  void endModeStart() { modeStartInFlight_ = false; }
  // The page as a mode start found it, now shown loading; none without a page or while another start runs.
  std::optional<LearningPageState> beginModeStartLoading();
  // The page a mode start began from, no longer loading, with what the reader is told (none clears it).
  void settleModeStart(const LearningPageState& before, std::optional<QString> errorMessage = std::nullopt);

  // ---- the flow viewport of each question ----
  void onFlowViewportChanged(const QTransform& transform);
  std::optional<QTransform> savedFlowViewportForCurrentProblem() const;
  std::optional<QString> currentProblemViewportKey() const;
  void saveFlowViewportForProblem();
  void resetFlowViewportForCurrentProblem();
  void clearFlowViewportMemo();

 private:
  using Alive = std::weak_ptr<int>;
  void set(LearningPageState next);
  LearningApi api() const;
  std::shared_ptr<LearningPageUi> ui() const;
  QCoro::Task<void> showRestriction(ViewContext context, DegradeLevel level,
                                    std::optional<ErrorType> errorType, LearningMode mode,
                                    RestrictionScene scene);
  QCoro::Task<void> passCleanRun(ViewContext context, LearningPageState state);
  // A failure of an operation begun at `origin` that comes after the reader drilled down from it: they
  // stay below and are told (drilledBelow). False when they are not below it.
  bool settleFailureBelow(const LearningPageState& origin, std::optional<QString> errorMessage);
  // A node's grade answered after the reader drilled down from it: kept on the node left (a gate held
  // again, or the move pending), the reader staying below. False when they are not below it.
  bool keepReviewAnswerBelow(const LearningPageState& graded, const CompleteReviewResponse& answer);
  // "Back to the parent" without a node named: the node drilled from, as it was left, and its pending
  // move if its own grade came meanwhile.
  QCoro::Task<void> returnToNodeDrilledFrom(ViewContext context, LearningPageState base,
                                            LearningPageState next, int seq);

  // Ends with the notifier: a running operation finds it expired and touches nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  int problemContentSeq_ = 0;
  int showAnswerSeq_ = 0;
  int drillDownSeq_ = 0;
  int understandSeq_ = 0;
  int reviewAnswerSeq_ = 0;
  int reviewAdvanceSeq_ = 0;
  // The state before the grade that asked for the walk: a failed stamp returns to it.
  std::optional<LearningPageState> beforeReviewWalk_;
  std::optional<QString> reviewDrillDownOriginToken_;
  bool modeStartInFlight_ = false;
  bool cleanRunPassInFlight_ = false;
  QHash<QString, QTransform> flowViewportMemo_;
  std::optional<QTransform> currentFlowViewport_;
  std::optional<QString> currentFlowViewportKey_;
};

extern const state::AsyncNotifierHolder<LearningPageNotifier> learningPageProvider;

// The identity with only the vertical translation of the transform: the flow pane scrolls, it keeps no
// zoom or sideways pan.
QTransform tiledViewport(const QTransform& transform);

// The server's refusal record carried by a failure, if it is one.
std::optional<ServerException> serverExceptionOf(std::exception_ptr error);

}  // namespace vorlen::learning
