#pragma once
// The open editors as the working copy's save service sees them: each session's rebuilt node, its flow
// drafts and whether it holds a pending draft, in stack order.
#include <QPointer>

#include "frame/state/state.h"
#include "spectrum/document/document_seams.h"

namespace vorlen::node_sessions {

class StackDraftSessions : public spectrum::NodeDraftSessions {
 public:
  explicit StackDraftSessions(state::StateContainer* container) : container_(container) {}
  std::vector<spectrum::SessionDraft> openSessions() const override;
  void clearScope(const Uuid& nodeId) override;

 private:
  QPointer<state::StateContainer> container_;
};

// The override of the run's root container that puts the session stack behind the save service.
state::Override stackDraftSessionsOverride();

}  // namespace vorlen::node_sessions
