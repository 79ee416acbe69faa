#pragma once
// The child node panel of a node editor: the node's children as the author sees them now (rows with
// the node chip, the introduce controls of a body, "编辑" and "删除"; a right click opens the node's
// menu), and "新增子节点" with its sheet: a new question, lecture or guide child, or one taken from the
// staging library. New and taken children go into the working copy at once and are saved locally; a
// lecture node takes staged nodes only as reference blocks of its body, never as structure children.
// In the solution-flow editor's form every structure change is announced once per parent and kind,
// and children always open in a sheet; in the node editor's form they open in the workspace from a
// window width of 1100.
//
// Everything shown is derived from the state holders; the panel keeps only the announcement memory.
#include <qcoro/qcorotask.h>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "frame/feature_holders/workspace_holders.h"
#include "frame/state/state.h"
#include "node/fields/child_node_section.h"
#include "spectrum/document/node_types.h"
#include "spectrum/document/sync_plan.h"

class QVBoxLayout;

namespace vorlen::workspace {

enum class ChildStructureToastKind { add, remove };

// What a panel shows; recomputed from the holders it depends on.
struct ChildPanelModel {
  std::vector<ServerNode> children;
  std::vector<std::optional<spectrum::NodeSyncVisualState>> syncStates;
  std::vector<bool> destructive;
  // The draft scope of the node's open edit session, else the panel's.
  std::shared_ptr<node_sessions::PendingChildLinks> scope;
  bool mindmapLoaded = false;
  bool operator==(const ChildPanelModel& other) const;
};

class ChildNodeSection : public QWidget {
  Q_OBJECT
 public:
  ChildNodeSection(state::StateContainer& container, node_fields::ChildNodeSectionInputs inputs,
                   QWidget* parent = nullptr);

  const node_fields::ChildNodeSectionInputs& inputs() const { return inputs_; }
  const ChildPanelModel& model() const { return model_; }
  const std::vector<ServerNode>& children() const { return model_.children; }
  // 1-based: the number of children plus one.
  int nextChildOrder() const { return int(model_.children.size()) + 1; }
  // Never in the flow form; else a window at least 1100 wide.
  bool isWidePanel() const;
  std::shared_ptr<node_sessions::PendingChildLinks> panelPendingChildLinks() const;

  // The actions of the panel's controls.
  QCoro::Task<void> openAddSheet();
  QCoro::Task<void> addNewChild(std::optional<ServerNode> node = std::nullopt);
  QCoro::Task<void> takeFromStagingLibrary();
  QCoro::Task<void> deleteChild(ServerNode child);
  QCoro::Task<void> editChild(ServerNode child);
  void previewChild(const ServerNode& child);
  QCoro::Task<void> openChildEditor(ServerNode child, int problemIndex, bool closeRouteFirst);
  void openChildInWorkspace(const ServerNode& child, feature_holders::WorkspaceRightPaneMode mode);
  // A node-reference block for the node into the body (nothing without one).
  bool insertChildNodeReference(const ServerNode& node);
  // The caret on the child's first block, then the dialog around the panel closes.
  void locateChild(const ServerNode& child);
  void notifyChildStructureRecorded(ChildStructureToastKind kind);

 signals:
  // The list was built anew from a changed model.
  void childrenChanged();

 protected:
  // The tiles of the expanded form follow the width: as many columns as fit.
  void resizeEvent(QResizeEvent* event) override;

 private:
  int columnsFor(int width) const;
  void refresh();
  void rebuild();
  QWidget* buildRow(int i, QWidget* parent);
  QWidget* buildTile(int i, QWidget* parent);
  QWidget* addTile(QWidget* parent);
  QWidget* emptyView(QWidget* parent);
  ServerNode parentNode() const;
  node_sessions::NodeEmbedContext childContext(const ServerNode& child, int problemIndex) const;
  enum class Action { add, edit, remove, menu };
  // A control's press; its failure is reported, never left to the event loop.
  void start(Action action, ServerNode child, QPoint at);

  QPointer<state::StateContainer> container_;
  node_fields::ChildNodeSectionInputs inputs_;
  ChildPanelModel model_;
  bool built_ = false;
  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
  // The columns the expanded form was built with.
  int columns_ = 0;
};

// The nodes of the staging library in its order, as the working copy holds them; empty while it has no
// value.
std::vector<ServerNode> pasteBoardNodes(state::StateContainer& container);

// Checks the flows of a sheet's scope: false after "Vorlen存在须修复项，无法保存：" and the first blocking
// message; else the scope holds the normalised flows.
bool validateFlowsForSave(state::StateContainer& container, node_sessions::PendingChildLinks& scope,
                          const QPointer<QWidget>& context);

// What a tile of the add sheet stands for.
enum class ChildAddChoice { question, lecture, guide, staging };
// The sheet's tiles for a parent of the kind: three new kinds (not for a lecture) and the staging tile.
QCoro::Task<std::optional<ChildAddChoice>> chooseChildToAdd(QWidget* context, ServerNodeKind parentKind,
                                                            bool stagingEmpty);
// "暂存库": a tile per staged node; the tapped one, none for "取消".
QCoro::Task<std::optional<ServerNode>> pickStagedNode(state::StateContainer& container, QWidget* context,
                                                      std::vector<ServerNode> nodes);

// The solution-flow editor's child node management for the inputs' node (as the flow editor sees it):
// "子节点管理" with the count of its children, following them, and the panel's flow form.
QWidget* flowChildNodeManagementPanel(state::StateContainer& container,
                                      node_fields::ChildNodeSectionInputs inputs, QWidget* parent = nullptr);

// Makes the node editors build this panel, and the flow editor its child node management.
void installChildNodeSection();

}  // namespace vorlen::workspace
