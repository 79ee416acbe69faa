#include "spectrum/workspace/workspace_bars.h"

#include <QEvent>
#include <QHBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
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

QHBoxLayout* barRow(QWidget* bar) {
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kHeaderSpacing);
  return row;
}

}  // namespace

QString saveStatusText(const spectrum::NodeSyncStatus& plan) {
  return plan.hasPendingDraft   ? QStringLiteral("有待确认草稿")
         : plan.needsLocalSave  ? QStringLiteral("未保存")
         : plan.needsRemoteSync ? QStringLiteral("已保存（未同步）")
                                : QStringLiteral("已同步");
}

SaveSyncBar::SaveSyncBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("saveSyncBar"));
  QHBoxLayout* row = barRow(this);
  auto* status =
      new views::ThemedLabel(QString(), views::TextRole::mutedForeground, views::TextSize::small12, this);
  status->setObjectName(QStringLiteral("saveStatusLabel"));
  status->setWeight(style::kStatusLabelWeight);
  // As wide as its longest text, so that no state is cut.
  status->setMinimumWidth(status->fontMetrics().horizontalAdvance(QStringLiteral("已保存（未同步）")) + 4);
  status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  status_ = status;
  row->addWidget(status_);
  save_ = toolButton(QStringLiteral("保存"), QStringLiteral("mindmap-save-button"),
                     QStringLiteral("保存 (Cmd+S)"), views::ButtonVariant::outline, this);
  sync_ = toolButton(QStringLiteral("同步"), QStringLiteral("mindmap-sync-button"),
                     QStringLiteral("同步 (Cmd+Shift+S)"), views::ButtonVariant::primary, this);
  row->addWidget(save_);
  row->addWidget(sync_);
  connect(save_, &QPushButton::clicked, this, &SaveSyncBar::saveClicked);
  connect(sync_, &QPushButton::clicked, this, &SaveSyncBar::syncClicked);
}

void SaveSyncBar::showPlan(const spectrum::NodeSyncStatus& plan, bool isSyncing) {
  status_->setText(isSyncing ? QStringLiteral("同步中...") : saveStatusText(plan));
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPalette palette = status_->palette();
  palette.setColor(QPalette::WindowText,
                   plan.needsLocalSave ? theme.colors.primary : theme.colors.mutedForeground);
  status_->setPalette(palette);
  save_->setEnabled(plan.needsLocalSave && !isSyncing);
  sync_->setEnabled(plan.needsRemoteSync && !isSyncing);
}

void SaveSyncBar::setShowsLabel(bool shows) {
  status_->setVisible(shows);
}

WorkspaceToolbar::WorkspaceToolbar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("workspaceToolbar"));
  QHBoxLayout* row = barRow(this);
  undo_ = toolButton(QStringLiteral("撤销"), QStringLiteral("mindmap-undo-button"),
                     QStringLiteral("撤销 (Cmd+Z)"), views::ButtonVariant::ghost, this);
  redo_ = toolButton(QStringLiteral("重做"), QStringLiteral("mindmap-redo-button"),
                     QStringLiteral("重做 (Cmd+Shift+Z)"), views::ButtonVariant::ghost, this);
  addRoot_ = toolButton(QStringLiteral("新增根节点"), QStringLiteral("mindmap-add-root-button"),
                        QStringLiteral("新增根节点"), views::ButtonVariant::ghost, this);
  for (auto* b : {undo_, redo_, addRoot_}) row->addWidget(b);
  connect(undo_, &QPushButton::clicked, this, &WorkspaceToolbar::undoClicked);
  connect(redo_, &QPushButton::clicked, this, &WorkspaceToolbar::redoClicked);
  connect(addRoot_, &QPushButton::clicked, this, &WorkspaceToolbar::addRootClicked);
}

void WorkspaceToolbar::showState(bool canUndo, bool canRedo, bool isSyncing) {
  undo_->setEnabled(canUndo && !isSyncing);
  redo_->setEnabled(canRedo && !isSyncing);
  addRoot_->setEnabled(!isSyncing);
}

}  // namespace vorlen::workspace
