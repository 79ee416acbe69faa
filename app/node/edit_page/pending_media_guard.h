#pragma once
// Leaving a node editor while media uploads run or wait: the count of those uploads, the question
// "媒体仍在上传" and what its answer does. Only the uploads the dialog counted are cancelled.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "media/pending_media.h"
#include "node/sessions/node_embed_context.h"

namespace vorlen::node_edit {

enum class AbandonUploadChoice { cancel, leaveAndDiscard, leaveAndKeep };
// "_AbandonUploadChoice." and the member name.
QString textForm(AbandonUploadChoice choice);

struct LeaveWithMediaResult {
  bool canLeave = true;
  bool keepsUploads = true;
  bool operator==(const LeaveWithMediaResult&) const = default;
};

// Entries uploading or ready to upload, in the store's order.
QStringList activePendingMediaKeys(const media::PendingMediaMap& entries);
int countActivePendingMedia(const media::PendingMediaMap& entries);

// The dialog: 继续编辑, 离开并取消上传, 离开并保留上传; none when dismissed.
QCoro::Task<std::optional<AbandonUploadChoice>> askAbandonUploads(QWidget* context);

// The spectrum an editor works on: the loaded working copy's spectrumId, else its spectrum's id, else
// the editor context's spectrum id (also while the working copy is not loaded).
qint64 editorSpectrumId(state::StateContainer& container, const node_sessions::NodeEmbedContext& context);

// Asks only while uploads are in progress. "离开并取消上传" cancels and forgets those uploads.
QCoro::Task<LeaveWithMediaResult> confirmLeaveWithPendingMedia(QPointer<QWidget> context,
                                                               QPointer<state::StateContainer> container,
                                                               qint64 spectrumId);
// Cancels the running transfers of the keys, drops their entries and waits for the store's write.
QCoro::Task<void> discardPendingMedia(QPointer<state::StateContainer> container, QStringList keys);

}  // namespace vorlen::node_edit
