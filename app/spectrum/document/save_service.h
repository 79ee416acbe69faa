#pragma once
// The one way the author's edits move towards storage: drafts of the open node editors folded into
// the working document, structure drafts confirmed, the document written to the local cache, and the
// sync with the server (the commands "保存" and "同步").
#include <qcoro/qcorotask.h>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/edit_mindmap_state.h"

namespace vorlen::spectrum {

class EditMindmap;
class PendingMediaPort;

struct SessionDraftCommitSummary {
  IdList committedNodeIds;
  IdList blockedNodeIds;
  std::optional<QString> firstBlockingMessage;
};

// The recharge offer of the payments feature: true to go on, false while a payment is being
// confirmed, none when closed without a decision. Points in hundredths.
class RechargeOffer {
 public:
  virtual ~RechargeOffer() = default;
  virtual QCoro::Task<std::optional<bool>> offer(QPointer<QWidget> context, qint64 requiredPoints,
                                                 std::optional<qint64> balance, bool commercialOnly,
                                                 QString message);
};
extern const state::Holder<std::shared_ptr<RechargeOffer>> rechargeOfferProvider;

class MindmapSaveService : public std::enable_shared_from_this<MindmapSaveService> {
 public:
  explicit MindmapSaveService(state::StateContainer* container);

  std::optional<EditMindmapState> readEditorState() const;
  // Fails with "题谱尚未加载完成，无法执行<label>".
  EditMindmapState requireEditorState(const QString& label) const;

  // Writes the working document to the local cache ("已保存到本地" unless silent); a failed write passes
  // on and leaves the document marked as not saved locally.
  QCoro::Task<void> saveLocal(bool silent, QPointer<QWidget> context = nullptr);
  // Never fails; logs a failure.
  QCoro::Task<void> saveLocalSilently();
  // The quit and hide save: at most one at a time, nothing during a version conflict or without changes.
  QCoro::Task<void> saveLocalSilentlyOnce();
  bool silentSaveRunning() const { return silentSaveRunning_; }
  void markForLocalWrite();
  void clearDirtyWhenNoLocalSave();

  QCoro::Task<SessionDraftCommitSummary> commitAllSessionDrafts(QPointer<QWidget> context);
  // Commits the drafts, then restarts the history with the document as its one entry, pending
  // nodes confirmed. False when a draft was blocked.
  QCoro::Task<bool> solidifyPendingDrafts(QPointer<QWidget> context);
  bool ensureNoPendingDrafts(const QString& label, QPointer<QWidget> context);
  // The command "保存".
  QCoro::Task<void> save(QPointer<QWidget> context);
  // A node edited in a node editor: checked, committed (a pending node is confirmed) and saved locally.
  QCoro::Task<void> commitNodeEdit(ServerNode node, std::vector<SolutionFlow> flows,
                                   QPointer<QWidget> context);
  // The command "同步"; force runs it even when nothing seems to need a sync.
  QCoro::Task<void> sync(QPointer<QWidget> context, bool force = false);

  bool saveEnabled() const;
  bool syncEnabled() const;
  // A sync runs: edits now would be lost when its answer replaces the document.
  bool refusesEdits(QPointer<QWidget> context) const;

  // Before the first retry of a local save that failed after a sync; each further one waits twice as long.
  int saveRetryDelayMs = 5000;

 private:
  EditMindmap* editMindmap() const;
  void toast(const QPointer<QWidget>& context, const QString& title, const QString& description = {}) const;
  void clearSyncingFlag();
  QCoro::Task<void> syncBalancePath(QPointer<QWidget> context, qint64 requiredPoints);
  QCoro::Task<void> mediaBalancePath(QPointer<QWidget> context, qint64 requiredPoints);
  // The uploads of the pending media; a refusal for want of points goes to the media balance path.
  QCoro::Task<void> uploadPendingMedia(QPointer<QWidget> context, std::shared_ptr<PendingMediaPort> media);
  // The points confirmation: the recharge offer to an author, the notice to anyone else. True to go on,
  // false while a payment is being confirmed, none when it was closed.
  QCoro::Task<std::optional<bool>> confirmPointsConsumption(QPointer<QWidget> context,
                                                            std::optional<qint64> balance, QString message,
                                                            qint64 requiredPoints);
  QCoro::Task<std::optional<qint64>> loadAuthorBalance();
  void scheduleSaveRetry();

  QPointer<state::StateContainer> container_;
  bool silentSaveRunning_ = false;
  int saveRetries_ = 0;
};

extern const state::Holder<std::shared_ptr<MindmapSaveService>> mindmapSaveServiceProvider;

}  // namespace vorlen::spectrum
