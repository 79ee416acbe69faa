#include "node/editor/body_media_actions.h"

#include <QWidget>

#include "frame/errors/error_views.h"
#include "frame/helpers/app_log.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/error_message_view.h"
#include "media/pending_media.h"
#include "node/editor/question_docx_import.h"
#include "node/fields/body_media_index.h"
#include "richtext/docx_import/docx_import_flow.h"
#include "spectrum/document/edit_mindmap.h"

namespace vorlen::node_editor {

const state::Holder<GatedMediaPickFactory> gatedMediaPickProvider(QStringLiteral("gatedMediaPickProvider"),
                                                                  [](state::Ref) -> GatedMediaPickFactory {
                                                                    return &appGatedMediaPick;
                                                                  });

QCoro::Task<bool> insertBodyMediaFromPick(QPointer<QWidget> view, BodyMediaTarget target,
                                          QPointer<richtext::editor::RichTextController> controller,
                                          GatedMediaPick pick, bool isVideo) {
  std::optional<QString> registered;
  try {
    auto picking = pick(isVideo);
    const media::MediaGateOutcome outcome = co_await std::move(picking);
    if (!checkMediaPickResult([view]() -> QWidget* { return view; }, outcome)) co_return false;
    if (!target.scope || target.scope->isDisposed() || !controller || !target.mediaIndexes)
      throw std::runtime_error("编辑器已关闭");
    const media::PendingMediaUpload upload = pendingUploadForPick(
        *outcome.media, target.nodeId, target.spectrumId, nullptr, MediaTargetField::introBody);
    target.scope->notifier(media::pendingMediaProvider).registerUpload(upload);
    registered = upload.embedUuid;
    target.mediaIndexes->push_back(uploadRecordOf(upload));
    if (!controller || !insertPendingMediaEmbed(*controller, upload.embedUuid, upload.kind))
      throw std::runtime_error("媒体无法插入当前内容");
    co_return true;
  } catch (...) {
    const QString text = views::ErrorMessageView::textOf(std::current_exception());
    appLog(QStringLiteral("未知错误: ") + text);
    // Nothing may stay to be uploaded and charged without its embed.
    if (registered) {
      if (target.scope && !target.scope->isDisposed())
        target.scope->notifier(media::pendingMediaProvider).remove(*registered);
      if (target.mediaIndexes) node_fields::removeIndexEntriesWithKey(*target.mediaIndexes, *registered);
    }
    errors::showToastWhileShown(view, QStringLiteral("未知错误"), text);
  }
  co_return false;
}

docx_import::DocxImportTarget bodyImportTarget(
    const BodyMediaTarget& target, std::shared_ptr<richtext::editor::RichTextController> controller,
    const QString& fieldLabel) {
  docx_import::DocxImportTarget out;
  out.controller = std::move(controller);
  out.fieldLabel = fieldLabel;
  docx_import::EditorMediaTarget& media = out.media;
  media.nodeId = target.nodeId;
  media.spectrumId = target.spectrumId;
  media.deltaType = DeltaType::introBody;
  const QPointer<state::StateContainer> scope = target.scope;
  const std::weak_ptr<std::vector<CosIndex>> indexes = target.mediaIndexes;
  media.registerUpload = [scope](const media::PendingMediaUpload& upload) {
    if (scope && !scope->isDisposed()) scope->notifier(media::pendingMediaProvider).registerUpload(upload);
  };
  media.addRecords = [indexes](const std::vector<CosIndex>& records) {
    if (const auto list = indexes.lock()) list->insert(list->end(), records.begin(), records.end());
  };
  media.removePendingUpload = [scope](const QString& embedUuid) {
    if (scope && !scope->isDisposed()) scope->notifier(media::pendingMediaProvider).remove(embedUuid);
  };
  media.onRemovedUploads = [indexes](const QSet<QString>& keys) {
    if (const auto list = indexes.lock())
      std::erase_if(*list, [&keys](const CosIndex& entry) { return keys.contains(entry.stringUuidKey); });
  };
  out.onImported = [scope, node = target.nodeId] {
    if (!scope || scope->isDisposed()) return;
    try {
      scope->notifier(spectrum::editMindmapProvider).markNodeEdited(node);
    } catch (const std::exception&) {
      // No working copy (a body outside the workspace): nothing to mark.
    }
  };
  return out;
}

BodyMediaActions bodyMediaActions(BodyMediaTarget target,
                                  std::shared_ptr<richtext::editor::RichTextController> controller,
                                  QString fieldLabel, std::function<QWidget*()> view) {
  BodyMediaActions actions;
  const auto insert = [target, view](bool isVideo) {
    return [target, view, isVideo](richtext::editor::RichTextController* field) {
      QPointer<QWidget> screen(view ? view() : nullptr);
      if (!screen || !target.scope || target.scope->isDisposed()) return;
      const GatedMediaPick pick = target.scope->read(gatedMediaPickProvider)(screen, *target.scope);
      QPointer<richtext::editor::RichTextController> into(field);
      shell::startGuarded(QStringLiteral("IntroBodyEditor.insertMedia"), screen,
                          [screen, target, into, pick, isVideo]() -> QCoro::Task<void> {
                            auto inserting = insertBodyMediaFromPick(screen, target, into, pick, isVideo);
                            co_await std::move(inserting);
                          });
    };
  };
  actions.onInsertImage = insert(false);
  actions.onInsertVideo = insert(true);
  actions.onImportDocx = [target, controller = std::weak_ptr(controller), fieldLabel, view,
                          run = actions.docxImport] {
    QPointer<QWidget> screen(view ? view() : nullptr);
    const auto field = controller.lock();
    if (run->isRunning() || !screen || !field || !target.scope || target.scope->isDisposed()) return;
    run->start(screen, bodyImportTarget(target, field, fieldLabel), *target.scope,
               QStringLiteral("IntroBodyEditor.importDocx"));
  };
  return actions;
}

BodyMediaActions questionContentMediaActions(
    QPointer<state::StateContainer> scope,
    std::function<std::optional<node_sessions::ProblemEditorArgs>()> question, std::function<QWidget*()> view,
    std::function<docx_import::DocxImportRun*()> importRun) {
  BodyMediaActions actions;
  const auto insert = [scope, question, view](bool isVideo) {
    return [scope, question, view, isVideo](richtext::editor::RichTextController* field) {
      QPointer<QWidget> screen(view ? view() : nullptr);
      const auto args = question ? question() : std::nullopt;
      if (!screen || !args || !field || !scope || scope->isDisposed()) return;
      const GatedMediaPick pick = scope->read(gatedMediaPickProvider)(screen, *scope);
      startPendingMediaInsertion(screen, {scope, *args, field, MediaTargetField::content}, pick, isVideo);
    };
  };
  actions.onInsertImage = insert(false);
  actions.onInsertVideo = insert(true);
  actions.onImportDocx = [scope, question, view, importRun, own = actions.docxImport] {
    QPointer<QWidget> screen(view ? view() : nullptr);
    docx_import::DocxImportRun* run = importRun ? importRun() : own.get();
    if (!run || run->isRunning()) return;
    const auto args = question ? question() : std::nullopt;
    if (!screen || !args || !scope || scope->isDisposed()) return;
    std::optional<docx_import::DocxImportTarget> target = questionContentImportTarget(*scope, *args);
    if (target) run->start(screen, std::move(*target), *scope, QStringLiteral("QuestionContent.importDocx"));
  };
  return actions;
}

}  // namespace vorlen::node_editor
