/*
 * Shows one screen of the guest demo at a time: the entry chooser, loading, a failure, a
 * completion or a step of a walk. Snapshot changes, buttons and finished tasks lead to rebuild,
 * which chooses the screen from stage_, busy_ and the snapshot. buildDispatch first carries new
 * data into the running walks, then draws the stage. Since showScreen replaces the whole widget
 * tree, whatever must survive a rebuild lives in the page's fields. State changes found necessary
 * during a build are queued to the event loop, so builds do not nest.
 */
#include "guest_demo/guest_demo_page.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "client/api_client.h"
#include "client/session_manager.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "frame/wiring/app_providers.h"
#include "guest_demo/guest_demo_picker.h"
#include "guest_demo/guest_demo_structure_sheet.h"
#include "guest_demo/guest_demo_style.h"
#include "guest_demo/guest_demo_views.h"
#include "guest_demo/guest_demo_walk_order.h"
#include "learning/directory_gate_view.h"
#include "learning/learning_mode_chooser.h"
#include "learning/mastered_path.h"
#include "node/previews/node_content_preview.h"
#include "richtext/delta_json.h"
#include "richtext/editors/views/inline_delta_text.h"

namespace vorlen::guest_demo {

GuestDemoPage::GuestDemoPage(state::StateContainer& container, QString fixtureKey, QWidget* parent)
    : QWidget(parent), container_(&container), fixtureKey_(std::move(fixtureKey)) {
  setObjectName(QStringLiteral("guest-demo-page"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Watched in every stage, so the snapshot loads while the visitor still chooses.
  connect(container.watch(holder(), this), &state::Subscription::changed, this, [this] { rebuild(); });
  rebuild();
}

GuestDemoPage::~GuestDemoPage() = default;

const state::AsyncNotifierHolder<GuestDemoSnapshot>& GuestDemoPage::holder() const {
  return guestDemoSnapshotProvider(fixtureKey_);
}

GuestDemoSnapshot& GuestDemoPage::snapshotNotifier() {
  return container_->notifier(holder());
}

GuestDemoProgressStore& GuestDemoPage::store() {
  // Created at the first call and then kept, so later calls share one store for this fixture key.
  if (!store_) store_.emplace(*container_->read(guestDemoPreferencesProvider), fixtureKey_);
  return *store_;
}

bool GuestDemoPage::signedIn() const {
  if (!container_) return false;
  try {
    return container_->read(clientProvider)->authSession().signedInUser().has_value();
  } catch (const MissingSessionError&) {
    // A missing session counts as signed out, so the demo also opens for a client that has none.
    return false;
  }
}

const GuestDemoSnapshotData* GuestDemoPage::currentData() {
  if (!container_) return nullptr;
  const auto& value = container_->read(holder());
  // Null while a load runs, even if the holder still carries an earlier value.
  return value.isLoading() ? nullptr : value.valueOrNull();
}

void GuestDemoPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = window()->width() >= style::kStemToggleMinWindowWidth;
  // The header depends on the window width for its problem toggle, so only crossing the limit
  // while a flow is visible needs a new screen. rebuild renews builtWide_, so one crossing causes
  // one rebuild, not one for each resize event.
  if (wide != builtWide_ && flowVisible_) rebuild();
}

// ---- Build and dispatch ----

void GuestDemoPage::showScreen(QWidget* headerView, QWidget* body, QWidget* footer) {
  // The new screen takes ownership of the parts through its layout. Header and footer may be null;
  // the body gets the spare height.
  auto* screen = new QWidget(this);
  screen->setObjectName(QStringLiteral("guest-demo-screen"));
  auto* column = new QVBoxLayout(screen);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (headerView) column->addWidget(headerView);
  column->addWidget(body, 1);
  if (footer) column->addWidget(footer);
  if (screen_) {
    // Deletion is deferred because the swap can run inside a click on the old screen itself, for
    // example its back button.
    screen_->hide();
    screen_->deleteLater();
  }
  screen_ = screen;
  selectionShown_ = false;
  layout()->addWidget(screen);
  screen->show();
}

void GuestDemoPage::rebuild() {
  if (!container_) return;
  builtWide_ = window()->width() >= style::kStemToggleMinWindowWidth;
  if (stage_ == Stage::selection) {
    // Nothing of the choice depends on the snapshot: a load that ends meanwhile leaves the picker sliding.
    if (!selectionShown_) showSelection();
    return;
  }
  const auto& value = container_->read(holder());
  // Comes ahead of the loading and error checks: while a challenge task runs, the completion stays
  // on screen whatever the snapshot does, and its repeat action does nothing.
  if (stage_ == Stage::challenge && busy_ > 0) {
    showCompletion(QStringLiteral("本机示例挑战已走完"), [] {});
    return;
  }
  // Tested before error and value, so a reload shows the loading view and not the screen of the
  // earlier result.
  if (value.isLoading()) {
    showLoading();
    return;
  }
  if (value.hasError() || !value.valueOrNull()) {
    showFailure(GuestDemoLoadFailKind::generic, QStringLiteral("请重试或稍后再打开。"));
    return;
  }
  buildDispatch(*value.valueOrNull());
}

// Finds the snapshot belonging to data and remembers it. Null data falls back to the remembered
// one, a failure forgets it and gives none, ready and finished data replace it. The last branch
// relies on these three being the only kinds, as std::get throws on another.
std::optional<GuestDemoPublicSnapshot> GuestDemoPage::snapshotOf(const GuestDemoSnapshotData* data) {
  if (!data) return lastSnapshot_;
  if (std::holds_alternative<GuestDemoSnapshotFailed>(*data)) {
    lastSnapshot_.reset();
    return std::nullopt;
  }
  if (const auto* ready = std::get_if<GuestDemoSnapshotReady>(data)) {
    lastSnapshot_ = ready->snapshot;
  } else {
    lastSnapshot_ = std::get<GuestDemoSnapshotFinished>(*data).snapshot;
  }
  return lastSnapshot_;
}

// Tells whether an unfinished learn or review walk stands on a node that the given tree lacks. If
// learn is at node n3 and a reload brings a tree without n3, the walk is stale; a completed walk
// is not, whatever the tree holds.
bool GuestDemoPage::isWalkStale(const GuestDemoPublicSnapshot& snapshot) const {
  if (stage_ == Stage::learn && learn_ && !learn_->progress.complete)
    return !guestDemoTreeHasNode(snapshot, learn_->progress.currentNodeId);
  if (stage_ == Stage::review && review_ && !review_->progress.complete)
    return !guestDemoTreeHasNode(snapshot, review_->progress.currentNodeId);
  return false;
}

void GuestDemoPage::adopt(const GuestDemoPublicSnapshot& snapshot) {
  // A stale walk keeps the snapshot it was working on; buildDispatch then shows it as broken.
  if (isWalkStale(snapshot)) return;
  // A refresh reaches the walk without moving it.
  if (learn_) learn_->snapshot = snapshot;
  if (review_) review_->snapshot = snapshot;
}

// Starts a walk whose stage was chosen before the snapshot arrived; a review also needs the
// remembered choice. The start is queued, so the build under way finishes first. The timer holds
// its own copy of the snapshot and is dropped if the page is destroyed.
void GuestDemoPage::runPendingStarts(const GuestDemoPublicSnapshot& snapshot) {
  if (walkBroken_ || busy_ > 0) return;
  if (stage_ == Stage::learn && !learn_ && !learnStarting_) {
    QTimer::singleShot(0, this, [this, snapshot] { startLearnWith(snapshot); });
  } else if (stage_ == Stage::review && !review_ && !reviewStarting_ && pendingReviewChoice_) {
    QTimer::singleShot(0, this, [this, snapshot] { startReviewWith(snapshot); });
  }
}

void GuestDemoPage::buildDispatch(const GuestDemoSnapshotData& data) {
  const std::optional<GuestDemoPublicSnapshot> snapshot = snapshotOf(&data);
  if (snapshot) {
    adopt(*snapshot);
    runPendingStarts(*snapshot);
  }
  if (const auto* failed = std::get_if<GuestDemoSnapshotFailed>(&data)) {
    showFailure(failed->kind, QStringLiteral("请重试或稍后再打开。"));
    return;
  }
  const bool stale = snapshot && isWalkStale(*snapshot);
  // The failure is shown at once below, while the lasting mark is set from the event loop.
  // markBrokenQueued_ keeps further builds in between from queuing it again. Once set, walkBroken_
  // holds the failure screen even if a later snapshot has the node again, until it is cleared as
  // in backToSelection.
  if (stale && !walkBroken_ && !markBrokenQueued_) {
    markBrokenQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      markBrokenQueued_ = false;
      walkBroken_ = true;
      rebuild();
    });
  }
  if (walkBroken_ || stale) {
    showFailure(GuestDemoLoadFailKind::generic, QStringLiteral("这题的Vorlen还指不到小题"));
    return;
  }
  if ((stage_ == Stage::learn || stage_ == Stage::review) && !snapshot) {
    showFailure(GuestDemoLoadFailKind::generic, QStringLiteral("请重试或稍后再打开。"));
    return;
  }
  switch (stage_) {
    case Stage::challenge:
      showChallenge(data);
      return;
    case Stage::learn:
      showLearn(data, snapshot);
      return;
    case Stage::review:
      showReview(data, snapshot);
      return;
    case Stage::selection:
      showSelection();
      return;
  }
}

