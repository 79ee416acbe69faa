// The three walks of the demo page: learn, review and challenge, each its screens and footers.
#include <QScopeGuard>
#include <QTimer>

#include "frame/shell/guarded_action.h"
#include "guest_demo/guest_demo_page.h"
#include "guest_demo/guest_demo_review_dialog.h"
#include "guest_demo/guest_demo_walk_order.h"
#include "learning/delta_visibility.h"
#include "learning/learning_action_bar.h"

namespace vorlen::guest_demo {

namespace {

using learning::LearningActionBar;
using learning::LearningActionVariant;

// Sets primary as the default look, so that callers name a variant only when they want another
// one.
LearningActionBar* single(const QString& label, std::function<void()> action,
                          LearningActionVariant variant = LearningActionVariant::primary) {
  return LearningActionBar::single(label, std::move(action), variant);
}

// Keeps each button's label, variant and action together. The bar's own function takes the two
// actions side by side before the second label, so the order changes here.
LearningActionBar* pair(const QString& first, LearningActionVariant firstVariant,
                        std::function<void()> firstAction, const QString& second,
                        LearningActionVariant secondVariant, std::function<void()> secondAction) {
  return LearningActionBar::pair(first, firstVariant, std::move(firstAction), std::move(secondAction), second,
                                 secondVariant);
}

// False also when the node has no question at this index, so a footer does not offer to check an
// answer that is not there.
bool finalAnswerVisible(const GuestDemoPublicSnapshot& snapshot, const QString& node, int questionIndex) {
  const GuestDemoProblemEntry* entry = guestDemoProblemEntryAt(snapshot, node, questionIndex);
  return entry && learning::deltaJsonHasVisibleContent(entry->problem->finalAnswerDelta);
}

}  // namespace

// ---- Learn ----

void GuestDemoPage::startLearn() {
  const GuestDemoSnapshotData* data = currentData();
  // A failed load still enters the learn stage. With learn_ empty, showLearn then shows the
  // failure instead of the selection staying on screen.
  if (data && std::holds_alternative<GuestDemoSnapshotFailed>(*data)) {
    stage_ = Stage::learn;
    learn_.reset();
    walkBroken_ = false;
    rebuild();
    return;
  }
  if (const auto snapshot = snapshotOf(data)) {
    startLearnWith(*snapshot);
    return;
  }
  // No snapshot yet: the stage is entered without a session, which showLearn draws as loading.
  stage_ = Stage::learn;
  learn_.reset();
  walkBroken_ = false;
  rebuild();
}

// Tells startLearnWith and restartLearn whether the page has gone elsewhere. Being busy counts
// only outside the learn stage, so a restart from within learn may go on, while the challenge and
// review stages count whether or not the page is busy.
bool GuestDemoPage::learnStartAbandoned() const {
  return (busy_ > 0 && stage_ != Stage::learn) || stage_ == Stage::challenge || stage_ == Stage::review;
}

void GuestDemoPage::startLearnWith(const GuestDemoPublicSnapshot& snapshot) {
  // Does nothing while a start is running, when a walk exists, or after the walk was found broken.
  // A caller that wants a new walk has to clear these first, as restartLearn does.
  if (learnStarting_ || learn_ || walkBroken_) return;
  learnStarting_ = true;
  // Clears the flag on each way out, including the early returns below; left set, it would block
  // later starts.
  const auto clear = qScopeGuard([this] { learnStarting_ = false; });
  // A snapshot whose flows do not lead to the sub-problems is marked as broken before anything in
  // the store is touched, so the stored progress survives.
  if (!guestDemoFlowsReachSubProblems(snapshot)) {
    stage_ = Stage::learn;
    walkBroken_ = true;
    learn_.reset();
    rebuild();
    return;
  }
  // Every learn walk begins at the first node.
  store().clearLearn();
  // The page is checked again after each store call. If it has moved to another walk, the start
  // ends before stage_ and learn_ are set, so the other walk's screen is not replaced.
  if (learnStartAbandoned()) return;
  GuestDemoIdSet presented = store().loadPresentedDirectories();
  if (learnStartAbandoned()) return;
  // The page takes its copy before the set is moved into the session on the next line; the other
  // way round it would copy a moved-from set.
  presentedDirectoryIds_ = presented;
  GuestDemoLearnSession session = GuestDemoLearnSession::start(snapshot, std::move(presented));
  store().saveLearn(session.progress);
  if (learnStartAbandoned()) return;
  stage_ = Stage::learn;
  walkBroken_ = false;
  learn_ = std::move(session);
  rebuild();
}

void GuestDemoPage::saveLearn() {
  if (learn_) store().saveLearn(learn_->progress);
}

void GuestDemoPage::showLearn(const GuestDemoSnapshotData& data,
                              const std::optional<GuestDemoPublicSnapshot>& snapshot) {
  // Without a session or a snapshot there is nothing to walk, so the data decides between the
  // failure and the loading screen. The checks that follow go from the finished walk to a waiting
  // directory and then to the phases.
  if (!learn_ || !snapshot) {
    if (const auto* failed = std::get_if<GuestDemoSnapshotFailed>(&data)) {
      showFailure(failed->kind, QStringLiteral("请重试或稍后再打开。"));
    } else {
      showLoading();
    }
    return;
  }
  const GuestDemoLearnProgress& p = learn_->progress;
  if (p.complete) {
    // Copied into the closure because the snapshot parameter is only a reference, while the button
    // may be pressed long after this call has returned.
    const GuestDemoPublicSnapshot at = *snapshot;
    showCompletion(QStringLiteral("本机示例学习已走完"), [this, at] { restartLearn(at); });
    return;
  }
  if (p.pendingDirectoryId) {
    showDirectoryIntro(*p.pendingDirectoryId, p.currentNodeId, p.doneIds, learn_->snapshot, [this] {
      // The session may have been reset between drawing the screen and the click, so the callback
      // checks it again.
      if (!learn_) return;
      learn_->acknowledgeDirectory();
      // The session updates its own set first, then the page takes it over. The set and the
      // progress are saved separately, and the rebuild comes last so that it draws the new state.
      presentedDirectoryIds_ = learn_->progress.presentedDirectoryIds;
      store().savePresentedDirectories(presentedDirectoryIds_);
      saveLearn();
      rebuild();
    });
    return;
  }
  // The answer is shown while rating and studying. In the self-test it appears only after the
  // visitor asks for it, and in the check phase it stays hidden.
  const bool reveal = p.phase == GuestDemoLearnPhase::rate || p.phase == GuestDemoLearnPhase::study ||
                      (p.phase == GuestDemoLearnPhase::selfTest && selfTestAnswerRevealed_);
  // The flow is opened only in the study phase. The walk uses the session's own snapshot, the one
  // it was started with, rather than the one passed in.
  showWalk(
      p.currentNodeId, p.doneIds, [this] { return learnFooter(); }, 0, reveal,
      p.phase == GuestDemoLearnPhase::study, learn_->snapshot);
}

QWidget* GuestDemoPage::learnFooter() {
  // Wraps a change to the session into a button action: apply, save, redraw. The order matters,
  // since saving first would store the old progress and redrawing first would show it.
  const auto step = [this](std::function<void(GuestDemoLearnSession&)> change) {
    return [this, change] {
      if (!learn_) return;
      change(*learn_);
      saveLearn();
      rebuild();
    };
  };
  const GuestDemoLearnProgress& p = learn_->progress;
  switch (p.phase) {
    case GuestDemoLearnPhase::check:
      return single(QStringLiteral("核对答案"), step([](GuestDemoLearnSession& s) { s.revealAnswer(); }));
    case GuestDemoLearnPhase::rate:
      return pair(QStringLiteral("没掌握"), LearningActionVariant::destructive,
                  step([](GuestDemoLearnSession& s) { s.beginStudy(); }), QStringLiteral("掌握了"),
                  LearningActionVariant::primary, [this] {
                    if (!learn_) return;
                    // Node and snapshot are copied before the grade, which may move the walk on;
                    // the toast is about the node just graded, not the one shown next.
                    const QString node = learn_->progress.currentNodeId;
                    const GuestDemoPublicSnapshot snapshot = learn_->snapshot;
                    learn_->markMastered();
                    saveLearn();
                    rebuild();
                    showMasteredToast(node, snapshot, 0);
                  });
    case GuestDemoLearnPhase::study:
      return single(QStringLiteral("我看懂了，独立做一遍"), step([this](GuestDemoLearnSession& s) {
                      s.beginSelfTest();
                      // Hides the answer again before the redraw, so a new attempt does not open
                      // with the answer from an earlier one.
                      selfTestAnswerRevealed_ = false;
                    }));
    case GuestDemoLearnPhase::selfTest:
      break;
  }
  // The check button appears only if there is an answer to check. Without one the self-test goes
  // straight to the two grades.
  if (finalAnswerVisible(learn_->snapshot, p.currentNodeId, 0) && !selfTestAnswerRevealed_) {
    return single(QStringLiteral("核对答案"), [this] {
      selfTestAnswerRevealed_ = true;
      rebuild();
    });
  }
  return pair(
      QStringLiteral("没掌握"), LearningActionVariant::destructive, step([this](GuestDemoLearnSession& s) {
        s.beginStudy();
        // Both grades clear the flag before the redraw, so the next node's self-test starts with
        // its answer hidden.
        selfTestAnswerRevealed_ = false;
      }),
      QStringLiteral("掌握了"), LearningActionVariant::primary, step([this](GuestDemoLearnSession& s) {
        s.markMastered();
        selfTestAnswerRevealed_ = false;
      }));
}

// The snapshot comes by value because the walk that it belongs to is reset below, and the task may
// run on after the caller's closure is gone.
void GuestDemoPage::restartLearn(GuestDemoPublicSnapshot snapshot) {
  QPointer<GuestDemoPage> self(this);
  startBusy(QStringLiteral("GuestDemoPage.restartLearn"), [self, snapshot]() -> QCoro::Task<void> {
    // The coroutine gets the page and the snapshot as parameters, which live in its own frame.
    // Captures would belong to the lambda object, which can be destroyed while the coroutine is
    // suspended.
    return [](QPointer<GuestDemoPage> page, GuestDemoPublicSnapshot at) -> QCoro::Task<void> {
      if (!page) co_return;
      // The acknowledged intros are forgotten too.
      page->store().clearLearn();
      page->store().clearPresentedDirectories();
      // Checked after the store is cleared but before the page's fields change, so a page that
      // went to another walk keeps its state.
      if (page->learnStartAbandoned()) co_return;
      // These resets must come before startLearnWith, which refuses to start while learn_,
      // walkBroken_ or learnStarting_ is set.
      page->learn_.reset();
      page->walkBroken_ = false;
      page->learnStarting_ = false;
      page->presentedDirectoryIds_.clear();
      page->startLearnWith(at);
    }(self, snapshot);
  });
}

// ---- Review ----

void GuestDemoPage::startReview() {
  // The weak pointer lets the task notice that the page was destroyed while the dialog was open.
  QPointer<GuestDemoPage> self(this);
  shell::startGuarded(QStringLiteral("GuestDemoPage.startReview"), this,
                      [self] { return runStartReview(self); });
}

QCoro::Task<void> GuestDemoPage::runStartReview(QPointer<GuestDemoPage> self) {
  if (!self) co_return;
  // The coroutine holds its own store object, so it does not have to reach through the page while
  // it waits for the dialog.
  GuestDemoProgressStore store = self->store();
  const std::optional<GuestDemoReviewDialogChoice> choice = co_await showGuestDemoReviewDialog(self, store);
  // Both are checked after the wait: the page may be gone, and a dialog closed without a choice
  // leaves the current screen as it was.
  if (!self || !choice) co_return;
  const GuestDemoSnapshotData* data = self->currentData();
  // The choice is kept on the page because the snapshot may not be there yet; startReviewWith
  // reads it once there is one.
  self->pendingReviewChoice_ = choice;
  self->stage_ = Stage::review;
  self->review_.reset();
  self->walkBroken_ = false;
  // With a failed load or no snapshot the review stage is entered without a session, and
  // showReview draws the failure or the loading screen.
  if (data && std::holds_alternative<GuestDemoSnapshotFailed>(*data)) {
    self->rebuild();
    co_return;
  }
  const auto snapshot = self->snapshotOf(data);
  if (snapshot) {
    self->startReviewWith(*snapshot);
  } else {
    self->rebuild();
  }
}

void GuestDemoPage::startReviewWith(const GuestDemoPublicSnapshot& snapshot) {
  // Besides the checks the learn start makes, a choice from the dialog must be waiting, since it
  // decides which kind of session is created.
  if (reviewStarting_ || review_ || walkBroken_ || !pendingReviewChoice_) return;
  reviewStarting_ = true;
  const auto clear = qScopeGuard([this] { reviewStarting_ = false; });
  if (!guestDemoFlowsReachSubProblems(snapshot)) {
    stage_ = Stage::review;
    walkBroken_ = true;
    review_.reset();
    rebuild();
    return;
  }
  std::optional<GuestDemoReviewSession> session;
  // Resuming reads the stored progress and can come back empty. The other two choices begin a new
  // walk on the strict or the robust track.
  switch (*pendingReviewChoice_) {
    case GuestDemoReviewDialogChoice::resume:
      session = GuestDemoReviewSession::restore(snapshot, store().loadReview());
      break;
    case GuestDemoReviewDialogChoice::startStrict:
      session = GuestDemoReviewSession::start(snapshot, GuestDemoReviewTrack::strict);
      break;
    case GuestDemoReviewDialogChoice::startRobust:
      session = GuestDemoReviewSession::start(snapshot, GuestDemoReviewTrack::robust);
      break;
  }
  if (!session) {
    // The stored walk is gone or stands on a node the tree lacks.
    stage_ = Stage::review;
    walkBroken_ = true;
    review_.reset();
    rebuild();
    return;
  }
  // Saved at once, so a walk left before its first grade is already in the store to be resumed.
  store().saveReview(session->progress);
  stage_ = Stage::review;
  walkBroken_ = false;
  review_ = std::move(session);
  // Only a walk that has started uses up the choice; the returns above leave it waiting.
  pendingReviewChoice_.reset();
  rebuild();
}

void GuestDemoPage::saveReview() {
  if (review_) store().saveReview(review_->progress);
}

void GuestDemoPage::showReview(const GuestDemoSnapshotData& data,
                               const std::optional<GuestDemoPublicSnapshot>& snapshot) {
  if (!review_ || !snapshot) {
    if (const auto* failed = std::get_if<GuestDemoSnapshotFailed>(&data)) {
      showFailure(failed->kind, QStringLiteral("请重试或稍后再打开。"));
    } else {
      showLoading();
    }
    return;
  }
  const GuestDemoReviewProgress& p = review_->progress;
  if (p.complete) {
    // The finished walk is removed from the store before the dialog opens again, because the
    // dialog is given that store. Going back to the selection first also takes the completion
    // screen away.
    showCompletion(QStringLiteral("本机示例复习已走完"), [this] {
      store().clearReview();
      backToSelection();
      startReview();
    });
    return;
  }
  // The answer shows only while the problem itself is being graded: not while a gate is open and
  // not while the flow is on screen.
  const bool reveal = reviewAnswerRevealed_ && p.gate == GuestDemoReviewGate::none && !p.showFlow;
  showWalk(
      p.currentNodeId, p.doneIds, [this] { return reviewFooter(); }, reviewQuestionIndex_, reveal, p.showFlow,
      review_->snapshot);
}

// The branches run from the most specific state to the plain grading at the end, and their order
// counts: an open choice or path is handled before the answer check and the flow.
QWidget* GuestDemoPage::reviewFooter() {
  // Every grade hides the answer again in the same change.
  const auto step = [this](std::function<void(GuestDemoReviewSession&)> change) {
    return [this, change] {
      if (!review_) return;
      change(*review_);
      reviewAnswerRevealed_ = false;
      saveReview();
      rebuild();
    };
  };
  // The reference is used only while the footer is being built. The button actions go through
  // review_ again and check it, as the session may be gone by then.
  GuestDemoReviewSession& s = *review_;
  const GuestDemoReviewProgress& p = s.progress;
  if (s.isAwaitingChoice()) {
    return pair(QStringLiteral("过了"), LearningActionVariant::secondary,
                step([](GuestDemoReviewSession& r) { r.choosePassed(); }), QStringLiteral("还要再练"),
                LearningActionVariant::primary,
                step([](GuestDemoReviewSession& r) { r.chooseMorePractice(); }));
  }
  if (s.isShowingPath()) {
    // The label stays at more practice unless the gate was passed. After a pass with two
    // questions, index 0 offers the next question and index 1 the next problem type.
    QString label = QStringLiteral("继续练习");
    if (p.gatePassed == true) {
      label = hasMoreGuestDemoQuestions(s.snapshot, p.currentNodeId, reviewQuestionIndex_)
                  ? QStringLiteral("下一题")
                  : QStringLiteral("下一题型");
    }
    return single(label, step([this](GuestDemoReviewSession& r) {
                    // When this returns true, the view is put back to its starting form: flow
                    // hidden and problem panel open.
                    if (r.continueAfterPath(reviewQuestionIndex_)) {
                      flowVisible_ = false;
                      stemExpanded_ = true;
                    }
                  }));
  }
  // Grading waits until the answer has been looked at, provided the question has a visible one.
  // Otherwise the grades appear at once.
  if (!p.showFlow && p.gate == GuestDemoReviewGate::none && !reviewAnswerRevealed_ &&
      finalAnswerVisible(s.snapshot, p.currentNodeId, reviewQuestionIndex_)) {
    return single(QStringLiteral("核对答案"), [this] {
      reviewAnswerRevealed_ = true;
      rebuild();
    });
  }
  if (p.showFlow) {
    return single(QStringLiteral("继续复习"), step([](GuestDemoReviewSession& r) { r.continueAfterFlow(); }));
  }
  // Two of the three buttons share this action, so both record the same grade.
  const auto notMastered = step([](GuestDemoReviewSession& r) { r.gradeNotMastered(); });
  return LearningActionBar::triple(
      [this] {
        // Does the same steps in the same order as the helper above, but it needs the values from
        // before the grade for the toast.
        if (!review_) return;
        const QString node = review_->progress.currentNodeId;
        const GuestDemoPublicSnapshot snapshot = review_->snapshot;
        // The question index is copied with the node, because the toast has to name the question
        // that was graded even if the grade moves the walk on.
        const int index = reviewQuestionIndex_;
        review_->gradeMastered();
        reviewAnswerRevealed_ = false;
        saveReview();
        rebuild();
        showMasteredToast(node, snapshot, index);
      },
      notMastered, notMastered);
}

// ---- Challenge ----

void GuestDemoPage::startChallenge() {
  // Sets the page's challenge state back to its beginning and takes the intros already seen from
  // the store. The stored done ids are left alone; only restartChallenge clears them.
  GuestDemoIdSet presented = store().loadPresentedDirectories();
  stage_ = Stage::challenge;
  walkBroken_ = false;
  challengeVerdict_.reset();
  challengeRetryIds_.clear();
  challengeQuestionIndex_ = reviewQuestionIndex_ = 0;
  // With no tracked node, the next showChallenge treats whatever node it gets as new. The same
  // goes for the directory node below, whose lookup then runs again.
  trackedNode_.reset();
  flowVisible_ = false;
  stemExpanded_ = true;
  challengeDirectoryNode_.reset();
  challengePendingDirectory_.reset();
  presentedDirectoryIds_ = std::move(presented);
  rebuild();
}

void GuestDemoPage::showChallenge(const GuestDemoSnapshotData& data) {
  // A busy page shows the completion screen before the data is looked at, so neither a failure nor
  // a node replaces it during that time.
  if (busy_ > 0 || std::holds_alternative<GuestDemoSnapshotFinished>(data)) {
    showCompletion(QStringLiteral("本机示例挑战已走完"), [this] { restartChallenge(); });
    return;
  }
  if (const auto* failed = std::get_if<GuestDemoSnapshotFailed>(&data)) {
    showFailure(failed->kind, QStringLiteral("请重试或稍后再打开。"));
    return;
  }
  // Finished and failed data have returned above, so only ready data may arrive here; std::get
  // throws on any other alternative.
  const auto& ready = std::get<GuestDemoSnapshotReady>(data);
  const QString& node = ready.next;
  // A refresh kept a node the new tree lacks: "重试" reloads and so finds the walk's place again.
  if (!ready.snapshot.treeNodes.empty() && !guestDemoTreeHasNode(ready.snapshot, node)) {
    showFailure(GuestDemoLoadFailKind::generic, QStringLiteral("请重试或稍后再打开。"));
    return;
  }
  // The intro is looked up once per node and then remembered. After it is acknowledged, later
  // redraws of the same node go straight to the walk.
  if (challengeDirectoryNode_ != node) {
    challengeDirectoryNode_ = node;
    challengePendingDirectory_ = pendingGuestDemoDirectory(ready.snapshot, node, presentedDirectoryIds_);
  }
  if (challengePendingDirectory_) {
    showDirectoryIntro(*challengePendingDirectory_, node, ready.doneIds, ready.snapshot, [this] {
      // A second click finds nothing waiting and returns. The id is put into the set before the
      // optional is cleared, as it could not be read afterwards.
      if (!challengePendingDirectory_) return;
      presentedDirectoryIds_.insert(*challengePendingDirectory_);
      challengePendingDirectory_.reset();
      store().savePresentedDirectories(presentedDirectoryIds_);
      rebuild();
    });
    return;
  }
  // A new node starts at its first question without a verdict, with the flow hidden and the
  // problem open. The retry ids are not cleared here, because they gather over the whole walk.
  if (trackedNode_ != node) {
    trackedNode_ = node;
    challengeVerdict_.reset();
    challengeQuestionIndex_ = 0;
    flowVisible_ = false;
    stemExpanded_ = true;
  }
  // The verdict opens both the flow and the answer, so the visitor has to decide first and sees
  // the solution afterwards.
  const bool verdict = challengeVerdict_.has_value();
  const bool reveal = verdict && finalAnswerVisible(ready.snapshot, node, challengeQuestionIndex_);
  // The footer closure keeps its own copy, because the reference into data is only good during
  // this call.
  const GuestDemoSnapshotReady at = ready;
  showWalk(
      node, ready.doneIds, [this, at] { return challengeFooter(at); }, challengeQuestionIndex_, reveal,
      verdict, ready.snapshot);
}

QWidget* GuestDemoPage::challengeFooter(const GuestDemoSnapshotReady& ready) {
  const QString node = ready.next;
  // Hands the result to the notifier and changes nothing on the page itself. The task is guarded
  // and holds the page weakly, so it can start after the page has gone.
  const auto record = [this](bool passed, GuestDemoIdSet retry) {
    QPointer<GuestDemoPage> self(this);
    shell::startGuarded(QStringLiteral("GuestDemoPage.recordChallengeResult"), this,
                        [self, passed, retry]() -> QCoro::Task<void> {
                          // This lambda is not a coroutine but returns a task, so a vanished page
                          // needs a task that finishes at once.
                          if (!self) return []() -> QCoro::Task<void> { co_return; }();
                          return self->snapshotNotifier().recordChallengeResult(passed, retry);
                        });
  };
  if (!challengeVerdict_) {
    return pair(
        QStringLiteral("过了"), LearningActionVariant::secondary,
        [this] {
          challengeVerdict_ = true;
          rebuild();
        },
        QStringLiteral("还要再练"), LearningActionVariant::primary,
        [this, node] {
          challengeVerdict_ = false;
          // The node is remembered for retry as soon as it is judged, before the visitor presses
          // on, and it stays in the set for the nodes that follow.
          challengeRetryIds_.insert(node);
          rebuild();
        });
  }
  if (*challengeVerdict_) {
    // Further questions of the same node are gone through locally. Nothing is recorded until the
    // last one is passed, so a node with two questions is reported once.
    if (hasMoreGuestDemoQuestions(ready.snapshot, node, challengeQuestionIndex_)) {
      return single(QStringLiteral("下一题"), [this] {
        ++challengeQuestionIndex_;
        // The node stays the same, so showChallenge does not reset this state; it has to be done
        // here for the next question.
        challengeVerdict_.reset();
        flowVisible_ = false;
        stemExpanded_ = true;
        rebuild();
      });
    }
    // The retry ids are read when the button is pressed, not when the footer is built.
    return single(QStringLiteral("下一题型"), [this, record] { record(true, challengeRetryIds_); });
  }
  return single(
      QStringLiteral("继续练习"),
      [this, record, node] {
        // The set is copied so that the page's own stays as it is. Adding a node that the verdict
        // has already put there changes nothing.
        GuestDemoIdSet retry = challengeRetryIds_;
        retry.insert(node);
        record(false, retry);
      },
      LearningActionVariant::secondary);
}

void GuestDemoPage::restartChallenge() {
  QPointer<GuestDemoPage> self(this);
  startBusy(QStringLiteral("GuestDemoPage.restartChallenge"), [self]() -> QCoro::Task<void> {
    // The page is passed as a parameter for the same reason as in restartLearn: it must stay
    // available after the coroutine is suspended.
    return [](QPointer<GuestDemoPage> page) -> QCoro::Task<void> {
      if (!page) co_return;
      page->store().clearDoneIds();
      page->store().clearPresentedDirectories();
      // The stored ids are cleared before this wait and the page's fields after it, so until the
      // reset is done the page still has its old walk state.
      co_await page->snapshotNotifier().resetProgress();
      // The page can be destroyed during the wait, so the pointer is checked again before its
      // fields are written.
      if (!page) co_return;
      // Resets the same walk fields as startChallenge, but leaves the stage as it is and empties
      // the presented directories instead of loading them, so the intros appear again.
      page->challengeVerdict_.reset();
      page->challengeRetryIds_.clear();
      page->challengeQuestionIndex_ = page->reviewQuestionIndex_ = 0;
      page->trackedNode_.reset();
      page->flowVisible_ = false;
      page->stemExpanded_ = true;
      page->challengeDirectoryNode_.reset();
      page->challengePendingDirectory_.reset();
      page->presentedDirectoryIds_.clear();
    }(self);
  });
}

}  // namespace vorlen::guest_demo
