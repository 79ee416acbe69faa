#include "spectrum/workspace/recycle_bin_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/error_message_view.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/save_service.h"
#include "spectrum/document/structure_edges.h"
#include "spectrum/workspace/branch_pages.h"
#include "spectrum/workspace/detached_task.h"
#include "spectrum/workspace/hashed_body_slot.h"
#include "spectrum/workspace/node_card_text.h"
#include "spectrum/workspace/node_labels.h"
#include "spectrum/workspace/recycle_bin_style.h"
#include "spectrum/workspace/workspace_commands.h"

namespace vorlen::workspace {

namespace s = recycle_bin_style;

namespace {

const QString kHelpText = QStringLiteral(
    "删除的节点会进入回收站，不会立即丢失。\n\n恢复：节点会先恢复到\"暂存库\"，而非直接回到图谱。"
    "你需要从暂存库手动贴回图谱中的目标位置。\n\n永久删除：需要先完成同步，才能执行永久删除操作。"
    "永久删除后内容不可找回。");

std::optional<spectrum::EditMindmapState> editorState(state::StateContainer& container) {
  const auto* value = container.peek(spectrum::editMindmapProvider);
  if (!value || !value->valueOrNull()) return std::nullopt;
  return *value->valueOrNull();
}

// The ring of a node whose place in the structure is being destroyed; none while rollback mode compares.
std::function<bool(const ServerNode&)> destructiveMarkerOf(state::StateContainer& container,
                                                           const spectrum::EditMindmapState& state) {
  if (rollbackModeOn(container)) return [](const ServerNode&) { return false; };
  auto sets = std::make_shared<const spectrum::DocumentStructureSets>(
      spectrum::DocumentStructureSets::of(*state.document));
  return [state, sets](const ServerNode& node) {
    const spectrum::StructureDraftEdgeContext draft{state.document.get(), &state.index(), sets.get()};
    return spectrum::structureDraftSurfaceOf(draft, node.id) ==
           spectrum::StructureDraftNodeSurfaceAppearance::destructiveStructural;
  };
}

bool needsSync(state::StateContainer& container) {
  const std::optional<spectrum::EditMindmapState> state = editorState(container);
  return !state || !state->syncedToCloud;
}

views::KitButton* rowButton(const QString& text, views::ButtonVariant variant, const QString& name,
                            const QString& tip, QWidget* parent) {
  auto* button = new views::KitButton(text, variant, parent);
  button->setObjectName(name);
  button->setToolTip(tip);
  return button;
}

quint64 groupsHash(const spectrum::EditMindmapState& state,
                   const std::vector<spectrum::RecycleBinGroup>& groups,
                   const std::function<bool(const ServerNode&)>& destructive) {
  quint64 hash = ::qHash(quint64(groups.size())) ^ (state.syncedToCloud ? 0x9e37u : 0u);
  for (const spectrum::RecycleBinGroup& group : groups) {
    hash = hash * 1099511628211ull ^ ::qHash(group.root->id.text());
    hash = hash * 1099511628211ull ^ ::qHash(group.root->title);
    hash = hash * 1099511628211ull ^ ::qHash(int(group.root->kind));
    hash = hash * 1099511628211ull ^ ::qHash(quint64(group.nodes.size()));
    hash = hash * 1099511628211ull ^ ::qHash(int(nodeCardSyncState(state, *group.root)));
    hash = hash * 1099511628211ull ^ ::qHash(group.root->todoCount.value_or(0)) ^ destructive(*group.root);
  }
  return hash;
}

}  // namespace

QCoro::Task<void> showSyncRequiredDialog(QPointer<state::StateContainer> container,
                                         QPointer<QWidget> context) {
  auto asking = views::askToConfirm(
      context, QStringLiteral("警告"), QStringLiteral("在此操作之前，您必须先同步题谱"),
      views::DialogAction{.label = QStringLiteral("取消"), .variant = views::ButtonVariant::outline},
      views::DialogAction{.label = QStringLiteral("同步"),
                          .variant = views::ButtonVariant::secondary,
                          .objectName = QStringLiteral("syncRequiredSync")},
      QStringLiteral("syncRequiredDialog"));
  const bool sync = co_await std::move(asking);
  if (!sync || !container) co_return;
  auto syncing = container->read(spectrum::mindmapSaveServiceProvider)->sync(context);
  co_await std::move(syncing);
}

// The permanent deletion's question, redrawn with every change of the document: while the branch holds
// nodes of its own they are listed with "前往处理" (their page opens above), else the plain question.
class DeleteForeverConfirmView : public QWidget {
 public:
  DeleteForeverConfirmView(state::StateContainer& container, ServerNode root)
      : container_(&container), root_(std::move(root)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    connect(container.watch(spectrum::editMindmapProvider, this), &state::Subscription::changed, this,
            [this] { rebuild(); });
    rebuild();
  }

