#pragma once
// The edit session of the spectrum the editor route shows: it loads the working copy from the local
// cache or the server and, in the editable mode, holds the server's edit lock for the whole session:
// renewed at every load, kept with a heartbeat every 60 seconds, answering the server's probes, and
// given back when the session ends. The errata mode works on a copy of a published product instead,
// without lock, cache or sync.
#include <QString>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/working_copy.h"

namespace vorlen::spectrum {

struct EditSessionCore;

class EditMindmapInit : public state::AsyncNotifier<WorkingCopyPtr> {
 public:
  EditMindmapInit();
  ~EditMindmapInit() override;

  QCoro::Task<WorkingCopyPtr> build(state::Ref ref) override;
  // Loads for the route values read now; the result becomes the session's value while the load is
  // still the newest one for the same route. Failures reach the caller.
  QCoro::Task<WorkingCopyPtr> load(bool skipLocalCache = false);
  // Loads after the author settled a version conflict: the cached copy of the cloud version is taken
  // even when its flow layout would otherwise have it dropped.
  QCoro::Task<WorkingCopyPtr> loadChosenCopy();

 private:
  std::shared_ptr<EditSessionCore> core_;
};

extern const state::AsyncNotifierHolder<EditMindmapInit> editMindmapInitProvider;

// The loaded copy's owner; fails when the session has not loaded.
Uuid readEditSpectrumOwnerId(state::StateContainer& container);

// A cached copy whose version differs from the server's while it holds unsynced edits: the session
// shows the local copy and leaves the choice to the author.
struct MindmapVersionConflictInfo {
  qint64 spectrumId = 0;
  std::optional<qint64> localVersion;
  qint64 cloudVersion = 0;
  QString sessionId;
  QString spectrumName;
  bool operator==(const MindmapVersionConflictInfo&) const = default;
};
class MindmapVersionConflict : public state::Notifier<std::optional<MindmapVersionConflictInfo>> {
 public:
  std::optional<MindmapVersionConflictInfo> build(state::Ref) override { return std::nullopt; }
  void set(std::optional<MindmapVersionConflictInfo> info) { setState(std::move(info)); }
};
extern const state::NotifierHolder<MindmapVersionConflict> mindmapVersionConflictProvider;

// What the author must hear about the local cache: a file that could not be used was kept as a backup.
class MindmapCacheNotice : public state::Notifier<std::optional<QString>> {
 public:
  std::optional<QString> build(state::Ref) override { return std::nullopt; }
  void set(QString text) { setState(std::move(text)); }
  void clear() { setState(std::nullopt); }
};
extern const state::NotifierHolder<MindmapCacheNotice> mindmapCacheNoticeProvider;

}  // namespace vorlen::spectrum
