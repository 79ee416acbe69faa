#pragma once
// One version of a node on the rollback compare page, drawn as the node preview draws it: a lecture or
// guide body through the lecture preview, else each question's content and answer read only
// ("暂无题目" without questions, "该题无可用快照内容" for a question without content). Formulas, tables,
// images and references are drawn as that version holds them, and its questions' solution flows are
// those of that version: the view keeps a scope of its own that answers them.
#include <QWidget>
#include <memory>
#include <vector>

#include "frame/state/state.h"
#include "records.h"
#include "spectrum/workspace/snapshot_content.h"

namespace vorlen::workspace {

class SnapshotLayerView : public QWidget {
  Q_OBJECT
 public:
  SnapshotLayerView(state::StateContainer& container, const ServerNode& node, SnapshotLayer layer,
                    qint64 spectrumId, std::vector<SolutionFlow> flows, QWidget* parent = nullptr);
  // The views go before the scope they read.
  ~SnapshotLayerView() override;

 private:
  std::unique_ptr<state::StateContainer> scope_;
  QWidget* content_ = nullptr;
};

// The flow list of a version: the history's flows of the edit session, the cloud spectrum's, or the working
// document's; empty while the session or the editor state is not there.
std::vector<SolutionFlow> snapshotLayerFlows(state::StateContainer& container, SnapshotLayer layer);
// The flows of the list that belong to the node: a section-scoped flow by the node's id, a question-scoped
// one by the identity of one of its questions (each compared trimmed).
std::vector<SolutionFlow> flowsOfNode(const std::vector<SolutionFlow>& flows, const ServerNode& node);

}  // namespace vorlen::workspace
