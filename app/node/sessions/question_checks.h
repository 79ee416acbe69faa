#pragma once
// The question rules a node editor applies before it saves: a question type's title names a reusable
// type, not one concrete equation; no logical step has an empty derivation; a question's derivation
// does not solve another question of its topic.
#include <QString>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/node_session_editors.h"
#include "records.h"
#include "spectrum/document/mindmap_document.h"

namespace vorlen::node_sessions {

inline constexpr char kSaveFailedTitle[] = "保存失败";
inline constexpr char kConcreteTitleText[] =
    "题型标题写可复用的题型名，不要写成带具体数字的一道题。字母通式可以留在标题里。";
inline constexpr char kSnapshotNotReadyText[] = "题谱快照未就绪，无法校验推导";

// a·x + b = c·x + d; equal when every part differs by less than 1e-9.
struct LinearEquationSides {
  double a = 0, b = 0, c = 0, d = 0;
  bool operator==(const LinearEquationSides& o) const;
};

// Whether the text holds a linear equation in x with numbers (full-width signs read as their ASCII
// forms); general forms with letters only do not count.
bool containsLinearEquation(const QString& text);
// The equation of the text after its normalisation (white space gone, "＝" and "−" read, every other
// character than 0-9, x, =, +, -, . and / deleted); none when it is no linear equation in x.
std::optional<LinearEquationSides> parseLinearEquation(const QString& text);
QString normalizeEquationText(const QString& text);

// Text inserts and formula sources, concatenated; plain text for undecodable input.
QString deltaTextWithFormulaSource(const std::optional<QString>& deltaJson);
// Non-blank text or a non-empty formula; never throws.
bool deltaHasContent(const std::optional<QString>& deltaJson);

// The title rule for a question-type node: the message when the title must not be saved.
std::optional<QString> questionTitleIssue(const ServerNode& node);
// The derivation rules on the document with the edited node and the drafts in place; messages in
// order, each once.
std::vector<QString> collectDerivationIssues(const std::vector<SolutionFlow>& drafts,
                                             const spectrum::MindmapDocument& document,
                                             const ServerNode& editedNode);
// The message that stops the save: the first derivation issue of the editor's rebuilt node, or
// "题谱快照未就绪，无法校验推导" while the working copy has no value.
std::optional<QString> derivationIssueBeforeSave(state::StateContainer& container,
                                                 const NodeSessionEditors& editors,
                                                 const PendingChildLinks* scope);

}  // namespace vorlen::node_sessions
