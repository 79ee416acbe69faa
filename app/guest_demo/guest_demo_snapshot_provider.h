#pragma once
// The public snapshot of one demo, with the challenge progress kept on the device and the node the
// challenge shows next. While watched it refreshes silently every 240 s without moving the walk.
#include <qcoro/qcorotask.h>
#include <QTimer>
#include <chrono>
#include <memory>
#include <variant>

#include "frame/prefs/preferences.h"
#include "frame/state/state.h"
#include "guest_demo/guest_demo_load_failure.h"
#include "guest_demo/guest_demo_progress_store.h"
#include "records.h"

namespace vorlen {

class ApiClient;

struct GuestDemoSnapshotReady {
  GuestDemoPublicSnapshot snapshot;
  QString next;
  GuestDemoIdSet doneIds;
  bool operator==(const GuestDemoSnapshotReady&) const = default;
};
// Every reachable problem is done or skipped.
struct GuestDemoSnapshotFinished {
  GuestDemoPublicSnapshot snapshot;
  bool operator==(const GuestDemoSnapshotFinished&) const = default;
};
// A failure is data, not an error state: the page shows it with its own texts.
struct GuestDemoSnapshotFailed {
  GuestDemoLoadFailKind kind = GuestDemoLoadFailKind::generic;
  bool operator==(const GuestDemoSnapshotFailed&) const = default;
};
using GuestDemoSnapshotData =
    std::variant<GuestDemoSnapshotReady, GuestDemoSnapshotFinished, GuestDemoSnapshotFailed>;

class GuestDemoSnapshot : public state::AsyncNotifier<GuestDemoSnapshotData> {
 public:
  static constexpr std::chrono::seconds kRefreshInterval{240};

  explicit GuestDemoSnapshot(QString fixtureKey);
  ~GuestDemoSnapshot() override;

  QCoro::Task<GuestDemoSnapshotData> build(state::Ref ref) override;

  const QString& fixtureKey() const { return fixtureKey_; }
  // The data now; null while loading.
  const GuestDemoSnapshotData* current() const;
  const QTimer* refreshTimer() const { return timer_.get(); }

  void scheduleRefresh();
  // Replaces the snapshot only while the walk stands where it stood when the fetch began.
  QCoro::Task<void> refresh();
  // A passed node is stored as done; a failed one is skipped for the rest of this walk.
  QCoro::Task<void> recordChallengeResult(bool passed, GuestDemoIdSet retryIds);
  QCoro::Task<void> reload();
  QCoro::Task<void> resetProgress();

 private:
  struct Fetched {
    GuestDemoPublicSnapshot snapshot;
    GuestDemoIdSet doneIds;
  };
  QCoro::Task<Fetched> fetch();
  QCoro::Task<GuestDemoSnapshotData> load();
  GuestDemoProgressStore store() const;

  QString fixtureKey_;
  ApiClient* client_ = nullptr;
  Preferences* preferences_ = nullptr;
  std::unique_ptr<QTimer> timer_;
  // Expires with the notifier; a refresh resuming after it went stops there.
  std::shared_ptr<int> life_ = std::make_shared<int>();
};

// The device's preferences for the demo; the app's own unless a test overrides it.
extern const state::Holder<Preferences*> guestDemoPreferencesProvider;
extern const state::Family<QString, state::AsyncNotifierHolder<GuestDemoSnapshot>> guestDemoSnapshotProvider;

GuestDemoSnapshotData guestDemoSnapshotDataOf(GuestDemoPublicSnapshot snapshot, GuestDemoIdSet doneIds);

}  // namespace vorlen
