#include "node/editor/question_docx_import.h"

#include <QPointer>

#include "media/pending_media.h"
#include "node/editor/problem_editor_style.h"

namespace vorlen::node_editor {

std::optional<docx_import::DocxImportTarget> questionContentImportTarget(
    state::StateContainer& container, const node_sessions::ProblemEditorArgs& args) {
  if (args.owner->readOnly) return std::nullopt;
  const auto* value = container.peek(node_sessions::problemEditorProvider(args));
  const node_sessions::ProblemEditorState* state = value ? value->valueOrNull() : nullptr;
  if (!state || !state->contentController) return std::nullopt;

  QPointer<state::StateContainer> scope(&container);
  const auto editor = [scope, args]() -> node_sessions::ProblemEditor* {
    return scope ? &scope->notifier(node_sessions::problemEditorProvider(args)) : nullptr;
  };
  docx_import::DocxImportTarget target;
  target.controller = state->contentController;
  target.fieldLabel = QString::fromUtf8(style::kContentLabel);
  docx_import::EditorMediaTarget& media = target.media;
  if (args.owner->node) media.nodeId = args.owner->node->id;
  media.spectrumId = args.spectrumId.value_or(args.owner->spectrumId);
  media.deltaType = DeltaType::problemContent;
  media.contentTempId = state->content.tempId;
  media.contentId = state->content.id;
  media.registerUpload = [scope](const media::PendingMediaUpload& upload) {
    if (scope) scope->notifier(media::pendingMediaProvider).registerUpload(upload);
  };
  media.addRecords = [editor](const std::vector<CosIndex>& records) {
    if (auto* e = editor())
      for (const CosIndex& record : records) e->addUploadRecord(record);
  };
  // The editor drops the record together with the store's entry.
  media.removePendingUpload = [editor](const QString& embedUuid) {
    if (auto* e = editor()) e->removePendingUpload(embedUuid);
  };
  return target;
}

}  // namespace vorlen::node_editor
