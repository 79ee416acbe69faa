#include "spectrum/workspace/version_conflict_dialog.h"

#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/mindmap_toasts.h"

namespace vorlen::workspace {

using spectrum::MindmapVersionConflictChoice;
using spectrum::MindmapVersionConflictInfo;

QString versionConflictText(const MindmapVersionConflictInfo& info) {
  const QString local = info.localVersion ? QString::number(*info.localVersion) : QStringLiteral("未知");
  const QString name = info.spectrumName.isEmpty() ? QStringLiteral("题谱") : info.spectrumName;
  return QStringLiteral("「%1」在云端已更新到版本 %2，而本地仍保留版本 %3 的未同步修改。")
      .arg(name)
      .arg(info.cloudVersion)
      .arg(local);
}

VersionConflictWatcher::VersionConflictWatcher(state::StateContainer& container, QWidget* context)
    : QObject(context), container_(&container), context_(context) {
  if (!spectrum::readMindmapEditorCapabilities(container).canSaveAndSync) return;
  connect(container.watch(spectrum::mindmapVersionConflictProvider, this), &state::Subscription::changed,
          this, [this] { onConflict(); });
  onConflict();
}

void VersionConflictWatcher::onConflict() {
  const auto* info = container_ ? container_->peek(spectrum::mindmapVersionConflictProvider) : nullptr;
  if (!info || !*info) {
    shown_ = false;
    return;
  }
  if (shown_ || !context_) return;
  shown_ = true;
  showDialog(**info);
}

QCoro::Task<void> VersionConflictWatcher::showDialog(MindmapVersionConflictInfo info) {
  QPointer<VersionConflictWatcher> self(this);
  auto builder = [self, info]() -> QWidget* {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* text = new views::ThemedLabel(versionConflictText(info), views::TextRole::mutedForeground,
                                        views::TextSize::body14);
    text->setObjectName(QStringLiteral("conflictText"));
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(8);
    column->addWidget(new views::ThemedLabel(QStringLiteral("请选择如何处理："), views::TextRole::foreground,
                                             views::TextSize::body14));
    const struct {
      QString label;
      QString name;
      MindmapVersionConflictChoice choice;
      views::ButtonVariant variant;
    } choices[] = {
        {QStringLiteral("保留本地"), QStringLiteral("keepLocal"), MindmapVersionConflictChoice::keepLocal,
         views::ButtonVariant::primary},
        {QStringLiteral("覆盖为云端"), QStringLiteral("overwriteCloud"),
         MindmapVersionConflictChoice::overwriteCloud, views::ButtonVariant::outline},
        {QStringLiteral("保留二者"), QStringLiteral("keepBoth"), MindmapVersionConflictChoice::keepBoth,
         views::ButtonVariant::outline},
    };
    QList<QWidget*> buttons;
    for (const auto& c : choices) {
      auto* button = new views::KitButton(c.label, c.variant);
      button->setObjectName(c.name);
      button->setEnabled(!self || !self->busy_);
      buttons << button;
    }
    auto* dialog = new views::KitDialog(QStringLiteral("题谱已在云端升版"), body, buttons, Qt::Vertical);
    dialog->setObjectName(QStringLiteral("versionConflictDialog"));
    for (int i = 0; i < buttons.size(); ++i) {
      const MindmapVersionConflictChoice choice = choices[i].choice;
      QPointer<QWidget> dialogRef(dialog);
      QObject::connect(static_cast<QPushButton*>(buttons[i]), &QPushButton::clicked, dialog,
                       [self, choice, info, dialogRef] {
                         if (self) self->resolve(choice, info, dialogRef);
                       });
    }
    return dialog;
  };
  try {
    co_await views::showScopedDialog<int>(context_, builder, false);
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("VersionConflictWatcher.show"), errors::ErrorDisplayMode::silent);
  }
  if (self) self->shown_ = false;
}

QCoro::Task<void> VersionConflictWatcher::resolve(MindmapVersionConflictChoice choice,
                                                  MindmapVersionConflictInfo info, QPointer<QWidget> dialog) {
  if (busy_ || !container_) co_return;
  QPointer<VersionConflictWatcher> self(this);
  QPointer<state::StateContainer> container = container_;
  busy_ = true;
  if (dialog) {
    for (auto* button : dialog->findChildren<views::KitButton*>()) button->setEnabled(false);
  }
  try {
    std::optional<QString> archived;
    switch (choice) {
      case MindmapVersionConflictChoice::keepLocal:
        co_await spectrum::keepLocalOnCloudVersion(*container, info);
        break;
      case MindmapVersionConflictChoice::overwriteCloud:
        co_await spectrum::discardLocalUseCloud(*container, info);
        break;
      case MindmapVersionConflictChoice::keepBoth:
        archived = co_await spectrum::archiveCloudAndKeepLocal(*container, info);
        break;
    }
    if (archived && dialog && container) {
      spectrum::showMindmapToast(*container, dialog, QStringLiteral("已归档云端副本：") + *archived);
    }
    if (dialog) views::closeScopedDialog(dialog, 0);
    if (self) self->shown_ = false;
  } catch (...) {
    if (dialog && container) {
      spectrum::showMindmapToast(
          *container, dialog,
          QStringLiteral("处理失败：") + views::ErrorMessageView::textOf(std::current_exception()));
    }
  }
  if (dialog) {
    for (auto* button : dialog->findChildren<views::KitButton*>()) button->setEnabled(true);
  }
  if (self) self->busy_ = false;
}

}  // namespace vorlen::workspace
