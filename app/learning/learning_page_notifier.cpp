/*
 * Holds the learning page's state and keeps late results from overwriting it. build admits only a
 * spectrum from the viewer's own list, and the changes made here go through set, which does
 * nothing after unmounting. Asynchronous work is matched against a sequence number and the present
 * tokens before its result counts. If the reader has drilled down in the meantime, the result is
 * written into the snapshot of the level left behind. A separate memo keeps the scroll position of
 * each problem's flow.
 */
#include "learning/learning_page_notifier.h"

#include "client_errors.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/await_holder.h"
#include "frame/app_state/server_holders.h"
#include "frame/errors/app_error.h"
#include "frame/learning_route/learning_page.h"
#include "learning/learning_failures.h"

namespace vorlen::learning {

const state::AsyncNotifierHolder<LearningPageNotifier> learningPageProvider(
    QStringLiteral("learningPageProvider"));

// An exception_ptr can be inspected only by rethrowing it. The server's record is found either
// inside a WireException or thrown directly; anything else, including a WireException with another
// record, gives nullopt.
std::optional<ServerException> serverExceptionOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const WireException& e) {
    if (const auto* record = e.as<ServerException>()) return *record;
  } catch (const ServerException& e) {
    return e;
  } catch (...) {
  }
  return std::nullopt;
}

LearningFailure logSilently(std::exception_ptr error, const QString& label) {
  const errors::AppError::Ptr app = errors::AppError::from(error);
  app->present(label, errors::ErrorDisplayMode::silent);
  return {app->userMessage(), app->message(), serverExceptionOf(error)};
}

// Only the vertical offset is kept. Scale 2 with an offset of (30, -120) becomes a plain shift of
// (0, -120).
QTransform tiledViewport(const QTransform& transform) {
  return QTransform::fromTranslate(0, transform.dy());
}

QCoro::Task<LearningPageState> LearningPageNotifier::build(state::Ref ref) {
  const std::optional<qint64> accessId = ref.watch(learning_route::routeLearningAccessIdProvider);
  if (!accessId) {
    throw state::StateError(
        QStringLiteral("routeLearningAccessIdProvider is null - route parameter not set"));
  }
  const qint64 id = *accessId;
  // Watched before the first suspension, so a change of the viewer's client builds this state
  // again; the await below then fetches the value.
  ref.watch(app_state::viewerClientProvider);
  const app_state::ViewerClient client =
      co_await app_state::awaitHolderValue(ref.container(), app_state::viewerClientProvider);
  for (const LearningSpectrum& access : client.learningSpectra) {
    if (access.id == id) co_return initialLearningPageState(id);
  }
  throw state::StateError(QStringLiteral("LearningSpectrum not found for accessId: ") + QString::number(id));
}

// Null when unmounted, without a value, or when reading the state throws. The methods here copy
// the result before they change it.
const LearningPageState* LearningPageNotifier::current() const {
  if (!mounted()) return nullptr;
  try {
    return state().valueOrNull();
  } catch (const state::StateError&) {
    return nullptr;
  }
}

// Work that finishes after the page is gone ends here without effect.
void LearningPageNotifier::set(LearningPageState next) {
  if (!mounted()) return;
  setState(state::AsyncValue<LearningPageState>::data(std::move(next)));
}

void LearningPageNotifier::replaceState(LearningPageState next) {
  set(std::move(next));
}

LearningApi LearningPageNotifier::api() const {
  return LearningApi(ref().read(app_state::serverAccessProvider).requireClient());
}

std::shared_ptr<LearningPageUi> LearningPageNotifier::ui() const {
  return ref().read(learningPageUiProvider);
}

void LearningPageNotifier::clearLoading() {
  const LearningPageState* s = current();
  // Returns early when nothing is loading, which spares the listeners an equal state.
  if (!s || !s->isLoading) return;
  LearningPageState next = *s;
  next.isLoading = false;
  set(std::move(next));
}

QCoro::Task<void> LearningPageNotifier::showRestriction(ViewContext context, DegradeLevel level,
                                                        std::optional<ErrorType> errorType, LearningMode mode,
                                                        RestrictionScene scene) {
  if (!isMounted(context)) co_return;
  const RestrictionNotice notice = showLearningRestrictionNotice(level, errorType, mode, scene);
  co_await ui()->showRestrictionDialog(context, notice);
}

// ---- staleness ----

bool LearningPageNotifier::isProblemContentLoadCurrent(int seq, const QString& problemToken) const {
  // Both must match: a result with number 3 is refused once the counter is at 4, and also when the
  // number still fits but the reader is on another problem.
  const LearningPageState* s = current();
  return s && seq == problemContentSeq_ && s->currentProblemToken() == problemToken;
}

bool LearningPageNotifier::isShowAnswerCurrent(int seq, const QString& problemToken) const {
  const LearningPageState* s = current();
  return s && seq == showAnswerSeq_ && s->currentProblemToken() == problemToken;
}

bool LearningPageNotifier::isUnderstandCurrent(int seq, const QString& nodeToken,
                                               qint64 learningSpectrumId) const {
  // Bound to the node, not the problem, so a move between problems of one node does not make the
  // result stale.
  const LearningPageState* s = current();
  return s && seq == understandSeq_ && s->learningSpectrumId == learningSpectrumId && s->currentNode &&
         s->currentNode->nodeToken == nodeToken;
}

