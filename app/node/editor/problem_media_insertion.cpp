#include "node/editor/problem_media_insertion.h"

#include <QWidget>

#include "embed_forms.h"
#include "frame/errors/error_views.h"
#include "frame/helpers/app_log.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/error_message_view.h"
#include "insertion_range.h"
#include "media/pending_media.h"
#include "media/views/author_monthly_quota.h"
#include "media/views/media_file_pickers.h"
#include "media/views/media_gate_dialogs.h"

namespace vorlen::node_editor {

namespace {

// The problem editor of the target, or null once its holder or container is gone.
node_sessions::ProblemEditor* editorOf(const ProblemMediaTarget& target) {
  if (!target.scope) return nullptr;
  return &target.scope->notifier(node_sessions::problemEditorProvider(target.args));
}

}  // namespace

std::optional<qint64> insertPendingMediaEmbed(richtext::editor::RichTextController& controller,
                                              const QString& embedUuid, media::PendingMediaKind kind) {
  const auto& selection = controller.selection();
  const richtext::InsertionRange range =
      richtext::insertionRange(controller.length(), selection.base, selection.extent);
  if (!controller.replaceEmbed(range.start, range.length, richtext::pendingMediaEmbed(embedUuid, kind),
                               nullptr, richtext::editor::TextSelection::collapsed(range.start + 1)))
    return std::nullopt;
  return range.start;
}

media::PendingMediaUpload pendingUploadForPick(const media::AcceptedMedia& picked, const Uuid& node,
                                               qint64 spectrumId, ProblemContent* content,
                                               MediaTargetField field) {
  media::PendingMediaUpload upload;
  if (content) {
    if (!content->id && (!content->tempId || content->tempId->isEmpty()))
      content->tempId = Uuid::generate().text();
    upload.problemContentTempId = content->tempId;
    upload.problemContentId = content->id;
  }
  upload.embedUuid = Uuid::generate().text();
  upload.node = node;
  upload.spectrumId = spectrumId;
  upload.deltaType = media::deltaTypeOf(field);
  upload.kind = picked.kind;
  upload.contentType =
      media::normalizeVideoMime(picked.contentType, picked.kind == media::PendingMediaKind::video);
  upload.fileName = picked.fileName;
  upload.bytes = picked.bytes;
  if (!picked.path.isEmpty()) upload.localPath = picked.path;
  upload.status = media::PendingMediaStatus::awaitingSync;
  return upload;
}

CosIndex uploadRecordOf(const media::PendingMediaUpload& upload) {
  CosIndex record;
  record.stringUuidKey = upload.embedUuid;
  record.contentType = richtext::pendingMediaKindName(upload.kind);
  return record;
}

bool checkMediaPickResult(const std::function<QWidget*()>& context, const media::MediaGateOutcome& outcome) {
  switch (outcome.kind) {
    case media::MediaGateOutcome::Kind::accepted:
      return bool(outcome.media);
    case media::MediaGateOutcome::Kind::failed:
      errors::showToastWhileShown(context ? context() : nullptr, QStringLiteral("媒体选择出错"),
                                  outcome.error);
      return false;
    case media::MediaGateOutcome::Kind::unsupported:
      errors::showToastWhileShown(context ? context() : nullptr,
                                  QStringLiteral("当前运行环境不支持媒体选择"));
      return false;
    case media::MediaGateOutcome::Kind::cancelled:
      break;
  }
  return false;
}

GatedMediaPick appGatedMediaPick(QPointer<QWidget> page, state::StateContainer& container) {
  auto dialogs = std::make_shared<media::AppMediaGateDialogs>(media::authorMonthlyQuota(container));
  return [page, dialogs](bool isVideo) -> QCoro::Task<media::MediaGateOutcome> {
    auto gating = media::gateMediaFileSize(
        isVideo, media::mediaFilePicker(page), *dialogs,
        [page]() -> QWidget* { return page && page->isVisible() ? page.data() : nullptr; });
    co_return co_await std::move(gating);
  };
}

QCoro::Task<bool> insertPendingMediaFromPick(QPointer<QWidget> page, ProblemMediaTarget target,
                                             GatedMediaPick pick, bool isVideo) {
  std::optional<QString> registered;
  try {
    auto picking = pick(isVideo);
    const media::MediaGateOutcome outcome = co_await std::move(picking);
    if (!checkMediaPickResult([page]() -> QWidget* { return page; }, outcome)) co_return false;
    node_sessions::ProblemEditor* editor = editorOf(target);
    const auto* value =
        target.scope ? target.scope->peek(node_sessions::problemEditorProvider(target.args)) : nullptr;
    const node_sessions::ProblemEditorState* state = value ? value->valueOrNull() : nullptr;
    if (!editor || !state || !target.controller) throw std::runtime_error("题目编辑器已关闭");
    ProblemContent content = state->content;
    const bool gainedTempId = !content.id && (!content.tempId || content.tempId->isEmpty());
    const Uuid node = target.args.owner && target.args.owner->node ? target.args.owner->node->id : Uuid();
    const qint64 spectrumId =
        target.args.spectrumId.value_or(target.args.owner ? target.args.owner->spectrumId : 0);
    const media::PendingMediaUpload upload =
        pendingUploadForPick(*outcome.media, node, spectrumId, &content, target.field);
    if (gainedTempId) editor->publish(state->copyWith(content));
    target.scope->notifier(media::pendingMediaProvider).registerUpload(upload);
    registered = upload.embedUuid;
    editor->addUploadRecord(uploadRecordOf(upload));
    if (!target.controller || !insertPendingMediaEmbed(*target.controller, upload.embedUuid, upload.kind))
      throw std::runtime_error("媒体无法插入当前内容");
    if (isVideo)
      errors::showToastWhileShown(page, QStringLiteral("视频已插入"),
                                  QStringLiteral("已插入视频，待同步后上传"));
    else
      errors::showToastWhileShown(page, QStringLiteral("图片已插入"),
                                  QStringLiteral("已插入图片，待同步后上传"));
    co_return true;
  } catch (...) {
    const QString text = views::ErrorMessageView::textOf(std::current_exception());
    appLog(QStringLiteral("未知错误: ") + text);
    // Nothing may stay to be uploaded and charged without its embed.
    if (registered) {
      try {
        if (target.scope) target.scope->notifier(media::pendingMediaProvider).remove(*registered);
        if (node_sessions::ProblemEditor* editor = editorOf(target)) editor->removeEntry(*registered);
      } catch (...) {
        appLog(QStringLiteral("未知错误: ") + views::ErrorMessageView::textOf(std::current_exception()));
      }
    }
    errors::showToastWhileShown(page, QStringLiteral("未知错误"), text);
  }
  co_return false;
}

void startPendingMediaInsertion(QPointer<QWidget> page, ProblemMediaTarget target, GatedMediaPick pick,
                                bool isVideo) {
  shell::startGuarded(QStringLiteral("ProblemEditorPage.insertPickedMediaForProblem"), page,
                      [page, target, pick = std::move(pick), isVideo]() -> QCoro::Task<void> {
                        auto inserting = insertPendingMediaFromPick(page, target, pick, isVideo);
                        co_await std::move(inserting);
                      });
}

}  // namespace vorlen::node_editor
