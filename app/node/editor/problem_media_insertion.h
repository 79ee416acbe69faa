#pragma once
// A picked image or video going into a question's field: the size and fee gate, then a pending upload
// registered (and persisted) for the question, its media record in the question's state, and the
// pending-media embed over the selection. The upload itself waits for the next sync.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <functional>

#include "frame/state/state.h"
#include "media/media_gate.h"
#include "node/sessions/problem_editor.h"
#include "richtext/editor/rich_text_controller.h"

class QWidget;

namespace vorlen::node_editor {

// The field the media goes into: a question's content or answer, else a lecture body.
using MediaTargetField = media::MediaDeltaTarget;

// Replaces the selection range by the custom-wrapped pending-media embed of the upload, the caret after
// it; answers the offset, none when the controller refused the change.
std::optional<qint64> insertPendingMediaEmbed(richtext::editor::RichTextController& controller,
                                              const QString& embedUuid, media::PendingMediaKind kind);

// The pending upload of a gated file: a new embed uuid, the question's ids (a content with neither id
// nor temp id is given a new temp id first; none for a lecture body, `content` null), the field's Delta
// type, "video/mp4" for a video of another type, awaiting a sync.
media::PendingMediaUpload pendingUploadForPick(const media::AcceptedMedia& picked, const Uuid& node,
                                               qint64 spectrumId, ProblemContent* content,
                                               MediaTargetField field);

// The media record of a pending upload: its embed uuid as the key and its kind, "image" or "video", as
// the type (the record readers tell the two apart by it; the file's media type goes with the upload).
CosIndex uploadRecordOf(const media::PendingMediaUpload& upload);

// True only for an accepted file; a picker failure toasts "媒体选择出错" with the error, a platform
// without a picker "当前运行环境不支持媒体选择", over the context while it is shown.
bool checkMediaPickResult(const std::function<QWidget*()>& context, const media::MediaGateOutcome& outcome);

using GatedMediaPick = std::function<QCoro::Task<media::MediaGateOutcome>(bool isVideo)>;

// The app's gate over `page`: its file dialog, the gate's dialogs with the author's quota in the rate
// table, and the page as the screen while it is shown.
GatedMediaPick appGatedMediaPick(QPointer<QWidget> page, state::StateContainer& container);

struct ProblemMediaTarget {
  QPointer<state::StateContainer> scope;
  node_sessions::ProblemEditorArgs args;
  QPointer<richtext::editor::RichTextController> controller;
  MediaTargetField field = MediaTargetField::content;
};

// The whole insertion; true when an embed went in. Toasts show over `page` while it is shown: "图片已插入"
// / "视频已插入" with their line, the pick's failures, and "未知错误" with the error for any other
// failure (logged as "未知错误: " and the error). A failure after the upload was registered takes the
// upload and its media record away again, so nothing without an embed is uploaded and charged later.
QCoro::Task<bool> insertPendingMediaFromPick(QPointer<QWidget> page, ProblemMediaTarget target,
                                             GatedMediaPick pick, bool isVideo);

// Runs the insertion guarded over `page`.
void startPendingMediaInsertion(QPointer<QWidget> page, ProblemMediaTarget target, GatedMediaPick pick,
                                bool isVideo);

}  // namespace vorlen::node_editor