// Drops what belongs to a single problem, such as revealed answers, the verdict and question
// indexes, when the walk reaches another node. A rebuild on the same node keeps them, and a
// problem folded away above a flow that was already visible stays folded.
void GuestDemoPage::trackCurrentNode(const QString& node, bool flowVisible) {
  const bool changed = trackedNode_ != node;
  if (changed) {
    trackedNode_ = node;
    selfTestAnswerRevealed_ = false;
    reviewAnswerRevealed_ = false;
    challengeVerdict_.reset();
    challengeQuestionIndex_ = 0;
    reviewQuestionIndex_ = 0;
  }
  // A flow that comes into view brings the problem back above it.
  if (flowVisible && (!flowVisible_ || changed)) stemExpanded_ = true;
  flowVisible_ = flowVisible;
}

void GuestDemoPage::backToSelection() {
  // A running task may still work on the walk state, so leaving is refused until busy_ is back at
  // zero.
  if (busy_ >= 1) return;
  stage_ = Stage::selection;
  walkBroken_ = false;
  learn_.reset();
  review_.reset();
  pendingReviewChoice_.reset();
  // Cleared together with the walks, as a flag left set would keep runPendingStarts from starting
  // the next one.
  learnStarting_ = reviewStarting_ = false;
  trackedNode_.reset();
  flowVisible_ = false;
  stemExpanded_ = true;
  selfTestAnswerRevealed_ = reviewAnswerRevealed_ = false;
  challengeVerdict_.reset();
  challengeRetryIds_.clear();
  challengeQuestionIndex_ = reviewQuestionIndex_ = 0;
  rebuild();
}

