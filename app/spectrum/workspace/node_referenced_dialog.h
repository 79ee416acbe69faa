#pragma once
// "无法删除节点": the places whose question contents still reference a node the author wants to delete,
// each with a button that opens the node's editor at that question, so the reference can be removed.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "frame/state/state.h"
#include "spectrum/document/content_refs.h"

namespace vorlen::workspace {

// The places of the references in order; references whose content no node holds are skipped.
std::vector<spectrum::ProblemContentLocation> nodeReferenceLocations(
    const spectrum::MindMapIndex& index, const std::vector<ProblemContentNodeRef>& references);

// A question's name, else "题目 <position + 1>".
QString problemLabelOf(const ServerNode& node, int problemIndex);

// Completes when the dialog is closed; an edit button opens the editor after that.
QCoro::Task<void> showNodeReferencedDialog(QPointer<state::StateContainer> container,
                                           QPointer<QWidget> context, ServerNode node,
                                           std::vector<ProblemContentNodeRef> references, qint64 spectrumId,
                                           spectrum::MindMapIndex index);

}  // namespace vorlen::workspace