 private:
  void rebuild() {
    const std::optional<spectrum::EditMindmapState> state =
        container_ ? editorState(*container_) : std::nullopt;
    if (!state) return;
    const spectrum::BranchUsage usage = spectrum::collectBranchUsage(root_, *state);
    const auto destructive = destructiveMarkerOf(*container_, *state);
    quint64 hash = ::qHash(quint64(usage.unreferencedNodes.size()));
    for (const spectrum::NodePtr& node : usage.unreferencedNodes) {
      hash = hash * 1099511628211ull ^ ::qHash(node->id.text()) ^ ::qHash(node->title);
      hash = hash * 1099511628211ull ^ ::qHash(int(nodeCardSyncState(*state, *node))) ^ destructive(*node);
    }
    if (shown_ && hash == shownHash_) return;
    shown_ = true;
    shownHash_ = hash;
    QWidget* next =
        usage.hasUnreferencedNodes ? unreferencedDialog(usage, *state, destructive) : plainDialog();
    if (dialog_) dialog_->deleteLater();
    dialog_ = next;
    column_->addWidget(dialog_);
  }

  views::KitButton* action(const QString& label, views::ButtonVariant variant, const QString& name) {
    auto* button = new views::KitButton(label, variant);
    button->setObjectName(name);
    return button;
  }

  QWidget* plainDialog() {
    auto* message =
        new views::ThemedLabel(QStringLiteral("该节点未被任何分支引用，删除后将无法找回，确认删除吗？"),
                               views::TextRole::foreground, views::TextSize::body14);
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);
    auto* cancel = action(QStringLiteral("取消"), views::ButtonVariant::outline, QString());
    auto* confirm = action(QStringLiteral("确定"), views::ButtonVariant::destructive,
                           QStringLiteral("deleteForeverConfirm"));
    connect(cancel, &QPushButton::clicked, this, [this] { views::closeScopedDialog(this, false); });
    connect(confirm, &QPushButton::clicked, this, [this] { views::closeScopedDialog(this, true); });
    auto* dialog = new views::KitDialog(QStringLiteral("永久删除"), message, {cancel, confirm});
    dialog->setObjectName(QStringLiteral("deleteForeverDialog"));
    return dialog;
  }

  QWidget* unreferencedDialog(const spectrum::BranchUsage& usage, const spectrum::EditMindmapState& state,
                              const std::function<bool(const ServerNode&)>& destructive) {
    const spectrum::NodeList nodes = usage.unreferencedNodes;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // The long title wraps as the body's heading.
    auto* text = new views::ThemedLabel(
        QStringLiteral("该分支下有 %1 个未被引用的节点分支，为防止遗失，请前往详情页进行进一步处理")
            .arg(nodes.size()),
        views::TextRole::foreground, views::TextSize::title18, body);
    text->setWeight(600);
    text->setWordWrap(true);
    text->setMaximumWidth(s::kMinWidth);
    text->setObjectName(QStringLiteral("unreferencedNodesText"));
    column->addWidget(text);
    auto* strip = new NodeLabelStrip(body);
    column->addWidget(strip);
    strip->setConfig(NodeLabelStripConfig{
        .rowCount = int(nodes.size()),
        .contentHash = shownHash_,
        .nodeOf = [nodes](int i) { return std::optional<ServerNode>(*nodes[i]); },
        .tapOf = {},
        .syncStateOf =
            [nodes, state](int i) {
              return std::optional<spectrum::NodeSyncVisualState>(nodeCardSyncState(state, *nodes[i]));
            },
        .destructiveOf = [nodes, destructive](int i) { return destructive(*nodes[i]); }});
    auto* cancel = action(QStringLiteral("取消"), views::ButtonVariant::outline, QString());
    auto* handle = action(QStringLiteral("前往处理"), views::ButtonVariant::primary,
                          QStringLiteral("unreferencedNodesHandle"));
    connect(cancel, &QPushButton::clicked, this, [this] { views::closeScopedDialog(this, false); });
    connect(handle, &QPushButton::clicked, this, [this] {
      if (container_) openBranchPage(*container_, this, BranchPageKind::recycleBin, root_);
    });
    auto* dialog = new views::KitDialog(QString(), body, {cancel, handle});
    dialog->setObjectName(QStringLiteral("unreferencedNodesDialog"));
    return dialog;
  }