// Counts the action in busy_ while it runs and rebuilds at both ends. Two overlapping actions take
// the count from 0 to 2 and back, so the page stays busy until the later one ends. The page may be
// destroyed during the await, hence the guarded pointer, which lives in the coroutine and is
// tested again before the count is lowered.
QCoro::Task<void> GuestDemoPage::runBusy(QPointer<GuestDemoPage> self,
                                         std::function<QCoro::Task<void>()> action) {
  if (!self) co_return;
  ++self->busy_;
  self->rebuild();
  auto lower = [&self] {
    if (!self) return;
    self->busy_ = std::max(0, self->busy_ - 1);
    self->rebuild();
  };
  try {
    co_await action();
  } catch (...) {
    // A failed action lowers the count too, or the page would stay busy; the exception then goes
    // on to the caller.
    lower();
    throw;
  }
  lower();
}

void GuestDemoPage::startBusy(const QString& label, std::function<QCoro::Task<void>()> action) {
  QPointer<GuestDemoPage> self(this);
  shell::startGuarded(label, this, [self, action] { return runBusy(self, action); });
}

// ---- Screens shared by the walks ----

QWidget* GuestDemoPage::header(bool back, std::function<void()> structure, QWidget* title) {
  GuestDemoHeaderInputs in;
  in.title = title;
  // Without a handler while busy, in line with the refusal in backToSelection.
  if (back && busy_ < 1) in.onBack = [this] { backToSelection(); };
  in.onStructure = std::move(structure);
  in.flowVisible = flowVisible_;
  in.stemExpanded = stemExpanded_;
  in.onToggleStem = [this] {
    stemExpanded_ = !stemExpanded_;
    rebuild();
  };
  in.signedIn = signedIn();
  in.windowWidth = window()->width();
  return buildGuestDemoHeader(std::move(in));
}

