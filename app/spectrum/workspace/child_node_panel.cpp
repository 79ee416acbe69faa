#include "spectrum/workspace/child_node_panel.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/helpers/value_helpers.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "node/fields/child_references.h"
#include "node/sessions/flow_editor_node.h"
#include "node/sessions/live_children.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/node_sync_badge.h"
#include "node/sessions/rollback_state.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/node_action_target.h"
#include "spectrum/document/save_service.h"
#include "spectrum/document/structure_edges.h"
#include "spectrum/workspace/child_introduce_controls.h"
#include "spectrum/workspace/child_panel_style.h"
#include "spectrum/workspace/flow_side_panels.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/node_context_menu_view.h"
#include "spectrum/workspace/node_labels.h"
#include "spectrum/workspace/node_preview_edit.h"
#include "spectrum/workspace/placement_sheet.h"
#include "spectrum/workspace/sheet_tile.h"
#include "spectrum/workspace/workspace_sheet.h"

namespace vorlen::workspace {

namespace s = child_panel_style;
using node_sessions::PendingChildLinks;

bool ChildPanelModel::operator==(const ChildPanelModel& other) const {
  if (children.size() != other.children.size() || syncStates != other.syncStates ||
      destructive != other.destructive || scope != other.scope || mindmapLoaded != other.mindmapLoaded)
    return false;
  for (size_t i = 0; i < children.size(); ++i) {
    const ServerNode& a = children[i];
    const ServerNode& b = other.children[i];
    if (a.id != b.id || a.title != b.title || a.kind != b.kind) return false;
  }
  return true;
}

namespace {

// One panel's inputs as its holder is keyed: the node by id, scope and index by identity.
struct ChildPanelKey {
  ServerNode node;
  std::shared_ptr<PendingChildLinks> scope;
  std::shared_ptr<const spectrum::MindMapIndex> index;
  std::optional<qint64> spectrumId;
  bool operator==(const ChildPanelKey& o) const {
    return node.id == o.node.id && scope == o.scope && index == o.index && spectrumId == o.spectrumId;
  }
};

const state::Family<ChildPanelKey, state::Holder<ChildPanelModel>> childPanelModelProvider(
    QStringLiteral("childPanelModelProvider"), [](state::Ref ref, const ChildPanelKey& key) {
      ChildPanelModel model;
      const node_sessions::SessionView& session =
          ref.watch(node_sessions::sessionForNodeProvider(key.node.id));
      model.scope = session ? session->links : key.scope;
      const node_sessions::IndexPtr index = node_sessions::watchLiveMindMapIndex(ref, key.index);
      model.children =
          node_sessions::effectiveChildNodes(key.scope.get(), index.get(), key.node, ref, key.spectrumId);
      const auto& mindmap = ref.watch(spectrum::editMindmapProvider);
      const spectrum::EditMindmapState* state = mindmap.valueOrNull();
      model.mindmapLoaded = state != nullptr;
      const bool rollback = ref.watch(node_sessions::rollbackEnabledProvider);
      std::optional<spectrum::DocumentStructureSets> sets;
      if (state && !rollback) sets = spectrum::DocumentStructureSets::of(*state->document);
      for (const ServerNode& child : model.children) {
        model.syncStates.push_back(node_sessions::watchAuthorNodeSyncVisualState(ref, child));
        bool destructive = false;
        if (sets) {
          const spectrum::StructureDraftEdgeContext context{state->document.get(), &state->index(), &*sets};
          destructive = spectrum::structureDraftSurfaceOf(context, child.id) ==
                        spectrum::StructureDraftNodeSurfaceAppearance::destructiveStructural;
        }
        model.destructive.push_back(destructive);
      }
      return model;
    });

// The process-wide announcement memory: parents whose structure change of a kind was announced.
QSet<QString>& announcedParents(ChildStructureToastKind kind) {
  static QSet<QString> added;
  static QSet<QString> removed;
  return kind == ChildStructureToastKind::add ? added : removed;
}

// A child's row: a right click anywhere opens the child's node menu.
class ChildRow : public QWidget {
 public:
  ChildRow(std::function<void(QPoint)> onMenu, QWidget* parent)
      : QWidget(parent), onMenu_(std::move(onMenu)) {}

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    if (onMenu_) onMenu_(event->globalPos());
    event->accept();
  }