  QPointer<state::StateContainer> container_;
  ServerNode root_;
  QVBoxLayout* column_;
  QWidget* dialog_ = nullptr;
  quint64 shownHash_ = 0;
  bool shown_ = false;
};

QCoro::Task<void> confirmDeleteForever(QPointer<state::StateContainer> container, QPointer<QWidget> context,
                                       ServerNode root) {
  if (!container || !editorState(*container)) co_return;
  auto asking = views::showScopedDialog<bool>(
      context, [container, root]() -> QWidget* { return new DeleteForeverConfirmView(*container, root); });
  const std::optional<bool> confirmed = co_await std::move(asking);
  if (!confirmed || !*confirmed || !container) co_return;
  auto deleting = spectrum::deleteNodeForeverFromEditor(*container, root, context);
  co_await std::move(deleting);
}

RecycleBinView::RecycleBinView(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QString::fromLatin1(kRecycleBinRoute));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(s::kPadding, s::kPadding, s::kPadding, s::kPadding);
  column_->setSpacing(s::kGap);
  auto* header = new QHBoxLayout;
  header->setSpacing(s::kTitleHelpGap);
  auto* close = new views::KitButton(QString(), views::ButtonVariant::ghost, this);
  close->setObjectName(QStringLiteral("recycleBinClose"));
  close->setAppIcon(views::AppIcon::close, s::kIconSize);
  close->setToolTip(QStringLiteral("关闭"));
  connect(close, &QPushButton::clicked, this, [this] { views::closeScopedDialog(this, std::any()); });
  header->addWidget(close);
  auto* title = new views::ThemedLabel(QStringLiteral("回收站"), views::TextRole::foreground,
                                       views::TextSize::large16, this);
  header->addWidget(title);
  auto* help =
      new shell::HelpPopoverButton(shell::HelpButtonContent{.title = QStringLiteral("回收站使用说明"),
                                                            .text = kHelpText,
                                                            .topicKey = QStringLiteral("mindmap.recycle_bin"),
                                                            .tooltip = QStringLiteral("查看说明"),
                                                            .iconSize = s::kHelpIconSize},
                                   {}, this);
  header->addWidget(help);
  header->addStretch(1);
  sync_ = new views::KitButton(QStringLiteral("同步"), views::ButtonVariant::secondary, this);
  sync_->setObjectName(QStringLiteral("recycleBinSync"));
  connect(sync_, &QPushButton::clicked, this, [this] {
    QPointer<state::StateContainer> owner = container_;
    QPointer<QWidget> self(this);
    launchDetached(
        this,
        [owner, self]() -> QCoro::Task<void> {
          if (!owner) co_return;
          auto syncing = owner->read(spectrum::mindmapSaveServiceProvider)->sync(self);
          co_await std::move(syncing);
        },
        "RecycleBinView.sync");
  });
  header->addWidget(sync_);
  column_->addLayout(header);
  connect(container.watch(spectrum::editMindmapProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  rebuild();
  setMinimumWidth(s::kMinWidth);
}

void RecycleBinView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  theme::paintCardSurface(painter, QRectF(rect()), theme::ThemeScope::themeOf(this));
}