void GuestDemoPage::showSelection() {
  flowVisible_ = false;
  auto* picker = new GuestDemoPicker(fixtureKey_);
  auto* chooser = new learning::LearningModeChooser(
      QStringLiteral("以一道实例题，体验三种学习入口"), [this] { startLearn(); }, [this] { startReview(); },
      [this] { startChallenge(); }, picker);
  chooser->setObjectName(QStringLiteral("guest-demo-entry-chooser"));
  showScreen(header(false, nullptr), chooser);
  // Must follow showScreen, which clears it. While it is set, rebuild leaves the chooser alone and
  // so keeps the picker's state.
  selectionShown_ = true;
}

void GuestDemoPage::showLoading() {
  flowVisible_ = false;
  showScreen(header(true, nullptr), new GuestDemoLoadingView);
}

void GuestDemoPage::showFailure(GuestDemoLoadFailKind kind, const QString& message) {
  flowVisible_ = false;
  auto retry = [this] {
    // Reloading alone would not help a broken walk, because buildDispatch shows the failure as
    // long as walkBroken_ is set; so the retry returns to the chooser, which clears it.
    if (walkBroken_) {
      backToSelection();
      return;
    }
    QPointer<GuestDemoPage> self(this);
    shell::startGuarded(QStringLiteral("GuestDemoFailureView.retry"), this, [self]() -> QCoro::Task<void> {
      // This lambda is not a coroutine itself, so for a page that is gone it has to hand back a
      // task that simply ends.
      if (!self) return []() -> QCoro::Task<void> { co_return; }();
      return self->snapshotNotifier().reload();
    });
  };
  showScreen(header(false, nullptr), new GuestDemoFailureView(fixtureKey_, kind, message, retry));
}

void GuestDemoPage::showCompletion(const QString& message, std::function<void()> again) {
  flowVisible_ = false;
  showScreen(header(false, nullptr), new GuestDemoCompletionView(message, std::move(again)));
}

void GuestDemoPage::showWalk(const QString& node, const GuestDemoIdSet& done,
                             const std::function<QWidget*()>& footer, int questionIndex, bool revealAnswer,
                             bool showFlow, const GuestDemoPublicSnapshot& snapshot) {
  const GuestDemoProblemEntry* entry = guestDemoProblemEntryAt(snapshot, node, questionIndex);
  // A flow without segments counts as none. The problem is then shown regardless of stemExpanded_,
  // since there is no flow to fold it away for.
  const bool flowVisible = showFlow && entry && entry->answerFlow && !entry->answerFlow->segments.empty();
  // Has to run before stemExpanded_ is read and the header is built, because it can unfold the
  // problem and sets the flowVisible_ that the header shows.
  trackCurrentNode(node, flowVisible);
  const bool stemShown = flowVisible ? stemExpanded_ : true;
  // Node, done set and snapshot are captured as copies, since the button can be pressed long after
  // the caller's references have ended.
  auto structure = [this, node, done, snapshot] {
    openStructureSheet(node, done, false, std::nullopt, snapshot);
  };
  QWidget* top = header(true, structure);
  GuestDemoCanvasInputs canvas;
  canvas.entry = entry;
  canvas.stemShown = stemShown;
  canvas.showFlow = showFlow;
  canvas.revealAnswer = revealAnswer;
  canvas.nodeId = node;
  auto* body = new GuestDemoDerivationCanvas(canvas);
  auto* bottom = new QWidget;
  auto* row = new QVBoxLayout(bottom);
  row->setContentsMargins(style::kPageMargin, style::kFooterMarginTop, style::kPageMargin,
                          style::kPageMargin);
  row->addWidget(footer());
  showScreen(top, body, bottom);
}

