#pragma once
// The image, video and Word import actions of a lecture or guide body: a picked file becomes a pending
// upload of the node's body (awaiting the next sync), an index entry without address and the pending-media
// embed over the selection; a Word document replaces the body, its images becoming the body's pending
// uploads and the uploads it dropped leaving.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "frame/state/state.h"
#include "node/editor/problem_media_insertion.h"
#include "records.h"
#include "richtext/docx_import/docx_import_run.h"
#include "richtext/docx_import/docx_import_target.h"
#include "richtext/editor/rich_text_controller.h"

class QWidget;

namespace vorlen::node_editor {

struct BodyMediaTarget {
  QPointer<state::StateContainer> scope;
  Uuid nodeId;
  qint64 spectrumId = 0;
  // The body's index list (the editor's and the save's).
  std::shared_ptr<std::vector<CosIndex>> mediaIndexes;
};

// The gate a body's pick runs over its view; tests put a fake pick in.
using GatedMediaPickFactory = std::function<GatedMediaPick(QPointer<QWidget> view, state::StateContainer&)>;
extern const state::Holder<GatedMediaPickFactory> gatedMediaPickProvider;

// True when an embed went in. The pick's failures toast over the view while it is shown ("媒体选择出错",
// "当前运行环境不支持媒体选择"); any other failure is logged as "未知错误: " and toasted "未知错误", and an
// upload already registered is taken back with its entry.
QCoro::Task<bool> insertBodyMediaFromPick(QPointer<QWidget> view, BodyMediaTarget target,
                                          QPointer<richtext::editor::RichTextController> controller,
                                          GatedMediaPick pick, bool isVideo);

// The Word import target of the body: new uploads registered and their entries appended, dropped ones
// removed with their entries, and the node marked edited in the working copy after a write.
docx_import::DocxImportTarget bodyImportTarget(
    const BodyMediaTarget& target, std::shared_ptr<richtext::editor::RichTextController> controller,
    const QString& fieldLabel);

struct BodyMediaActions {
  std::function<void(richtext::editor::RichTextController*)> onInsertImage;
  std::function<void(richtext::editor::RichTextController*)> onInsertVideo;
  // One Word import at a time: a press while the run goes does nothing.
  std::function<void()> onImportDocx;
  // That run, for the field's progress (shared by the actions).
  std::shared_ptr<docx_import::DocxImportRun> docxImport = std::make_shared<docx_import::DocxImportRun>();
};

// The toolbar actions of a body over the view `view()` gives (null once it is gone).
BodyMediaActions bodyMediaActions(BodyMediaTarget target,
                                  std::shared_ptr<richtext::editor::RichTextController> controller,
                                  QString fieldLabel, std::function<QWidget*()> view);

// The same actions for the content of the question `question()` gives (none: nothing happens): the pick
// goes through the question's insertion, the Word document replaces its content in the run `importRun()`
// gives (the question's own), else in the actions' run.
BodyMediaActions questionContentMediaActions(
    QPointer<state::StateContainer> scope,
    std::function<std::optional<node_sessions::ProblemEditorArgs>()> question, std::function<QWidget*()> view,
    std::function<docx_import::DocxImportRun*()> importRun = {});

}  // namespace vorlen::node_editor