 private:
  std::function<void(QPoint)> onMenu_;
};

// "无法删除" while the working copy has no value.
QCoro::Task<std::optional<std::any>> showMapNotReady(QWidget* context) {
  return views::showActionDialog(
      context, QString::fromUtf8(s::kCannotDelete),
      []() -> QWidget* {
        auto* text = new views::ThemedLabel(QString::fromUtf8(s::kMapNotReady), views::TextRole::foreground,
                                            views::TextSize::body14);
        text->setWordWrap(true);
        return text;
      },
      {views::DialogAction{.label = QString::fromUtf8(s::kConfirm),
                           .variant = views::ButtonVariant::primary,
                           .value = true,
                           .objectName = QStringLiteral("childNodeCannotDeleteConfirm")}},
      QString::fromLatin1(s::kCannotDeleteName));
}

// A child's tile in the expanded list: its row in a bordered box.
class ChildTile : public QFrame {
 public:
  explicit ChildTile(QWidget* parent) : QFrame(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme.colors.border, 1));
    p.setBrush(theme.colors.card);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.radius, theme.radius);
  }
};

views::IconButton* rowButton(views::AppIcon icon, views::IconRole role, const QString& tip,
                             const QString& name, QWidget* parent) {
  auto* button = new views::IconButton(icon, s::kIconSize, role, parent);
  button->setToolTip(tip);
  button->setObjectName(name);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

ChildNodeSection::ChildNodeSection(state::StateContainer& container,
                                   node_fields::ChildNodeSectionInputs inputs, QWidget* parent)
    : QWidget(parent), container_(&container), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("ChildNodeSection"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  const ChildPanelKey key{inputs_.node, inputs_.draftScope, inputs_.index,
                          inputs_.spectrumId ? inputs_.spectrumId
                          : inputs_.context && inputs_.context->spectrumId
                              ? std::optional<qint64>(inputs_.context->spectrumId)
                              : std::nullopt};
  state::Subscription* watch = container.watch(childPanelModelProvider(key), this);
  connect(watch, &state::Subscription::changed, this, [this, key] {
    if (!container_ || container_->isDisposed()) return;
    if (const ChildPanelModel* model = container_->peek(childPanelModelProvider(key))) {
      if (built_ && *model == model_) return;
      model_ = *model;
      rebuild();
    }
  });
  if (const ChildPanelModel* model = container.peek(childPanelModelProvider(key))) model_ = *model;
  rebuild();
}

bool ChildNodeSection::isWidePanel() const {
  if (inputs_.flowMode) return false;
  const QWidget* top = window();
  return top && isWideLayoutWidth(top->width());
}

std::shared_ptr<PendingChildLinks> ChildNodeSection::panelPendingChildLinks() const {
  return model_.scope ? model_.scope : inputs_.draftScope;
}

ServerNode ChildNodeSection::parentNode() const {
  return inputs_.node;
}

void ChildNodeSection::start(Action action, ServerNode child, QPoint at) {
  QPointer<ChildNodeSection> self(this);
  // Built outside the coroutine: string literals inside it trip the compiler.
  const QSet<QString> suppressed{QStringLiteral("node.edit")};
  shell::startGuarded(QStringLiteral("ChildNodeSection"), this,
                      [self, action, child, at, suppressed]() -> QCoro::Task<void> {
                        if (!self || !self->container_) co_return;
                        QPointer<state::StateContainer> container = self->container_;
                        // Each call is made apart from its await: temporaries inside an await trip the
                        // compiler.
                        QCoro::Task<void> running =
                            action == Action::add    ? self->openAddSheet()
                            : action == Action::edit ? self->editChild(child)
                            : action == Action::remove
                                ? self->deleteChild(child)
                                : showNodeCommandMenu(self, at, NodeTarget{child.id, self->inputs_.node.id},
                                                      *container, suppressed);
                        co_await std::move(running);
                      });
}

void ChildNodeSection::rebuild() {
  built_ = true;
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const int count = int(model_.children.size());
  if (!inputs_.expanded) {
    auto* list = new QWidget(content_);
    list->setObjectName(QStringLiteral("childNodeList"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, s::kListPadding, 0, s::kListPadding);
    rows->setSpacing(s::kRowGap);
    if (count == 0) {
      rows->addWidget(emptyView(list));
    } else {
      for (int i = 0; i < count; ++i) rows->addWidget(buildRow(i, list));
    }
    rows->addWidget(addTile(list));
    // Sized to its content; scrolled only beyond the height limit.
    if (inputs_.maxHeight && list->sizeHint().height() > *inputs_.maxHeight) {
      auto* scroll = new QScrollArea(content_);
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setWidgetResizable(true);
      scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      scroll->setWidget(list);
      scroll->setFixedHeight(*inputs_.maxHeight);
      column->addWidget(scroll);
    } else {
      column->addWidget(list);
    }
    column->addStretch(1);
  } else {
    if (count == 0) column->addWidget(emptyView(content_));
    // The flow form stands in a panel that scrolls itself: its tiles take the height they need.
    QScrollArea* scroll = nullptr;
    if (!inputs_.flowMode) {
      scroll = new QScrollArea(content_);
      scroll->setObjectName(QStringLiteral("childNodeTiles"));
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setWidgetResizable(true);
    }
    auto* group = new QWidget(content_);
    if (!scroll) group->setObjectName(QStringLiteral("childNodeTiles"));
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(s::kTileGap);
    columns_ = columnsFor(width());
    const int columns = columns_;
    for (int i = 0; i <= count; ++i) {
      QWidget* tile = i < count ? buildTile(i, group) : addTile(group);
      tile->setFixedWidth(s::kTileWidth);
      grid->addWidget(tile, i / columns, i % columns, Qt::AlignTop | Qt::AlignLeft);
    }
    grid->setRowStretch(count / columns + 1, 1);
    grid->setColumnStretch(columns, 1);
    if (scroll) {
      scroll->setWidget(group);
      column->addWidget(scroll, 1);
    } else {
      column->addWidget(group);
    }
  }
  layout_->addWidget(content_);
  emit childrenChanged();
}

int ChildNodeSection::columnsFor(int width) const {
  return std::max(1, (width > 0 ? width : s::kTileWidth * 2) / (s::kTileWidth + s::kTileGap));
}

void ChildNodeSection::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (built_ && inputs_.expanded && columnsFor(event->size().width()) != columns_) rebuild();
}

QWidget* ChildNodeSection::emptyView(QWidget* parent) {
  const QString text = QString::fromUtf8(inputs_.flowMode ? s::kFlowEmpty : s::kBodyEmpty);
  // The compact empty state: one muted, wrapped line of text, centred.
  auto* empty =
      new views::ThemedLabel(text, views::TextRole::mutedForeground, views::TextSize::body14, parent);
  empty->setObjectName(QStringLiteral("childNodeEmpty"));
  empty->setWordWrap(true);
  empty->setAlignment(Qt::AlignCenter);
  empty->setContentsMargins(0, s::kListPadding, 0, s::kListPadding);
  return empty;
}

QWidget* ChildNodeSection::addTile(QWidget* parent) {
  QPointer<ChildNodeSection> self(this);
  SheetTile* tile = sheetTile(
      views::AppIcon::plus, QString::fromUtf8(s::kAddChild), QStringLiteral("child-node-add"), true,
      std::nullopt,
      [self] {
        if (self) self->start(Action::add, {}, {});
      },
      s::kTileWidth, parent);
  return tile;
}

QWidget* ChildNodeSection::buildRow(int i, QWidget* parent) {
  const ServerNode child = model_.children[size_t(i)];
  QPointer<ChildNodeSection> self(this);
  auto* row = new ChildRow(
      [self, child](QPoint at) {
        if (self) self->start(Action::menu, child, at);
      },
      parent);
  row->setObjectName(QStringLiteral("child-node-row-") + child.id.text());
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(s::kRowSpacing);
  NodeReferenceChipOptions chip;
  chip.node = child;
  chip.mode = NodeInteractionMode::action;
  chip.syncState = model_.syncStates[size_t(i)];
  chip.destructive = model_.destructive[size_t(i)];
  chip.onTap = [self](const ServerNode& tapped) {
    // After the tap has been handled.
    QMetaObject::invokeMethod(
        self,
        [self, tapped] {
          if (self) self->previewChild(tapped);
        },
        Qt::QueuedConnection);
  };
  line->addWidget(new NodeReferenceChip(std::move(chip), std::nullopt, row), 1);
  if (!inputs_.flowMode && inputs_.bodyController) {
    line->addWidget(new ChildIntroduceControls(
        inputs_.bodyController, child,
        [self](const ServerNode& node) {
          if (self) self->insertChildNodeReference(node);
        },
        [self](const ServerNode& node) {
          if (self) self->locateChild(node);
        },
        row));
  }
  views::IconButton* edit =
      rowButton(views::AppIcon::edit, views::IconRole::mutedForeground, QString::fromUtf8(s::kEdit),
                QStringLiteral("child-node-edit-") + child.id.text(), row);
  connect(edit, &QToolButton::clicked, this, [self, child] {
    if (self) self->start(Action::edit, child, {});
  });
  line->addWidget(edit);
  views::IconButton* remove =
      rowButton(views::AppIcon::trash, views::IconRole::destructive, QString::fromUtf8(s::kDelete),
                QStringLiteral("child-node-delete-") + child.id.text(), row);
  connect(remove, &QToolButton::clicked, this, [self, child] {
    if (self) self->start(Action::remove, child, {});
  });
  line->addWidget(remove);
  return row;
}

QWidget* ChildNodeSection::buildTile(int i, QWidget* parent) {
  auto* tile = new ChildTile(parent);
  tile->setObjectName(QStringLiteral("child-node-tile"));
  tile->setFixedWidth(s::kTileWidth);
  auto* box = new QVBoxLayout(tile);
  box->setContentsMargins(s::kTilePadding, s::kTilePadding, s::kTilePadding, s::kTilePadding);
  box->addWidget(buildRow(i, tile));
  return tile;
}

node_sessions::NodeEmbedContext ChildNodeSection::childContext(const ServerNode& child,
                                                               int problemIndex) const {
  node_sessions::NodeEmbedContext context =
      inputs_.context ? *inputs_.context : node_sessions::NodeEmbedContext{};
  context.node = child;
  context.problemIndex = problemIndex;
  context.readOnly = false;
  if (!context.spectrumId && inputs_.spectrumId) context.spectrumId = *inputs_.spectrumId;
  if (!context.spectrumId && container_)
    context.spectrumId = workingCopyNodeContext(*container_, child).spectrumId;
  return context;
}

bool ChildNodeSection::insertChildNodeReference(const ServerNode& node) {
  return node_fields::insertChildNodeReference(inputs_.bodyController.get(), node);
}

void ChildNodeSection::locateChild(const ServerNode& child) {
  richtext::editor::RichTextController* controller = inputs_.bodyController.get();
  if (!controller) return;
  const auto offsets = node_fields::childReferenceOffsets(controller->document());
  const auto found = offsets.constFind(child.id.text());
  if (found == offsets.constEnd()) return;
  controller->updateSelection(richtext::editor::TextSelection::collapsed(*found));
  // The body with its caret shows once the dialog around the panel has gone.
  views::closeScopedDialog(this, std::any());
}

void ChildNodeSection::notifyChildStructureRecorded(ChildStructureToastKind kind) {
  if (!inputs_.flowMode || !container_) return;
  QSet<QString>& announced = announcedParents(kind);
  const QString parent = inputs_.node.id.text();
  if (announced.contains(parent)) return;
  announced.insert(parent);
  spectrum::showMindmapToast(*container_, this, QString::fromUtf8(s::kStructureRecorded));
}

void ChildNodeSection::openChildInWorkspace(const ServerNode& child,
                                            feature_holders::WorkspaceRightPaneMode mode) {
  if (!container_) return;
  state::StateContainer& c = *container_;
  const feature_holders::WorkspaceLayoutState& layout = c.read(feature_holders::workspaceLayoutProvider);
  if (layout.layout == feature_holders::WorkspaceLayout::single)
    c.notifier(feature_holders::workspaceLayoutProvider).ensureDual();
  c.notifier(feature_holders::workspaceSelectedNodeProvider)
      .select(feature_holders::WorkspaceSelection{child.id, inputs_.node.id});
  if (!currentNodeContextMenu()) spectrum::openNodeContextMenu(c, child, inputs_.node);
  auto& pane = c.notifier(feature_holders::workspaceRightPaneModeProvider);
  if (mode == feature_holders::WorkspaceRightPaneMode::edit) {
    pane.showEdit();
  } else {
    pane.showPreview();
  }
}

void ChildNodeSection::previewChild(const ServerNode& child) {
  if (isWidePanel()) {
    openChildInWorkspace(child, feature_holders::WorkspaceRightPaneMode::preview);
    return;
  }
  if (container_) showWorkingCopyNodePreview(*container_, this, child, true);
}

QCoro::Task<void> ChildNodeSection::editChild(ServerNode child) {
  if (isWidePanel()) {
    openChildInWorkspace(child, feature_holders::WorkspaceRightPaneMode::edit);
    co_return;
  }
  const int problemIndex = inputs_.context ? inputs_.context->problemIndex : 0;
  auto editing = openChildEditor(std::move(child), problemIndex, false);
  co_await std::move(editing);
}

QCoro::Task<void> ChildNodeSection::openChildEditor(ServerNode child, int problemIndex,
                                                    bool closeRouteFirst) {
  QPointer<ChildNodeSection> self(this);
  if (!container_) co_return;
  QPointer<state::StateContainer> container = container_;
  const node_sessions::NodeEmbedContext context = childContext(child, problemIndex);
  auto scope = PendingChildLinks::create({}, panelPendingChildLinks());
  if (closeRouteFirst) views::closeScopedDialog(this, std::any());
  WorkspaceSheetOptions options;
  options.parentRequest = node_edit::NodeEditParentRequest{scope, inputs_.node, {}};
  QPointer<QWidget> where(this);
  auto showing = showWorkspaceSheet(*container, where, context, commitNodeEditCallback(*container, where),
                                    std::move(options));
  co_await std::move(showing);
}

QCoro::Task<void> ChildNodeSection::addNewChild(std::optional<ServerNode> given) {
  QPointer<ChildNodeSection> self(this);
  if (!container_) co_return;
  QPointer<state::StateContainer> container = container_;
  const ServerNode parent = inputs_.node;
  const bool lecture = parent.kind == ServerNodeKind::section;
  const std::shared_ptr<PendingChildLinks> panelScope = panelPendingChildLinks();
  auto childScope = PendingChildLinks::create({}, panelScope);
  ServerNode node =
      given ? *given : newNodeOfKind(ServerNodeKind::problem, spectrum::readEditSpectrumOwnerId(*container));
  if (!lecture) {
    auto& mindmap = container->notifier(spectrum::editMindmapProvider);
    mindmap.insertChildNode(nextChildOrder(), node, parent.id);
    auto saving = container->read(spectrum::mindmapSaveServiceProvider)->saveLocal(true, self.data());
    co_await std::move(saving);
    if (!self) co_return;
    notifyChildStructureRecorded(ChildStructureToastKind::add);
    if (const auto state = mindmap.current())
      if (const ServerNode* stored = state->nodeById(node.id)) node = *stored;
  }
  if (!self || !container) co_return;
  if (isWidePanel()) {
    openChildInWorkspace(node, feature_holders::WorkspaceRightPaneMode::edit);
    container->notifier(node_sessions::nodeEditSessionStackProvider).refreshTop();
    co_return;
  }
  auto saved = std::make_shared<std::optional<ServerNode>>();
  QPointer<QWidget> where(this);
  node_edit::NodeSaveCallback onSave = [container, where, saved, lecture, panelScope](
                                           ServerNode savedNode,
                                           std::shared_ptr<PendingChildLinks> scope) -> QCoro::Task<void> {
    *saved = savedNode;
    if (!container || container->isDisposed()) co_return;
    if (!lecture) {
      std::vector<SolutionFlow> flows = scope ? scope->flowsView() : std::vector<SolutionFlow>{};
      auto committing = container->read(spectrum::mindmapSaveServiceProvider)
                            ->commitNodeEdit(std::move(savedNode), std::move(flows), where);
      co_await std::move(committing);
    }
    if (scope && scope != panelScope && scope->hasPending() && panelScope && container &&
        validateFlowsForSave(*container, *scope, where))
      panelScope->absorb(*scope);
  };
  WorkspaceSheetOptions options;
  options.parentRequest = node_edit::NodeEditParentRequest{childScope, parent, {}};
  auto showing =
      showWorkspaceSheet(*container, where, childContext(node, 0), std::move(onSave), std::move(options));
  co_await std::move(showing);
  if (!self || !container || container->isDisposed() || !*saved) co_return;
  insertChildNodeReference(**saved);
  container->notifier(node_sessions::nodeEditSessionStackProvider).refreshTop();
}

QCoro::Task<void> ChildNodeSection::takeFromStagingLibrary() {
  QPointer<ChildNodeSection> self(this);
  if (!container_) co_return;
  QPointer<state::StateContainer> container = container_;
  std::vector<ServerNode> staged = pasteBoardNodes(*container);
  if (staged.empty()) {
    spectrum::showMindmapToast(*container, this, QString::fromUtf8(s::kStagingEmptyTitle),
                               QString::fromUtf8(s::kStagingEmptyText));
    co_return;
  }
  auto picking = pickStagedNode(*container, this, std::move(staged));
  const std::optional<ServerNode> picked = co_await std::move(picking);
  if (!self || !container || !picked) co_return;
  if (inputs_.node.kind != ServerNodeKind::section) {
    auto& mindmap = container->notifier(spectrum::editMindmapProvider);
    if (mindmap.placeNode(inputs_.node.id, *picked, nextChildOrder(), self.data())) co_return;
    auto saving = container->read(spectrum::mindmapSaveServiceProvider)->saveLocal(true, self.data());
    co_await std::move(saving);
    if (!self) co_return;
    notifyChildStructureRecorded(ChildStructureToastKind::add);
  }
  insertChildNodeReference(*picked);
  container->notifier(node_sessions::nodeEditSessionStackProvider).refreshTop();
}

QCoro::Task<void> ChildNodeSection::deleteChild(ServerNode child) {
  QPointer<ChildNodeSection> self(this);
  if (!container_) co_return;
  QPointer<state::StateContainer> container = container_;
  const std::optional<spectrum::EditMindmapState> state =
      container->notifier(spectrum::editMindmapProvider).current();
  const bool needsSave = state && state->document->pendingNodeIds.contains(child.id);
  if (!needsSave && !state) {
    auto showing = showMapNotReady(this);
    co_await std::move(showing);
    co_return;
  }
  auto actions = std::make_shared<NodeActions>(*container, this);
  auto deleting = actions->deleteBranch(NodeTarget{child.id, inputs_.node.id});
  co_await std::move(deleting);
  if (!self || !container || !inputs_.flowMode) co_return;
  // The list as it is now, not as the last rebuild saw it.
  refresh();
  bool still = false;
  for (const ServerNode& c : model_.children) still = still || c.id == child.id;
  if (!still) notifyChildStructureRecorded(ChildStructureToastKind::remove);
}

void ChildNodeSection::refresh() {
  if (!container_) return;
  const ChildPanelKey key{inputs_.node, inputs_.draftScope, inputs_.index,
                          inputs_.spectrumId ? inputs_.spectrumId
                          : inputs_.context && inputs_.context->spectrumId
                              ? std::optional<qint64>(inputs_.context->spectrumId)
                              : std::nullopt};
  if (const ChildPanelModel* model = container_->peek(childPanelModelProvider(key))) {
    if (*model == model_) return;
    model_ = *model;
    rebuild();
  }
}

QCoro::Task<void> ChildNodeSection::openAddSheet() {
  QPointer<ChildNodeSection> self(this);
  if (!container_) co_return;
  const bool empty = pasteBoardNodes(*container_).empty();
  auto choosing = chooseChildToAdd(this, inputs_.node.kind, empty);
  const std::optional<ChildAddChoice> choice = co_await std::move(choosing);
  // Every tile closed the sheet; the action runs only while the panel is there.
  if (!self || !choice || !container_) co_return;
  std::optional<ServerNode> fresh;
  if (*choice == ChildAddChoice::question)
    fresh = newNodeOfKind(ServerNodeKind::problem, spectrum::readEditSpectrumOwnerId(*container_));
  if (*choice == ChildAddChoice::lecture) fresh = newNodeOfKind(ServerNodeKind::section, Uuid());
  if (*choice == ChildAddChoice::guide) fresh = newNodeOfKind(ServerNodeKind::directory, Uuid());
  QCoro::Task<void> running = fresh ? addNewChild(std::move(fresh)) : takeFromStagingLibrary();
  co_await std::move(running);
}

QWidget* flowChildNodeManagementPanel(state::StateContainer& container,
                                      node_fields::ChildNodeSectionInputs inputs, QWidget* parent) {
  const std::optional<ServerNode> node = node_sessions::lookupFlowEditorNode(
      container, inputs.node.id, inputs.draftScope.get(), inputs.index.get());
  ChildNodeSection* section = nullptr;
  if (node) {
    inputs.node = *node;
    section = new ChildNodeSection(container, std::move(inputs));
  }
  QWidget* panel = childNodeManagementPanel(
      {.catalogNode = [node] { return node; },
       .childCount = [section](const ServerNode&) { return section ? int(section->children().size()) : 0; },
       .childSection = [section](const ServerNode&) -> QWidget* { return section; }});
  if (parent) panel->setParent(parent);
  if (section)
    QObject::connect(section, &ChildNodeSection::childrenChanged, panel, [panel, section] {
      setChildNodeManagementCount(panel, int(section->children().size()));
    });
  return panel;
}

void installChildNodeSection() {
  node_fields::childNodeSectionFactory() = [](state::StateContainer& container,
                                              node_fields::ChildNodeSectionInputs inputs, QWidget* parent) {
    return new ChildNodeSection(container, std::move(inputs), parent);
  };
  node_fields::childNodeManagementPanelFactory() = &flowChildNodeManagementPanel;
  // The flow editor page that shows these panels takes its help from here as well.
  installFlowEditorHelp();
}

}  // namespace vorlen::workspace
