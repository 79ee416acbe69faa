#include "spectrum/workspace/workspace_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/active_scope.h"
#include "frame/views/back_header.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/page_navigator.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "spectrum/document/edit_lock.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/notice_dialog.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/document/save_service.h"
#include "spectrum/document/sync_plan.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/switch_check_box.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

using spectrum::EditMindmapState;
using spectrum::NodeSyncVisualState;

const state::NotifierHolder<ShowNodeIndex> showNodeIndexProvider(QStringLiteral("showNodeIndexProvider"),
                                                                 state::Life::keepAlive);

namespace {

// The look of one node's card: a structure draft or an unsaved change, a saved change not synced yet,
// or nothing to do.
NodeSyncVisualState cardStateOf(const EditMindmapState& state, const ServerNode& node) {
  const spectrum::MindmapDocument& d = *state.document;
  if (d.pendingNodeIds.count(node.id)) return NodeSyncVisualState::unsavedDraft;
  if (d.changedNodeIds.count(node.id)) {
    return state.savedLocally ? NodeSyncVisualState::savedNotSynced : NodeSyncVisualState::unsavedDraft;
  }
  if (spectrum::hasUnsyncedProblem(node)) return NodeSyncVisualState::savedNotSynced;
  return NodeSyncVisualState::synced;
}

views::KitButton* toolButton(const QString& text, const QString& name, const QString& tip,
                             views::ButtonVariant variant, QWidget* parent) {
  auto* button = new views::KitButton(text, variant, parent);
  button->setObjectName(name);
  button->setToolTip(tip);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

WorkspacePage::WorkspacePage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container), actions_(std::make_shared<NodeActions>(container, this)) {
  setObjectName(QStringLiteral("mindmapWorkspacePage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("workspaceHeader"));
  header->setFixedHeight(style::kHeaderHeight);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(style::kHeaderPadding, 0, style::kHeaderPadding, 0);
  row->setSpacing(style::kHeaderSpacing);
  QPointer<WorkspacePage> self(this);
  row->addWidget(new views::HeaderBackButton(
      [self]() -> QCoro::Task<> {
        // Leaving keeps what was changed: the working document is written before the page goes.
        if (!self || !self->container_) co_return;
        auto service = self->container_->read(spectrum::mindmapSaveServiceProvider);
        co_await service->saveLocalSilentlyOnce();
        if (self) views::popPage(self);
      },
      header));
  title_ = new views::ThemedLabel(QString(), views::TextRole::foreground, views::TextSize::large16, header);
  title_->setObjectName(QStringLiteral("workspaceTitle"));
  static_cast<views::ThemedLabel*>(title_)->setWeight(600);
  row->addWidget(title_, 1);
  status_ =
      new views::ThemedLabel(QString(), views::TextRole::mutedForeground, views::TextSize::small12, header);
  status_->setObjectName(QStringLiteral("saveStatusLabel"));
  static_cast<views::ThemedLabel*>(status_)->setWeight(style::kStatusLabelWeight);
  // As wide as its longest text, so that no state is cut.
  status_->setMinimumWidth(status_->fontMetrics().horizontalAdvance(QStringLiteral("已保存（未同步）")) + 4);
  status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(status_);
  undo_ = toolButton(QStringLiteral("撤销"), QStringLiteral("mindmap-undo-button"),
                     QStringLiteral("撤销 (Cmd+Z)"), views::ButtonVariant::ghost, header);
  redo_ = toolButton(QStringLiteral("重做"), QStringLiteral("mindmap-redo-button"),
                     QStringLiteral("重做 (Cmd+Shift+Z)"), views::ButtonVariant::ghost, header);
  addRoot_ = toolButton(QStringLiteral("新增根节点"), QStringLiteral("mindmap-add-root-button"),
                        QStringLiteral("新增根节点"), views::ButtonVariant::ghost, header);
  save_ = toolButton(QStringLiteral("保存"), QStringLiteral("mindmap-save-button"),
                     QStringLiteral("保存 (Cmd+S)"), views::ButtonVariant::outline, header);
  sync_ = toolButton(QStringLiteral("同步"), QStringLiteral("mindmap-sync-button"),
                     QStringLiteral("同步 (Cmd+Shift+S)"), views::ButtonVariant::primary, header);
  for (auto* b : {undo_, redo_, addRoot_, save_, sync_}) row->addWidget(b);
  layout->addWidget(header);

  tree_ = new MindmapTreeView(this);
  auto* empty = new views::KitButton(QStringLiteral("新增根节点"), views::ButtonVariant::outline);
  empty->setObjectName(QStringLiteral("emptyTreeAddRoot"));
  tree_->setEmptyPlaceholder(empty);
  layout->addWidget(tree_, 1);
  showIndex_ = new SwitchCheckBox(QStringLiteral("显示排序"), tree_->viewport());
  showIndex_->setObjectName(QStringLiteral("showNodeIndexToggle"));

  auto actions = actions_;
  connect(undo_, &QPushButton::clicked, this,
          [this] { guarded("WorkspacePage.undo", [this] { actions_->undo(); }); });
  connect(redo_, &QPushButton::clicked, this,
          [this] { guarded("WorkspacePage.redo", [this] { actions_->redo(); }); });
  auto addRoot = [this] { guarded("WorkspacePage.addRoot", [this] { actions_->addRoot(); }); };
  connect(addRoot_, &QPushButton::clicked, this, addRoot);
  connect(empty, &QPushButton::clicked, this, addRoot);
  connect(save_, &QPushButton::clicked, this,
          [this] { guarded("WorkspacePage.save", [this] { actions_->save(); }); });
  connect(sync_, &QPushButton::clicked, this,
          [this] { guarded("WorkspacePage.sync", [this] { actions_->sync(); }); });
  connect(showIndex_, &QCheckBox::toggled, this, [this](bool on) {
    if (container_) container_->notifier(showNodeIndexProvider).set(on);
  });

  const struct {
    QKeySequence keys;
    std::function<void()> run;
  } shortcuts[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_S), [this] { actions_->save(); }},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { actions_->sync(); }},
      {QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { actions_->undo(); }},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { actions_->redo(); }},
  };
  for (const auto& shortcut : shortcuts) {
    auto* s = new QShortcut(shortcut.keys, this);
    s->setContext(Qt::WidgetWithChildrenShortcut);
    connect(s, &QShortcut::activated, this, [this, run = shortcut.run] {
      if (!dialogOpen()) guarded("WorkspacePage.shortcut", run);
    });
  }

  connect(tree_, &MindmapTreeView::nodeClicked, this, [this](const TreeSelection& node) { select(node); });
  connect(tree_, &MindmapTreeView::selectionMoved, this, [this](const TreeSelection& node) { select(node); });
  connect(tree_, &MindmapTreeView::backgroundClicked, this, [this] { select(std::nullopt); });
  connect(tree_, &MindmapTreeView::nodeDoubleClicked, this, [this](const TreeSelection& node) {
    guarded("WorkspacePage.edit", [this, node] { actions_->rename({node.nodeId, node.parentId}); });
  });
  connect(tree_, &MindmapTreeView::nodeContextMenu, this,
          [this](const TreeSelection& node, const QPoint& at) { openNodeMenu(node, at); });

  for (auto* sub :
       {container.watch(spectrum::editMindmapProvider, this),
        container.watch(spectrum::workspaceSelectedNodeProvider, this),
        container.watch(showNodeIndexProvider, this), container.watch(spectrum::pasteBoardProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { refresh(); });
  }
  connect(container.watch(spectrum::mindmapLockHeartbeatProvider, this), &state::Subscription::changed, this,
          [this] { onHeartbeat(); });
  // The load that made this page may have set the notice already: it is told now and on each change.
  auto tellCacheNotice = [this] {
    const auto* notice = container_ ? container_->peek(spectrum::mindmapCacheNoticeProvider) : nullptr;
    if (!notice || !*notice) return;
    spectrum::showMindmapToast(*container_, this, **notice);
    container_->notifier(spectrum::mindmapCacheNoticeProvider).clear();
  };
  connect(container.watch(spectrum::mindmapCacheNoticeProvider, this), &state::Subscription::changed, this,
          tellCacheNotice);
  QTimer::singleShot(0, this, tellCacheNotice);
  tree_->installEventFilter(this);
  tree_->viewport()->installEventFilter(this);
  refresh();
  tree_->setFocus();
}

