#pragma once
// The pages that show one branch of the working document: the read-only look at a listed node's branch,
// and the two pages on which the author handles, before a permanent deletion, the nodes that only the
// branch holds. On those pages only such nodes are tappable; they open the node's action sheet.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "spectrum/document/node_types.h"

namespace vorlen::workspace {

class MindmapTreeView;

enum class BranchPageKind { preview, pasteBoard, recycleBin };
enum class BranchNodeSource { pasteBoard, recycleBin };

class BranchPage : public QWidget {
  Q_OBJECT
 public:
  BranchPage(state::StateContainer& container, BranchPageKind kind, ServerNode node,
             QWidget* parent = nullptr);

  MindmapTreeView* tree() const { return tree_; }
  BranchPageKind kind() const { return kind_; }
  // The nodes a tap acts on now: every node of a preview, the unreferenced ones of a handling page.
  bool tappable(const Uuid& nodeId) const;

 private:
  void rebuild();
  void onTap(const Uuid& nodeId, const std::optional<Uuid>& parentId);

  QPointer<state::StateContainer> container_;
  BranchPageKind kind_;
  ServerNode node_;
  MindmapTreeView* tree_;
  spectrum::IdSet unreferenced_;
  quint64 shownHash_ = 0;
};

// Pushes the page above the view (also above a dialog the view is in).
void openBranchPage(state::StateContainer& container, QWidget* context, BranchPageKind kind,
                    const ServerNode& node);

// The sheet of a node on a handling page: preview it, reference it from the staging library, or move
// its branch to the recycle bin. Completes when it closes.
QCoro::Task<void> showBranchNodeActionSheet(QPointer<state::StateContainer> container,
                                            QPointer<QWidget> context, ServerNode node, ServerNode parent,
                                            BranchNodeSource source);

}  // namespace vorlen::workspace
