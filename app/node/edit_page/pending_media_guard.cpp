#include "node/edit_page/pending_media_guard.h"

#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "media/deferred_media_uploader.h"
#include "spectrum/document/edit_session.h"

namespace vorlen::node_edit {

QString textForm(AbandonUploadChoice choice) {
  switch (choice) {
    case AbandonUploadChoice::cancel:
      return QStringLiteral("_AbandonUploadChoice.cancel");
    case AbandonUploadChoice::leaveAndDiscard:
      return QStringLiteral("_AbandonUploadChoice.leaveAndDiscard");
    case AbandonUploadChoice::leaveAndKeep:
      return QStringLiteral("_AbandonUploadChoice.leaveAndKeep");
  }
  return {};
}

QStringList activePendingMediaKeys(const media::PendingMediaMap& entries) {
  QStringList keys;
  for (const auto& [key, upload] : entries) {
    if (upload.status == media::PendingMediaStatus::uploading ||
        upload.status == media::PendingMediaStatus::readyToUpload)
      keys << key;
  }
  return keys;
}

int countActivePendingMedia(const media::PendingMediaMap& entries) {
  return int(activePendingMediaKeys(entries).size());
}

QCoro::Task<std::optional<AbandonUploadChoice>> askAbandonUploads(QWidget* context) {
  std::vector<views::DialogAction> actions;
  actions.push_back({.label = QStringLiteral("继续编辑"),
                     .variant = views::ButtonVariant::outline,
                     .value = AbandonUploadChoice::cancel,
                     .objectName = QStringLiteral("keepEditing")});
  actions.push_back({.label = QStringLiteral("离开并取消上传"),
                     .variant = views::ButtonVariant::outline,
                     .value = AbandonUploadChoice::leaveAndDiscard,
                     .objectName = QStringLiteral("leaveAndDiscard"),
                     .destructiveLabel = true});
  actions.push_back({.label = QStringLiteral("离开并保留上传"),
                     .variant = views::ButtonVariant::primary,
                     .value = AbandonUploadChoice::leaveAndKeep,
                     .objectName = QStringLiteral("leaveAndKeep")});
  auto showing = views::showActionDialog(
      context, QStringLiteral("媒体仍在上传"),
      [] {
        auto* body = new views::ThemedLabel(
            QStringLiteral("当前仍有媒体正在上传或等待上传。离开编辑页后，是否保留这些上传任务？"),
            views::TextRole::mutedForeground, views::TextSize::body14);
        body->setWordWrap(true);
        body->setObjectName(QStringLiteral("message"));
        return body;
      },
      std::move(actions), QStringLiteral("pendingUploadDialog"));
  const std::optional<std::any> value = co_await std::move(showing);
  if (!value) co_return std::nullopt;
  if (const auto* choice = std::any_cast<AbandonUploadChoice>(&*value)) co_return *choice;
  co_return std::nullopt;
}

qint64 editorSpectrumId(state::StateContainer& container, const node_sessions::NodeEmbedContext& context) {
  const auto* value = container.peek(spectrum::editMindmapInitProvider);
  if (const spectrum::WorkingCopyPtr* copy = value ? value->valueOrNull() : nullptr; copy && *copy) {
    const EditSpectrum& edit = (*copy)->editSpectrum;
    if (edit.spectrumId) return *edit.spectrumId;
    if (edit.spectrum && edit.spectrum->id) return *edit.spectrum->id;
  }
  return context.spectrumId;
}

QCoro::Task<void> discardPendingMedia(QPointer<state::StateContainer> container, QStringList keys) {
  if (!container || container->isDisposed()) co_return;
  container->read(media::deferredMediaUploaderProvider)->cancelUploads(keys);
  media::PendingMedia& store = container->notifier(media::pendingMediaProvider);
  for (const QString& key : keys) store.remove(key);
  co_await store.whenWritten();
}

QCoro::Task<LeaveWithMediaResult> confirmLeaveWithPendingMedia(QPointer<QWidget> context,
                                                               QPointer<state::StateContainer> container,
                                                               qint64 spectrumId) {
  Q_UNUSED(spectrumId);
  if (!container || container->isDisposed()) co_return LeaveWithMediaResult{};
  const QStringList counted = activePendingMediaKeys(container->read(media::pendingMediaProvider));
  if (counted.isEmpty()) co_return LeaveWithMediaResult{};
  if (!context) co_return LeaveWithMediaResult{false, true};
  const std::optional<AbandonUploadChoice> choice = co_await askAbandonUploads(context);
  if (!choice || *choice == AbandonUploadChoice::cancel) co_return LeaveWithMediaResult{false, true};
  if (*choice == AbandonUploadChoice::leaveAndDiscard) {
    co_await discardPendingMedia(container, counted);
    if (!context) co_return LeaveWithMediaResult{false, false};
  }
  co_return LeaveWithMediaResult{true, *choice == AbandonUploadChoice::leaveAndKeep};
}

}  // namespace vorlen::node_edit