WorkspacePage::~WorkspacePage() = default;

template <class F>
void WorkspacePage::guarded(const char* label, F&& step) {
  try {
    step();
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt, QString::fromLatin1(label),
                           errors::ErrorDisplayMode::toast, this);
  }
}

bool WorkspacePage::dialogOpen() const {
  const auto* scope = container_ ? container_->peek(views::activeScopeProvider) : nullptr;
  return scope && scope->scope == views::AppFocusScope::dialog;
}

std::optional<TreeSelection> WorkspacePage::selection() const {
  const auto* selected = container_ ? container_->peek(spectrum::workspaceSelectedNodeProvider) : nullptr;
  if (!selected || !*selected) return std::nullopt;
  return TreeSelection{(*selected)->nodeId, (*selected)->parentId};
}

void WorkspacePage::select(const std::optional<TreeSelection>& node) {
  if (!container_) return;
  std::optional<spectrum::WorkspaceSelection> value;
  if (node) value = spectrum::WorkspaceSelection{node->nodeId, node->parentId};
  container_->notifier(spectrum::workspaceSelectedNodeProvider).select(value);
}

void WorkspacePage::refresh() {
  if (!container_) return;
  spectrum::EditMindmap& mindmap = container_->notifier(spectrum::editMindmapProvider);
  const std::optional<EditMindmapState> state = mindmap.current();
  const bool* showIndex = container_->peek(showNodeIndexProvider);
  showIndex_->setChecked(showIndex && *showIndex);
  placeIndexToggle();
  if (!state) {
    for (auto* b : {undo_, redo_, addRoot_, save_, sync_}) b->setEnabled(false);
    return;
  }
  title_->setText(state->spectrum->spectrumName.trimmed().isEmpty()
                      ? QStringLiteral("题谱")
                      : state->spectrum->spectrumName.trimmed());
  const spectrum::NodeSyncStatus plan =
      spectrum::nodeSyncPlanOf(*state, mindmap.hasPendingNodeDrafts(), mindmap.hasPasteBoardChanges());
  status_->setText(plan.hasPendingDraft   ? QStringLiteral("有待确认草稿")
                   : plan.needsLocalSave  ? QStringLiteral("未保存")
                   : plan.needsRemoteSync ? QStringLiteral("已保存（未同步）")
                                          : QStringLiteral("已同步"));
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPalette palette = status_->palette();
  palette.setColor(QPalette::WindowText,
                   plan.needsLocalSave ? theme.colors.primary : theme.colors.mutedForeground);
  status_->setPalette(palette);
  undo_->setEnabled(state->canUndo);
  redo_->setEnabled(state->canRedo);
  addRoot_->setEnabled(!state->isSyncing);
  save_->setEnabled(plan.needsLocalSave);
  sync_->setEnabled(plan.needsRemoteSync && !state->isSyncing);
  LayoutOptions options;
  options.showIndex = showIndex && *showIndex;
  const EditMindmapState snapshot = *state;
  options.syncStateOf = [snapshot](const ServerNode& node) { return cardStateOf(snapshot, node); };
  try {
    tree_->setIndex(state->sharedIndex(), options);
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("WorkspacePage.refresh"),
                           errors::ErrorDisplayMode::silent);
  }
  tree_->setSelection(selection());
}

