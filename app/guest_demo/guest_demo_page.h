/*
 * Declares a widget that switches between a selection stage and three walks, and holds the state
 * of all of them itself. Learn and review each live in an optional session object, while the
 * challenge is spread over plain fields such as the verdict, the retry ids and the question index.
 * Outside code drives the page through the three start methods and backToSelection, and reads it
 * through const getters. The asynchronous parts are static coroutines that receive the page as a
 * QPointer, since a suspended coroutine can outlast the widget.
 */
#pragma once
// The page of a demo spectrum for a visitor without an account: the choice of a way in, then the chosen
// walk (learn, review or challenge) on the page itself. One page serves one fixture key.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"
#include "guest_demo/guest_demo_learn_session.h"
#include "guest_demo/guest_demo_progress_store.h"
#include "guest_demo/guest_demo_review_session.h"
#include "guest_demo/guest_demo_snapshot_provider.h"

namespace vorlen::guest_demo {

class GuestDemoPage : public QWidget {
  Q_OBJECT
 public:
  enum class Stage { selection, challenge, learn, review };

  GuestDemoPage(state::StateContainer& container, QString fixtureKey, QWidget* parent = nullptr);
  ~GuestDemoPage() override;

  const QString& fixtureKey() const { return fixtureKey_; }
  Stage stage() const { return stage_; }
  bool isWalkBroken() const { return walkBroken_; }
  int busyCount() const { return busy_; }
  // This and reviewSession hand out a reference to the member, so test the optional before using
  // it and do not keep the reference beyond the page's life.
  const std::optional<GuestDemoLearnSession>& learnSession() const { return learn_; }
  const std::optional<GuestDemoReviewSession>& reviewSession() const { return review_; }
  int reviewQuestionIndex() const { return reviewQuestionIndex_; }
  int challengeQuestionIndex() const { return challengeQuestionIndex_; }

  void startLearn();
  void startChallenge();
  // Opens the review dialog first; the walk starts with its choice.
  void startReview();
  void backToSelection();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Screen;
  const state::AsyncNotifierHolder<GuestDemoSnapshot>& holder() const;
  GuestDemoSnapshot& snapshotNotifier();
  GuestDemoProgressStore& store();
  bool signedIn() const;
  const GuestDemoSnapshotData* currentData();

  void rebuild();
  // The footer may be left out; header and body have no default.
  void showScreen(QWidget* header, QWidget* body, QWidget* footer = nullptr);
  void buildDispatch(const GuestDemoSnapshotData& data);
  std::optional<GuestDemoPublicSnapshot> snapshotOf(const GuestDemoSnapshotData* data);
  bool isWalkStale(const GuestDemoPublicSnapshot& snapshot) const;
  void adopt(const GuestDemoPublicSnapshot& snapshot);
  void runPendingStarts(const GuestDemoPublicSnapshot& snapshot);
  void trackCurrentNode(const QString& node, bool flowVisible);

  // Screens.
  void showSelection();
  void showLoading();
  void showFailure(GuestDemoLoadFailKind kind, const QString& message);
  void showCompletion(const QString& message, std::function<void()> again);
  QWidget* header(bool back, std::function<void()> structure, QWidget* title = nullptr);
  void showWalk(const QString& node, const GuestDemoIdSet& done, const std::function<QWidget*()>& footer,
                int questionIndex, bool revealAnswer, bool showFlow, const GuestDemoPublicSnapshot& snapshot);
  void showDirectoryIntro(const QString& directoryId, const QString& node, const GuestDemoIdSet& done,
                          const GuestDemoPublicSnapshot& snapshot, std::function<void()> acknowledge);
  void openStructureSheet(const QString& node, const GuestDemoIdSet& done, bool atDirectory,
                          const std::optional<QString>& directoryId, const GuestDemoPublicSnapshot& snapshot);
  void showMasteredToast(const QString& node, const GuestDemoPublicSnapshot& snapshot, int questionIndex);

  // The learn walk.
  void startLearnWith(const GuestDemoPublicSnapshot& snapshot);
  bool learnStartAbandoned() const;
  void showLearn(const GuestDemoSnapshotData& data, const std::optional<GuestDemoPublicSnapshot>& snapshot);
  QWidget* learnFooter();
  void saveLearn();
  // Takes the snapshot by value, unlike startLearnWith, so the argument stays valid even if the
  // caller's own snapshot is replaced during the restart.
  void restartLearn(GuestDemoPublicSnapshot snapshot);

  // The review walk.
  static QCoro::Task<void> runStartReview(QPointer<GuestDemoPage> self);
  void startReviewWith(const GuestDemoPublicSnapshot& snapshot);
  void showReview(const GuestDemoSnapshotData& data, const std::optional<GuestDemoPublicSnapshot>& snapshot);
  QWidget* reviewFooter();
  void saveReview();

  // The challenge walk.
  void showChallenge(const GuestDemoSnapshotData& data);
  QWidget* challengeFooter(const GuestDemoSnapshotReady& ready);
  void restartChallenge();

  // Runs an asynchronous restart with the busy count raised: "换一种演示" hides meanwhile.
  static QCoro::Task<void> runBusy(QPointer<GuestDemoPage> self, std::function<QCoro::Task<void>()> action);
  void startBusy(const QString& label, std::function<QCoro::Task<void>()> action);

  // Becomes null if the container is destroyed first, though the constructor takes a reference;
  // test it before use.
  QPointer<state::StateContainer> container_;
  QString fixtureKey_;
  // Optional because the store has no default constructor: it needs a Preferences reference and a
  // fixture key. That Preferences object must outlive the store.
  std::optional<GuestDemoProgressStore> store_;
  Stage stage_ = Stage::selection;
  bool stemExpanded_ = true;
  std::optional<QString> trackedNode_;
  bool flowVisible_ = false;
  bool walkBroken_ = false;
  // The types do not tie the sessions to stage_, so the stage alone is no proof that a session is
  // present.
  std::optional<GuestDemoLearnSession> learn_;
  std::optional<GuestDemoReviewSession> review_;
  std::optional<GuestDemoPublicSnapshot> lastSnapshot_;
  std::optional<GuestDemoReviewDialogChoice> pendingReviewChoice_;
  bool learnStarting_ = false;
  bool reviewStarting_ = false;
  bool selfTestAnswerRevealed_ = false;
  bool reviewAnswerRevealed_ = false;
  // Three states: empty means no verdict, which is different from a verdict of false.
  std::optional<bool> challengeVerdict_;
  GuestDemoIdSet challengeRetryIds_;
  int challengeQuestionIndex_ = 0;
  GuestDemoIdSet presentedDirectoryIds_;
  std::optional<QString> challengeDirectoryNode_;
  std::optional<QString> challengePendingDirectory_;
  // A count rather than a flag, so that overlapping runs can be told apart: with two running it
  // stands at 2, and the end of one leaves 1, which is still busy.
  int busy_ = 0;
  int reviewQuestionIndex_ = 0;

  QWidget* screen_ = nullptr;
  bool builtWide_ = true;
  bool markBrokenQueued_ = false;
  bool selectionShown_ = false;
};

}  // namespace vorlen::guest_demo