void RecycleBinView::rebuild() {
  if (!container_) return;
  const auto* value = container_->peek(spectrum::editMindmapProvider);
  const spectrum::EditMindmapState* loaded = value ? value->valueOrNull() : nullptr;
  sync_->setEnabled(loaded && !loaded->syncedToCloud);
  if (body_.showUnloaded(column_, value)) return;
  const spectrum::EditMindmapState state = *loaded;
  const std::vector<spectrum::RecycleBinGroup> groups = spectrum::recycleBinGroupsOf(state);
  const auto destructive = destructiveMarkerOf(*container_, state);
  const quint64 hash = groupsHash(state, groups, destructive) | 4;
  if (body_.shows(hash)) return;
  QWidget* next = nullptr;
  if (groups.empty()) {
    next = emptyListView(QStringLiteral("回收站为空"),
                         QStringLiteral("删除的节点和分支会出现在这里，\n可以从此处恢复或彻底删除。"),
                         s::kEmptyIconSize, QStringLiteral("recycleBinEmpty"));
  } else {
    auto* list = new NodeLabelColumn;
    list->setObjectName(QStringLiteral("recycleBinList"));
    QPointer<RecycleBinView> self(this);
    list->setConfig(NodeLabelColumnConfig{
        .rowCount = int(groups.size()),
        .contentHash = hash,
        .nodeOf = [groups](int i) { return std::optional<ServerNode>(*groups[i].root); },
        .onTap =
            [self](const ServerNode& root) {
              if (self && self->container_)
                openBranchPage(*self->container_, self, BranchPageKind::preview, root);
            },
        .syncStateOf =
            [groups, state](int i) {
              return std::optional<spectrum::NodeSyncVisualState>(nodeCardSyncState(state, *groups[i].root));
            },
        .destructiveOf = [groups, destructive](int i) { return destructive(*groups[i].root); },
        .suffixOf =
            [](int) {
              return new views::IconView(views::AppIcon::chevronRight, s::kIconSize,
                                         views::IconRole::mutedForeground);
            },
        .trailingOf =
            [groups, self](int i) {
              auto* area = new QWidget;
              auto* row = new QHBoxLayout(area);
              row->setContentsMargins(0, 0, 0, 0);
              row->setSpacing(s::kActionGap);
              const spectrum::RecycleBinGroup& group = groups[i];
              if (group.nodes.size() >= 2) {
                auto* size =
                    new views::ThemedLabel(QStringLiteral("分支节点 %1").arg(group.nodes.size()),
                                           views::TextRole::mutedForeground, views::TextSize::body14, area);
                size->setObjectName(QStringLiteral("recycleBinBranchSize"));
                row->addWidget(size);
              }
              const ServerNode root = *group.root;
              auto* restore = rowButton(QStringLiteral("恢复"), views::ButtonVariant::ghost,
                                        QStringLiteral("recycleBinRestore"),
                                        QStringLiteral("恢复到暂存库，随后可自行贴回图谱"), area);
              auto* remove = rowButton(QStringLiteral("永久删除"), views::ButtonVariant::destructive,
                                       QStringLiteral("recycleBinDelete"),
                                       QStringLiteral("永久删除此节点，不可恢复"), area);
              QObject::connect(restore, &QPushButton::clicked, area, [self, root] {
                if (!self) return;
                launchDetached(
                    self.data(), [self, root] { return self->restore(root); }, "RecycleBinView.restore");
              });
              QObject::connect(remove, &QPushButton::clicked, area, [self, root] {
                if (!self) return;
                launchDetached(
                    self.data(), [self, root] { return self->deleteForever(root); }, "RecycleBinView.delete");
              });
              row->addWidget(restore);
              row->addWidget(remove);
              return area;
            },
        .missingRowOf = {}});
    next = list;
  }
  body_.show(column_, next, hash);
}

// True when the action has to wait: the spectrum is not synced (the warning was shown) or gone.
QCoro::Task<bool> syncedFirst(QPointer<state::StateContainer> container, QPointer<QWidget> context) {
  if (!container) co_return true;
  if (!needsSync(*container)) co_return false;
  auto asking = showSyncRequiredDialog(container, context);
  co_await std::move(asking);
  co_return true;
}

QCoro::Task<void> RecycleBinView::restore(ServerNode root) {
  QPointer<state::StateContainer> container = container_;
  auto checking = syncedFirst(container, this);
  if (co_await std::move(checking) || !container) co_return;
  spectrum::restoreRecycleBinGroup(*container, root);
}

QCoro::Task<void> RecycleBinView::deleteForever(ServerNode root) {
  QPointer<RecycleBinView> self(this);
  QPointer<state::StateContainer> container = container_;
  auto checking = syncedFirst(container, this);
  if (co_await std::move(checking) || !container) co_return;
  auto confirming = confirmDeleteForever(container, self.data(), std::move(root));
  co_await std::move(confirming);
}

QCoro::Task<void> openRecycleBin(QPointer<state::StateContainer> container, QPointer<QWidget> context) {
  if (!container || !context) co_return;
  auto showing = views::showScopedDialogAny(
      context, [container]() -> QWidget* { return new RecycleBinView(*container); });
  co_await std::move(showing);
}

}  // namespace vorlen::workspace
