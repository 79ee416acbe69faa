#pragma once
// The two ways back from a rollback compare: taking one version's contents into the working node, and
// putting a deleted branch back from the version that still holds it.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "spectrum/workspace/snapshot_content.h"

namespace vorlen::workspace {

// The working node with the layer's contents: a lecture or guide node takes the layer's title and
// body, a question node each question's content where the layer has one at that position. Pure.
ServerNode inheritedNode(const ServerNode& working, const ServerNode& layerNode);

// One undoable step that marks the node changed; "已删除节点暂不支持继承快照" for a node gone from the
// working document. Fails as the snapshot load does.
QCoro::Task<void> inheritSnapshotLayer(state::StateContainer& container, QPointer<QWidget> context,
                                       ServerNode node, qint64 spectrumId, bool nodeDiffers,
                                       SnapshotLayer layer);

// The branch from the history version when it holds the node, else from the cloud copy, then
// "已恢复该节点分支"; "未找到该节点的快照数据" when neither holds it.
QCoro::Task<void> restoreDeletedBranch(state::StateContainer& container, QPointer<QWidget> context,
                                       ServerNode node);

}  // namespace vorlen::workspace
