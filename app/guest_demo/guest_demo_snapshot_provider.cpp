/*
 * Loads a demo's public snapshot, joins it with the done ids on the device and publishes the node
 * to show next. build takes the client and preferences, starts the refresh timer and loads; load
 * and refresh both go through fetch, while guestDemoSnapshotDataOf decides between ready and
 * finished. Timed refreshes replace the tree but keep the walk's place, and recordChallengeResult
 * moves it. reload passes through the loading state, during which new refreshes and results are
 * ignored.
 */
#include "guest_demo/guest_demo_snapshot_provider.h"

#include "client/endpoints.h"
#include "frame/prefs/settings_preferences.h"
#include "frame/wiring/app_providers.h"
#include "guest_demo/guest_demo_walk_order.h"

namespace vorlen {

const state::Holder<Preferences*> guestDemoPreferencesProvider(
    QStringLiteral("guestDemoPreferencesProvider"),
    [](state::Ref) -> Preferences* { return &appPreferences(); }, state::Life::keepAlive);

const state::Family<QString, state::AsyncNotifierHolder<GuestDemoSnapshot>> guestDemoSnapshotProvider(
    QStringLiteral("guestDemoSnapshotProvider"),
    [](const QString& key) { return std::make_unique<GuestDemoSnapshot>(key); });

// Without a next node the done ids are dropped, as the finished state has no place for them.
GuestDemoSnapshotData guestDemoSnapshotDataOf(GuestDemoPublicSnapshot snapshot, GuestDemoIdSet doneIds) {
  auto next = nextGuestDemoNode(snapshot, doneIds);
  if (!next) return GuestDemoSnapshotFinished{std::move(snapshot)};
  return GuestDemoSnapshotReady{std::move(snapshot), *next, std::move(doneIds)};
}

GuestDemoSnapshot::GuestDemoSnapshot(QString fixtureKey) : fixtureKey_(std::move(fixtureKey)) {}
GuestDemoSnapshot::~GuestDemoSnapshot() = default;

GuestDemoProgressStore GuestDemoSnapshot::store() const {
  return GuestDemoProgressStore(*preferences_, fixtureKey_);
}

// The pointer looks into the notifier's state, so callers copy what they need before a wait or a
// setState.
const GuestDemoSnapshotData* GuestDemoSnapshot::current() const {
  if (!mounted()) return nullptr;
  const auto& value = state();
  return value.isLoading() ? nullptr : value.valueOrNull();
}

QCoro::Task<GuestDemoSnapshotData> GuestDemoSnapshot::build(state::Ref ref) {
  client_ = &readClient(ref);
  preferences_ = ref.read(guestDemoPreferencesProvider);
  std::weak_ptr<int> alive = life_;
  ref.onDispose([this, alive] {
    // The callback holds a raw this, so the token is tested first: once the notifier is destroyed,
    // its timer is gone with it.
    if (alive.expired()) return;
    timer_.reset();
  });
  scheduleRefresh();
  co_return co_await load();
}

void GuestDemoSnapshot::scheduleRefresh() {
  timer_ = std::make_unique<QTimer>();
  timer_->setInterval(kRefreshInterval);
  // The inner lambda takes the notifier as a parameter, not a capture: parameters are kept in the
  // coroutine frame, whereas a capture would be lost with the temporary lambda at the first
  // suspension.
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    // Failures of a refresh are swallowed inside; nothing leaves the slot.
    [](GuestDemoSnapshot* self) -> QCoro::Task<void> { co_await self->refresh(); }(this);
  });
  timer_->start();
}

QCoro::Task<GuestDemoSnapshot::Fetched> GuestDemoSnapshot::fetch() {
  Fetched fetched;
  fetched.snapshot = co_await client_->endpoints().guestDemo.getPublicSnapshot(fixtureKey_);
  // Read after the reply, so results saved while the request was under way are included.
  fetched.doneIds = store().loadDoneIds();
  co_return fetched;
}