void WorkspacePage::onHeartbeat() {
  const auto* status = container_ ? container_->peek(spectrum::mindmapLockHeartbeatProvider) : nullptr;
  if (!status) return;
  if (*status == spectrum::MindmapLockHeartbeatState::healthy ||
      *status == spectrum::MindmapLockHeartbeatState::idle) {
    lockConflictShown_ = false;
    return;
  }
  if (*status != spectrum::MindmapLockHeartbeatState::conflict || lockConflictShown_) return;
  if (!spectrum::readMindmapEditorCapabilities(*container_).canSaveAndSync) return;
  lockConflictShown_ = true;
  spectrum::showNoticeDialog(
      this, QStringLiteral("锁定冲突"),
      QStringLiteral(
          "当前题谱正在被其他人编辑，您的修改可能无法保存。\n\n若有重要修改，建议先手动复制文字到本地备份；"
          "刷新页面后将拉取最新内容，未保存的改动会丢失。"),
      QStringLiteral("我知道了"));
}

QMenu* WorkspacePage::buildNodeMenu(const TreeSelection& node) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("nodeContextMenu"));
  const NodeTarget target{node.nodeId, node.parentId};
  auto add = [&](const QString& text, const QString& name, std::function<void()> run) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, run] { guarded("WorkspacePage.nodeMenu", run); });
  };
  add(QStringLiteral("编辑节点"), QStringLiteral("node.edit"), [this, target] { actions_->rename(target); });
  if (actions_->canAddChild(target)) {
    add(QStringLiteral("增加子级"), QStringLiteral("node.addChild"),
        [this, target] { actions_->addChild(target); });
  }
  if (actions_->canAddParent(target)) {
    add(QStringLiteral("增加父级"), QStringLiteral("node.addParent"),
        [this, target] { actions_->addParent(target); });
  }
  const spectrum::SiblingPosition position = actions_->siblingPosition(target);
  if (position.movable()) {
    QMenu* order = menu->addMenu(QStringLiteral("更改排序（当前 %1）").arg(position.index + 1));
    order->setObjectName(QStringLiteral("node.changeOrder"));
    for (int p = 1; p <= position.count; ++p) {
      QAction* action =
          order->addAction(p == position.index + 1 ? QStringLiteral("%1 (当前)").arg(p) : QString::number(p));
      action->setObjectName(QStringLiteral("order_%1").arg(p));
      action->setEnabled(p != position.index + 1);
      connect(action, &QAction::triggered, this, [this, target, p] {
        guarded("WorkspacePage.changeOrder", [this, target, p] { actions_->moveTo(target, p); });
      });
    }
  }
  menu->addSeparator();
  add(QStringLiteral("删除节点"), QStringLiteral("node.delete"),
      [this, target] { actions_->deleteBranch(target); });
  return menu;
}

