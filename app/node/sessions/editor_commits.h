#pragma once
// Which node an editor body just committed into the working copy, so that the other bodies open on the
// same node (the workspace pane under a node's page) take the committed text instead of writing their
// older one back over it. Bodies stamp their build and their changes from one clock; a body that
// changed nothing since the committing body was built holds nothing the commit lacks.
#include <QString>
#include <optional>

#include "frame/state/state.h"
#include "runtime/uuid.h"

namespace vorlen::node_sessions {

// The next value of the clock every editor body stamps its builds and changes with.
quint64 nextEditorTick();

struct NodeEditorCommit {
  Uuid nodeId;
  // The committing body's editor scope id.
  QString editorScopeId;
  // When that body built the fields it committed from.
  quint64 builtAt = 0;
  quint64 serial = 0;
  bool operator==(const NodeEditorCommit&) const = default;
};

class NodeEditorCommits : public state::Notifier<std::optional<NodeEditorCommit>> {
 public:
  std::optional<NodeEditorCommit> build(state::Ref) override { return std::nullopt; }
  void announce(NodeEditorCommit commit);
};

// Kept alive: a pane that opens later has nothing to catch up on, one that is open hears every commit.
extern const state::NotifierHolder<NodeEditorCommits> nodeEditorCommitsProvider;

}  // namespace vorlen::node_sessions
