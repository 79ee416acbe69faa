#include "spectrum/workspace/workspace_bars.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/helpers/app_log.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "node/sessions/rollback_state.h"
#include "spectrum/workspace/paste_board_dialog.h"
#include "spectrum/workspace/workspace_commands.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

namespace {

views::KitButton* toolButton(const QString& text, const QString& name, const QString& tip,
                             views::ButtonVariant variant, QWidget* parent) {
  auto* button = new views::KitButton(text, variant, parent);
  button->setObjectName(name);
  button->setToolTip(tip);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

views::KitButton* iconButton(views::AppIcon icon, const QString& name, const QString& tip, QWidget* parent) {
  views::KitButton* button = toolButton(QString(), name, tip, views::ButtonVariant::ghost, parent);
  button->setAccessibleName(tip);
  button->setAppIcon(icon, style::kToolIconSize);
  return button;
}

const QString kSaveAndSyncHelp = QStringLiteral(
    "保存：将当前编辑内容写入本地缓存。即使关闭页面，下次打开仍会恢复本地编辑。\n\n"
    "同步：将本地已保存的内容上传至云端。只有同步后，其他设备才能看到最新修改。\n\n"
    "回溯：当检测到云端版本与本地不一致时出现，可查看差异并选择保留哪个版本。\n\n"
    "注意：同一题谱同一时间只允许一个客户端编辑。如果检测到冲突，请先保存当前内容，再决定是否覆盖。");

}  // namespace

SaveSyncStatus SaveSyncStatus::of(const spectrum::NodeSyncStatus& plan, bool isSyncing, bool rollbackOn) {
  return {.hasUnsavedDraft = plan.hasPendingDraft,
          .needsLocalSave = plan.needsLocalSave,
          .needsRemoteSync = plan.needsRemoteSync,
          .canSave = plan.needsLocalSave && !rollbackOn,
          .canSync = plan.needsRemoteSync && !isSyncing && !rollbackOn};
}

QVariantMap SaveSyncStatus::toMap() const {
  return {{QStringLiteral("hasUnsavedDraft"), hasUnsavedDraft},
          {QStringLiteral("needsLocalSave"), needsLocalSave},
          {QStringLiteral("needsRemoteSync"), needsRemoteSync},
          {QStringLiteral("canSave"), canSave},
          {QStringLiteral("canSync"), canSync}};
}

QString saveStatusText(const SaveSyncStatus& status) {
  return status.hasUnsavedDraft   ? QStringLiteral("有待确认草稿")
         : status.needsLocalSave  ? QStringLiteral("未保存")
         : status.needsRemoteSync ? QStringLiteral("已保存（未同步）")
                                  : QStringLiteral("已同步");
}

SaveSyncBar::SaveSyncBar(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("saveSyncBar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kSheetSpacing);
  auto* status =
      new views::ThemedLabel(QString(), views::TextRole::mutedForeground, views::TextSize::small12, this);
  status->setObjectName(QStringLiteral("saveStatusLabel"));
  status->setWeight(style::kStatusLabelWeight);
  // As wide as its longest text, so that no state is cut.
  status->setMinimumWidth(status->fontMetrics().horizontalAdvance(QStringLiteral("已保存（未同步）")) + 4);
  status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  status_ = status;
  column->addWidget(status_, 0, Qt::AlignRight);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kHeaderSpacing);
  column->addLayout(row);
  help_ = new shell::HelpPopoverButton(
      shell::HelpButtonContent{.title = QStringLiteral("保存与同步说明"),
                               .text = kSaveAndSyncHelp,
                               .topicKey = QStringLiteral("mindmap.save_and_sync"),
                               .tooltip = QStringLiteral("查看说明"),
                               .iconSize = style::kHelpIconSize},
      {}, this);
  help_->setObjectName(QStringLiteral("saveSyncHelp"));
  row->addWidget(help_);
  rollback_ =
      toolButton(QStringLiteral("回溯"), QStringLiteral("mindmap-rollback-button"),
                 QStringLiteral("回溯：对比历史、云端与当前版本"), views::ButtonVariant::outline, this);
  rollback_->hide();
  row->addWidget(rollback_);
  connect(rollback_, &QPushButton::clicked, this, [this] {
    if (container_) container_->notifier(node_sessions::rollbackProvider).toggleEnabled();
  });
  save_ = toolButton(QStringLiteral("保存"), QStringLiteral("mindmap-save-button"),
                     QStringLiteral("保存 (Cmd+S)"), views::ButtonVariant::outline, this);
  sync_ = toolButton(QStringLiteral("同步"), QStringLiteral("mindmap-sync-button"),
                     QStringLiteral("同步 (Cmd+Shift+S)"), views::ButtonVariant::secondary, this);
  row->addWidget(save_);
  row->addWidget(sync_);
  connect(save_, &QPushButton::clicked, this, [this] {
    launchCommand(QStringLiteral("mindmap.save"), {container_, this});
  });
  connect(sync_, &QPushButton::clicked, this, [this] {
    launchCommand(QStringLiteral("mindmap.sync"), {container_, this});
  });
}

void SaveSyncBar::showStatus(const SaveSyncStatus& status, bool canSaveAndSync) {
  setVisible(canSaveAndSync);
  status_->setText(saveStatusText(status));
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPalette palette = status_->palette();
  palette.setColor(QPalette::WindowText,
                   status.needsLocalSave ? theme.colors.primary : theme.colors.mutedForeground);
  status_->setPalette(palette);
  save_->setEnabled(status.canSave);
  sync_->setEnabled(status.canSync);
}

void SaveSyncBar::showRollback(bool available, bool on) {
  rollback_->setVisible(available);
  rollback_->setVariant(on ? views::ButtonVariant::primary : views::ButtonVariant::outline);
}

void SaveSyncBar::setShowsLabel(bool shows) {
  showsLabel_ = shows;
  status_->setVisible(shows);
}

WorkspaceToolbar::WorkspaceToolbar(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("workspaceToolbar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kHeaderSpacing);
  undo_ =
      iconButton(views::AppIcon::undo, QStringLiteral("mindmap-undo-button"), QStringLiteral("撤销"), this);
  redo_ =
      iconButton(views::AppIcon::redo, QStringLiteral("mindmap-redo-button"), QStringLiteral("重做"), this);
  addRoot_ = iconButton(views::AppIcon::plus, QStringLiteral("mindmap-add-root-button"),
                        QStringLiteral("新增根节点"), this);
  recycleBin_ = iconButton(views::AppIcon::trash, QStringLiteral("mindmap-recycle-bin-button"),
                           QStringLiteral("打开回收站"), this);
  pasteBoard_ = iconButton(views::AppIcon::inbox, QStringLiteral("mindmap-paste-board-button"),
                           QStringLiteral("打开暂存库"), this);
  for (auto* b : {undo_, redo_, addRoot_, pasteBoard_, recycleBin_}) row->addWidget(b);
  connect(undo_, &QPushButton::clicked, this, [this] {
    launchCommand(QStringLiteral("mindmap.undo"), {container_, this});
  });
  connect(redo_, &QPushButton::clicked, this, [this] {
    launchCommand(QStringLiteral("mindmap.redo"), {container_, this});
  });
  connect(addRoot_, &QPushButton::clicked, this, [this] {
    launchCommand(QStringLiteral("mindmap.addRootNode"), {container_, this});
  });
  connect(pasteBoard_, &QPushButton::clicked, this, [this] {
    [](QPointer<state::StateContainer> container, QPointer<QWidget> context) -> QCoro::Task<> {
      try {
        auto opening = pressPasteBoardOpenButton(container, context);
        co_await std::move(opening);
      } catch (...) {
        errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("PasteBoardOpenButton"),
                               errors::ErrorDisplayMode::toast, context);
      }
    }(container_, this);
  });
  connect(recycleBin_, &QPushButton::clicked, this, [this] {
    launchCommand(QStringLiteral("mindmap.openRecycleBin"), {container_, this});
  });
}

void WorkspaceToolbar::showState(const ToolbarState& state) {
  undo_->setEnabled(state.loaded && state.canUndo);
  redo_->setEnabled(state.loaded && state.canRedo);
  addRoot_->setVisible(state.canEditStructure);
  addRoot_->setEnabled(state.loaded);
  recycleBin_->setVisible(state.canUsePasteBoard);
  pasteBoard_->setVisible(state.canUsePasteBoard);
  if (state.error && !state.loaded) {
    addRoot_->setAppIcon(views::AppIcon::warning, style::kToolIconSize);
    addRoot_->setToolTip(QStringLiteral("Error: ") + errorText(state.error));
  } else {
    addRoot_->setAppIcon(views::AppIcon::plus, style::kToolIconSize);
    addRoot_->setToolTip(QStringLiteral("新增根节点"));
  }
}

}  // namespace vorlen::workspace