void GuestDemoPage::showDirectoryIntro(const QString& directoryId, const QString& node,
                                       const GuestDemoIdSet& done, const GuestDemoPublicSnapshot& snapshot,
                                       std::function<void()> acknowledge) {
  flowVisible_ = false;
  QString title;
  QString intro;
  // If the tree has no such directory, title and intro stay empty and the screen still offers its
  // start button.
  for (const auto& n : snapshot.treeNodes) {
    if (n.nodeId != directoryId) continue;
    title = n.title;
    intro = n.introBody.value_or(QString());
    break;
  }
  auto* titleView = new editor_views::InlineDeltaText(title, style::kDirectoryTitleLines);
  auto structure = [this, node, done, directoryId, snapshot] {
    openStructureSheet(node, done, true, directoryId, snapshot);
  };
  QWidget* top = header(true, structure, titleView);
  QWidget* introduction = nullptr;
  if (richtext::deltaJsonHasContent(intro)) {
    node_previews::ReadonlyRichTextBodyInputs body;
    body.content = intro;
    introduction = new node_previews::ReadonlyRichTextBody(std::move(body));
  }
  auto* start = smallButton(QStringLiteral("开始学习本板块"), views::ButtonVariant::primary);
  start->setObjectName(QStringLiteral("guest-demo-directory-start"));
  start->setMinimumHeight(style::kActionMinHeight);
  connect(start, &QPushButton::clicked, this, std::move(acknowledge));
  auto* bottom = new QWidget;
  auto* row = new QVBoxLayout(bottom);
  row->setContentsMargins(style::kPageMargin, style::kFooterMarginTop, style::kPageMargin,
                          style::kPageMargin);
  row->addWidget(start);
  auto* gate = new learning::DirectoryGateView(top, bottom, nullptr, introduction);
  gate->setObjectName(QStringLiteral("guest-demo-directory-intro"));
  // The gate already contains the header and the start button, so the screen gets neither a header
  // nor a footer of its own.
  showScreen(nullptr, gate);
}

void GuestDemoPage::openStructureSheet(const QString& node, const GuestDemoIdSet& done, bool atDirectory,
                                       const std::optional<QString>& directoryId,
                                       const GuestDemoPublicSnapshot& snapshot) {
  // Measured when the sheet is opened; a later resize of the window does not change the limit.
  const int maxHeight = int(window()->height() * style::kSheetMaxShare);
  // The builder holds copies and no pointer to the page, so it does not depend on the walk staying
  // where it is.
  auto build = [node, done, atDirectory, directoryId, snapshot, maxHeight]() -> QWidget* {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("guest-demo-structure"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(style::kPageMargin, style::kPageMargin, style::kPageMargin,
                               style::kPageMargin);
    auto* title = new views::ThemedLabel(QStringLiteral("知识脉络"), views::TextRole::foreground,
                                         views::TextSize::large16, box);
    title->setWeight(600);
    column->addWidget(title);
    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* sheet = new GuestDemoStructureSheet(snapshot, node, directoryId, done, atDirectory);
    scroll->setWidget(sheet);
    scroll->setMaximumHeight(maxHeight);
    // Makes the sheet as tall as its content up to the limit: with a limit of 600, content of 400
    // gets a minimum of 400, while content of 900 gets 600 and scrolls.
    scroll->setMinimumHeight(std::min(maxHeight, sheet->sizeHint().height()));
    column->addWidget(scroll);
    return box;
  };
  QPointer<GuestDemoPage> self(this);
  shell::startGuarded(
      QStringLiteral("GuestDemoPage.openStructureSheet"), this, [self, build]() -> QCoro::Task<void> {
        // Page and builder are passed as parameters because a coroutine keeps its parameters in
        // its own frame, whereas captures would vanish with the lambda object while the sheet is
        // still open.
        return [](QPointer<GuestDemoPage> page, views::DialogBuilder builder) -> QCoro::Task<void> {
          if (!page) co_return;
          co_await views::showScopedModalSheet<bool>(page, views::SheetSide::bottom, std::move(builder));
        }(self, build);
      });
}

void GuestDemoPage::showMasteredToast(const QString& node, const GuestDemoPublicSnapshot& snapshot,
                                      int questionIndex) {
  const GuestDemoProblemEntry* entry = guestDemoProblemEntryAt(snapshot, node, questionIndex);
  // Without a flow there is no path to show, so no toast appears.
  if (!entry || !entry->answerFlow || entry->answerFlow->segments.empty()) return;
  // Flow and question are copied out of the snapshot, because the toast can be pressed after the
  // walk has moved on; the guarded pointer covers a page that is gone by then.
  const SolutionFlow flow = guestDemoShownFlow(*entry->answerFlow);
  const QString question = entry->problem->contentDelta;
  QPointer<GuestDemoPage> self(this);
  learning::showMasteredPathToast(this, [self, flow, question] {
    if (!self) return;
    shell::startGuarded(QStringLiteral("GuestDemoPage.masteredSheet"), self, [self, flow, question] {
      return learning::showMasteredPathSheet(self, flow, question);
    });
  });
}

}  // namespace vorlen::guest_demo
