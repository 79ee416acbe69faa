#pragma once
// Which question editor states an open node editor still needs. The states live in the outer
// container, outside the views that read them; the editor invalidates those of questions that left the
// node, in one batch after the frame (a question only moved, or removed and added back in one frame,
// keeps its state), and all of them with its content holder once it closes.
#include <QPointer>
#include <memory>
#include <vector>

#include "frame/state/state.h"
#include "node/sessions/problem_editor.h"

namespace vorlen::node_sessions {

class ProblemEditorRetention {
 public:
  ProblemEditorRetention(state::StateContainer& outer, NodeEditorOwner owner);
  // Runs the disposal when it has not run yet.
  ~ProblemEditorRetention();
  ProblemEditorRetention(const ProblemEditorRetention&) = delete;
  ProblemEditorRetention& operator=(const ProblemEditorRetention&) = delete;

  // A question read outside the problem list (the save payload): known from now on; scheduled for
  // release when it is not among the current questions.
  void registerArgs(const ProblemEditorArgs& args);
  // The node's problem list as the editor now shows it; the first call only sets it.
  void onProblemList(const std::vector<Problem>& problems);
  // The editor closes: after the frame every known or pending question's state and the content holder
  // are invalidated; failures there (a container already gone) are swallowed.
  void dispose();

  const NodeEditorOwner& owner() const;

 private:
  struct Books;
  void scheduleForDisposal(const std::vector<ProblemEditorArgs>& items);
  std::shared_ptr<Books> books_;
};

// Disposes the live state's controllers and invalidates the holder, when the container (or one of its
// parents) holds one for the arguments; nothing otherwise.
void releaseProblemEditor(state::StateContainer& container, const ProblemEditorArgs& args);

}  // namespace vorlen::node_sessions