bool LearningPageNotifier::isDrillDownCurrent(int seq, qint64 learningSpectrumId) const {
  const LearningPageState* s = current();
  return s && seq == drillDownSeq_ && s->learningSpectrumId == learningSpectrumId;
}

// Tells whether the reader has gone deeper since origin, and if so returns the present state with
// origin's level corrected. With 1 snapshot and 2 stack entries in origin, it needs at least 2 and
// 3 now, the first 2 entries unchanged; the snapshot at index 1 is then the one taken on leaving
// origin.
std::optional<LearningPageState> LearningPageNotifier::drilledBelow(const LearningPageState& origin) const {
  const LearningPageState* now = current();
  if (!now || now->learningSpectrumId != origin.learningSpectrumId) return std::nullopt;
  const qsizetype at = origin.snapshotStack.size();
  const qsizetype depth = origin.learningStack.size();
  if (now->snapshotStack.size() <= at || now->learningStack.size() <= depth ||
      now->learningStack.mid(0, depth) != origin.learningStack) {
    return std::nullopt;
  }
  const LearningNodeSessionSnapshot left = LearningNodeSessionSnapshot::fromState(origin);
  // A different source depth means that the snapshot was taken from another level and must not be
  // overwritten.
  if (now->snapshotStack[at].sourceStackDepth != left.sourceStackDepth) return std::nullopt;
  LearningPageState below = *now;
  below.snapshotStack[at] = left;
  // The walk's fields are not left to the snapshot alone: origin's values also replace those of
  // the live state.
  below.reviewWalkActive = origin.reviewWalkActive;
  below.reviewWalkAwaitReask = origin.reviewWalkAwaitReask;
  below.reviewWalkAnswerFlow = origin.reviewWalkAnswerFlow;
  below.isLoading = false;
  return below;
}

// False means that nobody drilled down and nothing was written, so the caller has to settle the
// failure itself.
bool LearningPageNotifier::settleFailureBelow(const LearningPageState& origin,
                                              std::optional<QString> errorMessage) {
  std::optional<LearningPageState> below = drilledBelow(origin);
  if (!below) return false;
  below->errorMessage = std::move(errorMessage);
  set(std::move(*below));
  return true;
}

bool LearningPageNotifier::tryBeginModeStart() {
  if (modeStartInFlight_) return false;
  modeStartInFlight_ = true;
  return true;
}

std::optional<LearningPageState> LearningPageNotifier::beginModeStartLoading() {
  const LearningPageState* now = current();
  // The order matters: the start is claimed only if there is a state, so a missing one does not
  // block later starts.
  if (!now || !tryBeginModeStart()) return std::nullopt;
  const LearningPageState before = *now;
  LearningPageState starting = before;
  starting.isLoading = true;
  set(starting);
  return before;
}

// Goes back to the state from before the start, dropping what changed since. A nullopt message
// also clears an older error.
void LearningPageNotifier::settleModeStart(const LearningPageState& before,
                                           std::optional<QString> errorMessage) {
  LearningPageState settled = before;
  settled.isLoading = false;
  settled.errorMessage = std::move(errorMessage);
  set(settled);
}

// ---- flow viewport memory ----

void LearningPageNotifier::onFlowViewportChanged(const QTransform& transform) {
  const LearningPageState* s = current();
  if (!s) return;
  const auto key = s->problemViewportKey();
  if (!key) return;
  // Stored both as the live position with its key and in the memo, so the position survives a
  // change of problem.
  const QTransform reduced = tiledViewport(transform);
  currentFlowViewport_ = reduced;
  currentFlowViewportKey_ = *key;
  flowViewportMemo_.insert(*key, reduced);
}

std::optional<QTransform> LearningPageNotifier::savedFlowViewportForCurrentProblem() const {
  const LearningPageState* s = current();
  if (!s) return std::nullopt;
  const auto key = s->problemViewportKey();
  if (!key) return std::nullopt;
  const auto it = flowViewportMemo_.constFind(*key);
  if (it == flowViewportMemo_.constEnd()) return std::nullopt;
  return *it;
}

std::optional<QString> LearningPageNotifier::currentProblemViewportKey() const {
  const LearningPageState* s = current();
  return s ? s->problemViewportKey() : std::nullopt;
}

void LearningPageNotifier::saveFlowViewportForProblem() {
  const LearningPageState* s = current();
  if (!s || !s->isShowAnswer || !s->currentAnswerFlow) return;
  const auto key = s->problemViewportKey();
  // The live position may still belong to the previous problem; without the key check it would be
  // saved under the wrong one.
  if (!key || !currentFlowViewport_ || currentFlowViewportKey_ != key) return;
  flowViewportMemo_.insert(*key, *currentFlowViewport_);
}

void LearningPageNotifier::resetFlowViewportForCurrentProblem() {
  const auto key = currentProblemViewportKey();
  if (!key) return;
  flowViewportMemo_.remove(*key);
  // The live copy has to go as well, or saveFlowViewportForProblem would put the forgotten
  // position back into the memo.
  if (currentFlowViewportKey_ == key) {
    currentFlowViewport_.reset();
    currentFlowViewportKey_.reset();
  }
}

void LearningPageNotifier::clearFlowViewportMemo() {
  flowViewportMemo_.clear();
  currentFlowViewport_.reset();
  currentFlowViewportKey_.reset();
}

}  // namespace vorlen::learning