QCoro::Task<GuestDemoSnapshotData> GuestDemoSnapshot::load() {
  try {
    Fetched fetched = co_await fetch();
    co_return guestDemoSnapshotDataOf(std::move(fetched.snapshot), std::move(fetched.doneIds));
  } catch (...) {
    GuestDemoSnapshotFailed failed;
    failed.kind = guestDemoLoadFailKindOf(std::current_exception());
    co_return failed;
  }
}

QCoro::Task<void> GuestDemoSnapshot::refresh() {
  const GuestDemoSnapshotData* earlierData = current();
  if (!earlierData || std::holds_alternative<GuestDemoSnapshotFailed>(*earlierData)) co_return;
  // Copied because the state may be replaced during the wait, and the comparison below needs the
  // walk as it was before.
  const GuestDemoSnapshotData earlier = *earlierData;
  const std::weak_ptr<int> alive = life_;
  try {
    Fetched fetched = co_await fetch();
    if (alive.expired() || !mounted()) co_return;
    const GuestDemoSnapshotData* now = current();
    if (!now) co_return;
    // A finished walk takes the new tree but stays finished, even if that tree has a node left to
    // do.
    if (std::holds_alternative<GuestDemoSnapshotFinished>(earlier)) {
      if (std::holds_alternative<GuestDemoSnapshotFinished>(*now))
        setState(state::AsyncValue<GuestDemoSnapshotData>::data(GuestDemoSnapshotFinished{fetched.snapshot}));
      co_return;
    }
    // The failed and finished cases have returned above, so this get finds the ready alternative.
    const auto& before = std::get<GuestDemoSnapshotReady>(earlier);
    const auto* ready = std::get_if<GuestDemoSnapshotReady>(now);
    // The walk never moves on a refresh; a next the new tree lacks is the walk screen's to catch.
    if (!ready || ready->next != before.next) co_return;
    GuestDemoSnapshotReady replaced;
    replaced.snapshot = std::move(fetched.snapshot);
    replaced.next = before.next;
    replaced.doneIds = std::move(fetched.doneIds);
    setState(state::AsyncValue<GuestDemoSnapshotData>::data(std::move(replaced)));
  } catch (...) {
    // A silent refresh keeps the last good data.
  }
}

QCoro::Task<void> GuestDemoSnapshot::recordChallengeResult(bool passed, GuestDemoIdSet retryIds) {
  const GuestDemoSnapshotData* now = current();
  const auto* ready = now ? std::get_if<GuestDemoSnapshotReady>(now) : nullptr;
  if (!ready) co_return;
  GuestDemoSnapshotReady walk = *ready;
  if (passed) {
    walk.doneIds.insert(walk.next);
    store().saveDoneIds(walk.doneIds);  // a failing write leaves the data as it was
  } else {
    // retryIds is this call's own copy, so the failed node added here reaches neither the store
    // nor the state.
    retryIds.insert(walk.next);
  }
  const auto next = nextGuestDemoNode(walk.snapshot, walk.doneIds, retryIds);
  if (!next) {
    setState(
        state::AsyncValue<GuestDemoSnapshotData>::data(GuestDemoSnapshotFinished{std::move(walk.snapshot)}));
    co_return;
  }
  walk.next = *next;
  setState(state::AsyncValue<GuestDemoSnapshotData>::data(std::move(walk)));
}

QCoro::Task<void> GuestDemoSnapshot::reload() {
  setState(state::AsyncValue<GuestDemoSnapshotData>::loading());
  const std::weak_ptr<int> alive = life_;
  GuestDemoSnapshotData data = co_await load();
  if (alive.expired() || !mounted()) co_return;
  setState(state::AsyncValue<GuestDemoSnapshotData>::data(std::move(data)));
}

QCoro::Task<void> GuestDemoSnapshot::resetProgress() {
  GuestDemoProgressStore progress = store();
  // Cleared before the reload, which reads the done ids back from the store.
  progress.clearDoneIds();
  progress.clearPresentedDirectories();
  co_await reload();
}

}  // namespace vorlen