void WorkspacePage::openNodeMenu(const TreeSelection& node, const QPoint& globalPos) {
  QMenu* menu = buildNodeMenu(node);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(globalPos);
}

bool WorkspacePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_ && event->type() == QEvent::KeyPress)
    return handleNodeKey(static_cast<QKeyEvent*>(event));
  if (watched == tree_->viewport() && event->type() == QEvent::Resize) placeIndexToggle();
  return QWidget::eventFilter(watched, event);
}

void WorkspacePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeIndexToggle();
}

void WorkspacePage::placeIndexToggle() {
  showIndex_->adjustSize();
  showIndex_->move(tree_->viewport()->width() - showIndex_->width() - style::kCornerPadding,
                   tree_->viewport()->height() - showIndex_->height() - style::kCornerPadding);
  showIndex_->raise();
}

bool WorkspacePage::handleNodeKey(QKeyEvent* event) {
  const std::optional<TreeSelection> node = selection();
  const int key = event->key();
  if (!node) return false;
  const NodeTarget target{node->nodeId, node->parentId};
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  if (key == Qt::Key_F2 || ((key == Qt::Key_Return || key == Qt::Key_Enter) && !ctrl)) {
    guarded("WorkspacePage.edit", [this, target] { actions_->rename(target); });
  } else if (key == Qt::Key_Tab && !ctrl) {
    guarded("WorkspacePage.addChild", [this, target] { actions_->addChild(target); });
  } else if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
    guarded("WorkspacePage.delete", [this, target] { actions_->deleteBranch(target); });
  } else if (ctrl && (key == Qt::Key_Up || key == Qt::Key_Down)) {
    const spectrum::SiblingPosition position = actions_->siblingPosition(target);
    if (position.movable()) {
      guarded("WorkspacePage.changeOrder",
              [&] { actions_->moveTo(target, position.index + (key == Qt::Key_Up ? 0 : 2)); });
    }
  } else if (key == Qt::Key_Menu || (key == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier))) {
    if (const auto centre = tree_->viewportCentreOf(node->nodeId, node->parentId)) {
      openNodeMenu(*node, tree_->viewport()->mapToGlobal(*centre));
    }
  } else {
    return false;
  }
  event->accept();
  return true;
}

}  // namespace vorlen::workspace
