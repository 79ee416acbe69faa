#pragma once
// The content of a node as its editor loads it: the node with its problems' contents filled in and
// prepared, and the problem to show first.
#include <qcoro/qcorotask.h>
#include <vector>

#include "frame/state/state.h"
#include "node/sessions/node_embed_context.h"
#include "records.h"

namespace vorlen::node_sessions {

struct NodeContentState {
  ServerNode node;
  int selectedProblemIndex = 0;
  std::vector<Problem> problems;
  QString title;
  // A read-only editor that has no problem content to show.
  bool contentUnavailable = false;

  bool operator==(const NodeContentState&) const = default;
};

class EditContent : public state::AsyncNotifier<NodeContentState> {
 public:
  explicit EditContent(NodeEditorOwner owner);

  QCoro::Task<NodeContentState> build(state::Ref ref) override;

  // The node with its problems loaded and prepared; an editable node without problems gets one blank
  // problem. Sets the unavailability flag for a read-only node with nothing to show.
  QCoro::Task<ServerNode> hydrateProblems(ServerNode node);
  // The problems with their contents, from the context's content source; throws what the call throws.
  QCoro::Task<std::vector<Problem>> fetchProblemContents(std::vector<Problem> problems);

  const NodeEmbedContext& context() const { return *owner_; }
  const NodeEditorOwner& owner() const { return owner_; }
  // Shows another question: the same content with this selected index. Nothing while it loads.
  void selectProblem(int index);

  // The question list operations of the node editor. Each does nothing while the content loads or when
  // the editor may not change question lists (errata), and reports the change: the node marked edited,
  // the working copy marked unsaved, the top session refreshed. Flows of removed questions stay in the
  // working copy until the node is committed.
  // Appends a blank question and selects it; throws "当前未登录，无法创建空白题目" when signed out.
  void addProblem();
  // Moves a question, the selection staying on the same question; `from` outside the list is a range
  // error naming "fromIndex", `to` is clamped. Nothing with fewer than two questions.
  void moveProblem(int from, int to);
  // Removes a question; an index outside the list is a range error naming "index". The last question
  // always stays.
  void removeProblemAt(int index);
  // The answer of the question at the position (its content present and the answer different); nothing
  // is marked: the problem editor does that.
  void setProblemAnswer(int index, const QString& answer);
  // Stores a question's name (none when empty) at the position: the node marked edited and unsaved.
  void renameProblemAt(int index, const std::optional<QString>& name);

 private:
  NodeEditorOwner owner_;
  bool contentUnavailable_ = false;
};

// One per open editor, keyed by its owner object; never disposed by itself (the editor releases it).
extern const state::Family<NodeEditorOwner, state::AsyncNotifierHolder<EditContent>> editContentProvider;

}  // namespace vorlen::node_sessions
