#pragma once
// What every node editor body hands to its fields: its editor scope id, the object through which the
// rest of the app reaches its live editors and the font menus of the rich toolbars.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "frame/state/state.h"
#include "node/sessions/edit_content.h"
#include "node/sessions/problem_editor.h"
#include "richtext/editor/rich_text_controller.h"
#include "runtime/json.h"

namespace vorlen::node_sessions {

// Unique per node editor body, made once and never renewed.
QString newEditorScopeId();

// Label → value, in menu order. "0" is the default size; "small", "large" and "huge" are the editor's
// named sizes. The family "Clear" is the default family.
const std::vector<std::pair<QString, QString>>& nodeEditorFontSizes();
const std::vector<std::pair<QString, QString>>& nodeEditorFontFamilies();

// The live editors of one body; built anew with every content state, immutable.
struct NodeSessionEditors {
  QPointer<state::StateContainer> outerContainer;
  NodeEditorOwner context;
  NodeContentState content;
  // Lecture or guide node: the body editor holds the node's text.
  bool hasBody = false;
  std::shared_ptr<RichTextController> titleController;
  std::shared_ptr<RichTextController> bodyController;
  std::shared_ptr<std::vector<CosIndex>> mediaIndexes = std::make_shared<std::vector<CosIndex>>();
  std::function<void(const ProblemEditorArgs&)> registerProblemArgs;

  // The title as single-line Delta JSON (line breaks flattened to spaces).
  QString titleDeltaJson() const;
};

// The working copy's flows (none while it has no value) merged by scope with the flow drafts of the
// node's open session, when it has any.
std::vector<SolutionFlow> mergeSessionSolutionFlows(state::StateContainer& container, const Uuid& nodeId);

}  // namespace vorlen::node_sessions
