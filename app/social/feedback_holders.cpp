/*
 * Holds the state behind the feedback pages: the user's list of cases and, per case id, one case
 * with its brief. Both load through the server client and replace their state as a whole. A failed
 * refresh keeps a value that is already there and throws, and becomes the state itself only when
 * there is none. Since a notifier can be disposed during a request, the coroutines take a weak
 * reference to life_ before waiting and test it before they touch the object again. Actions on a
 * case reload first the case and then the list.
 */
#include "social/feedback_holders.h"

#include <QPointer>
#include <QRegularExpression>

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/phase/frame_clock.h"
#include "social/social_log.h"

namespace vorlen::social {

using state::AsyncValue;
using state::Ref;

namespace {

// Milliseconds, shared by all case notifiers. It is read each time a timer is armed, so a change
// applies from the next arming and leaves a running timer alone.
int reloadInterval = 15000;

using Cases = std::vector<FeedbackCase>;

// Runs a detached refresh whose failure is only logged.
QCoro::Task<void> refreshInBackground(QCoro::Task<void> refreshing, QString label) {
  // Nobody awaits this coroutine, so an exception has to end here or it would go unnoticed. The
  // task is taken by value and so lives in this coroutine's frame.
  try {
    co_await std::move(refreshing);
  } catch (...) {
    logFailure(label, std::current_exception());
  }
}

}  // namespace

// ---- the list ----

QCoro::Task<Cases> MyFeedbackCases::build(Ref ref) {
  const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
  // Being signed out is an empty list and not an error; no request is made.
  if (!access.signedIn()) co_return Cases{};
  co_return co_await access.requireClient().endpoints().feedback.getMyCases(kCaseLimit, 0);
}

// Fetches the list anew without passing through a loading state, so the cases stay visible
// meanwhile. When signed out it replaces them with an empty list.
QCoro::Task<void> MyFeedbackCases::refresh() {
  const std::weak_ptr<int> alive = life_;
  const app_state::ServerAccess access = ref().read(app_state::serverAccessProvider);
  Cases cases;
  if (access.signedIn()) {
    try {
      cases = co_await access.requireClient().endpoints().feedback.getMyCases(kCaseLimit, 0);
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      // alive is tested first, because mounted() itself reads the object, which may be gone. The
      // error still goes to whoever awaits the refresh.
      if (alive.expired() || !mounted()) throw;
      if (state().hasValue()) {
        logFailure(QStringLiteral("feedback cases refresh failed: "), error);
        throw;
      }
      // With no list to keep, the failure becomes the state and the call ends normally.
      setState(AsyncValue<Cases>::failure(error));
      co_return;
    }
  }
  if (alive.expired() || !mounted()) co_return;
  setState(AsyncValue<Cases>::data(std::move(cases)));
}

QCoro::Task<FeedbackCase> MyFeedbackCases::createCase(QString title, QString content,
                                                      std::vector<FeedbackTagType> tags) {
  const std::weak_ptr<int> alive = life_;
  const app_state::ServerAccess access = ref().read(app_state::serverAccessProvider);
  FeedbackCase created =
      co_await access.requireClient().endpoints().feedback.createCase(title, content, tags, std::nullopt);
  // The case exists on the server by now, so the caller gets it even if the list is gone.
  if (alive.expired() || !mounted()) co_return created;
  // Puts the new case on top at once: a list of three becomes four with the new one first. A list
  // that never loaded is left to the refresh below.
  if (const Cases* shown = state().valueOrNull()) {
    Cases next;
    next.reserve(shown->size() + 1);
    next.push_back(created);
    next.insert(next.end(), shown->begin(), shown->end());
    setState(AsyncValue<Cases>::data(std::move(next)));
  }
  // Not awaited, so the caller can go on to the new case while the server's list replaces the
  // provisional one.
  refreshInBackground(refresh(), QStringLiteral("feedback cases background refresh failed: "));
  co_return created;
}

const state::AsyncNotifierHolder<MyFeedbackCases> myFeedbackCasesProvider(
    QStringLiteral("myFeedbackCasesProvider"));

// ---- one case ----

QString normalizeKey(const QString& caseId) {
  // Gives all spellings of an id one key, and so one notifier: " AB12 " and "ab12" both become
  // "ab12".
  return caseId.trimmed().toLower();
}

void FeedbackCaseDetailNotifier::setReloadIntervalMs(int ms) {
  reloadInterval = ms;
}

int FeedbackCaseDetailNotifier::reloadIntervalMs() {
  return reloadInterval;
}

// Accepts only the hyphenated form of 8, 4, 4, 4 and 12 hex digits and throws StateError for
// anything else, before a request is made.
Uuid FeedbackCaseDetailNotifier::parseCaseId() const {
  static const QRegularExpression uuid(
      QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
  if (!uuid.match(key_).hasMatch()) throw state::StateError(QStringLiteral("无效反馈编号：") + key_);
  return Uuid::fromText(key_);
}

// Prefers the id of the loaded case and falls back to the key, which can throw. The state is read
// only while mounted.
Uuid FeedbackCaseDetailNotifier::currentCaseId() const {
  if (mounted()) {
    if (const FeedbackCaseDetail* shown = state().valueOrNull(); shown && shown->feedbackCase.id)
      return *shown->feedbackCase.id;
  }
  return parseCaseId();
}

QCoro::Task<FeedbackCaseDetail> FeedbackCaseDetailNotifier::load(Uuid id) const {
  const app_state::ServerAccess access = ref().read(app_state::serverAccessProvider);
  FeedbackCaseDetail detail;
  // A failure here fails the whole load, unlike the brief below, which is asked for only once the
  // case has arrived.
  detail.feedbackCase = co_await access.requireClient().endpoints().feedback.getCaseDetail(id);
  // A missing brief never fails the case.
  try {
    detail.brief = co_await access.requireClient().endpoints().feedback.getLatestBrief(id);
  } catch (...) {
    logFailure(QStringLiteral("feedback detail brief fetch failed: "), std::current_exception());
  }
  co_return detail;
}

// The periodic reload of one build: it rearms itself on the current clock until the build ends.
struct FeedbackCaseDetailNotifier::ReloadTimer {
  // The clock the timer was started on, as the id means something only to that clock.
  frame::Clock* clock = nullptr;
  frame::Clock::TimerId id = 0;
  bool ended = false;
};

// Starts one shot of the timer and stores its id, so the shared record names the latest shot. The
// callback holds this notifier only through the weak life_ and gives up once that or the build has
// ended.
void FeedbackCaseDetailNotifier::armReload(const std::shared_ptr<ReloadTimer>& timer) {
  timer->clock = &frame::Clock::current();
  timer->id = timer->clock->startTimer(reloadInterval, [this, timer, alive = std::weak_ptr<int>(life_)] {
    if (alive.expired() || timer->ended) return;
    // Armed again before the reload starts, so a slow or failing request does not delay or stop
    // the rhythm.
    armReload(timer);
    tick();
  });
}

QCoro::Task<FeedbackCaseDetail> FeedbackCaseDetailNotifier::build(Ref ref) {
  // First, so that an invalid key throws before a timer is started.
  const Uuid id = parseCaseId();
  auto timer = std::make_shared<ReloadTimer>();
  // Armed before the load is awaited, so the interval counts from the start of the build and not
  // from the first answer.
  armReload(timer);
  // A rebuild or the disposal ends this build's timer; the next build starts its own.
  ref.onDispose([timer] {
    timer->ended = true;
    // If the current clock has been swapped since, the old pointer is not used, and the ended flag
    // alone stops the callback.
    if (timer->clock == &frame::Clock::current()) timer->clock->cancelTimer(timer->id);
  });
  co_return co_await load(id);
}

void FeedbackCaseDetailNotifier::tick() {
  // Reloads do not overlap: with one of 40 seconds and a 15 second interval, the shots at 15 and
  // 30 are skipped and the one at 45 reloads again.
  if (refreshing_) return;
  refreshing_ = true;
  // The lambda captures nothing and takes parameters instead: those are copied into the coroutine
  // frame, while captures would vanish with the temporary lambda at the first suspension.
  [](FeedbackCaseDetailNotifier* self, std::weak_ptr<int> alive) -> QCoro::Task<void> {
    try {
      co_await self->refresh();
    } catch (...) {
      // The reload only keeps the page current; refresh logged it.
    }
    if (!alive.expired()) self->refreshing_ = false;
  }(this, life_);
}

QCoro::Task<void> FeedbackCaseDetailNotifier::refresh() {
  const std::weak_ptr<int> alive = life_;
  std::optional<FeedbackCaseDetail> detail;
  try {
    // Inside the try, so an invalid key is handled like a failed request.
    const Uuid id = currentCaseId();
    detail = co_await load(id);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (alive.expired() || !mounted()) throw;
    if (state().hasValue()) {
      logFailure(QStringLiteral("feedback detail refresh failed: "), error);
      throw;
    }
    setState(AsyncValue<FeedbackCaseDetail>::failure(error));
    co_return;
  }
  if (alive.expired() || !mounted()) co_return;
  setState(AsyncValue<FeedbackCaseDetail>::data(std::move(*detail)));
}

// The action itself has succeeded by now, so failures of both reloads are only logged; thrown,
// they would make a sent message look unsent.
QCoro::Task<void> FeedbackCaseDetailNotifier::refreshAfterAction() {
  const std::weak_ptr<int> alive = life_;
  // Fetched before the wait, since ref() must not be touched once the notifier is gone.
  QPointer<state::StateContainer> container = &ref().container();
  try {
    co_await refresh();
  } catch (...) {
    logFailure(QStringLiteral("feedback detail post-action refresh failed: "), std::current_exception());
  }
  // A list nobody shows loads afresh on its next visit.
  if (alive.expired() || !container || container->isDisposed() ||
      !container->contains(myFeedbackCasesProvider))
    co_return;
  try {
    co_await container->notifier(myFeedbackCasesProvider).refresh();
  } catch (...) {
    logFailure(QStringLiteral("feedback list post-action refresh failed: "), std::current_exception());
  }
}

// A failed request throws to the page, which keeps the text; only after a success are the case and
// the list reloaded.
QCoro::Task<void> FeedbackCaseDetailNotifier::appendMessage(QString content) {
  const std::weak_ptr<int> alive = life_;
  const Uuid id = currentCaseId();
  const app_state::ServerAccess access = ref().read(app_state::serverAccessProvider);
  co_await access.requireClient().endpoints().feedback.appendMyMessage(id, content, std::nullopt,
                                                                       std::nullopt, std::nullopt);
  if (alive.expired() || !mounted()) co_return;
  co_await refreshAfterAction();
}

QCoro::Task<void> FeedbackCaseDetailNotifier::closeCase() {
  const std::weak_ptr<int> alive = life_;
  const Uuid id = currentCaseId();
  const app_state::ServerAccess access = ref().read(app_state::serverAccessProvider);
  co_await access.requireClient().endpoints().feedback.closeCaseByUser(id);
  if (alive.expired() || !mounted()) co_return;
  co_await refreshAfterAction();
}

// The key reaches the notifier unchanged, so callers pass it through normalizeKey first.
const state::Family<QString, state::AsyncNotifierHolder<FeedbackCaseDetailNotifier>>
    feedbackCaseDetailProvider(QStringLiteral("feedbackCaseDetailProvider"), [](const QString& key) {
      return std::make_unique<FeedbackCaseDetailNotifier>(key);
    });

// Marks the list and the case as stale from outside. Without the normalising, an id in upper case
// would miss the entry the page watches.
void refreshFeedbackCase(state::StateContainer& container, const QString& caseId) {
  container.invalidate(myFeedbackCasesProvider);
  container.invalidate(feedbackCaseDetailProvider(normalizeKey(caseId)));
}

}  // namespace vorlen::social
