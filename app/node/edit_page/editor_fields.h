#pragma once
// The fields a node editor body puts together, each behind a replaceable factory: the node title field,
// the lecture and guide body editor, and the question section of question-type nodes.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "frame/state/state.h"
#include "node/fields/issue_locate.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/node_embed_context.h"
#include "node/sessions/node_session_editors.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::node_edit {

struct TitleFieldInputs {
  state::StateContainer* container = nullptr;
  std::shared_ptr<richtext::editor::RichTextController> controller;
  QString hint;
  bool active = true;
};

struct BodyFieldInputs {
  state::StateContainer* container = nullptr;
  node_sessions::NodeEditorOwner context;
  Uuid nodeId;
  // section (lecture) or directory (guide).
  ServerNodeKind kind = ServerNodeKind::section;
  QString editorScopeId;
  std::shared_ptr<richtext::editor::RichTextController> controller;
  // The node's media records, shared with the body's save payload.
  std::shared_ptr<std::vector<CosIndex>> mediaIndexes;
  bool active = true;
  std::optional<node_fields::IssueLocateEvent> locateEvent;
  std::function<void(qint64 serial)> onLocateHandled;
  // The node editor's draft scope (the lecture's flow drafts when the node has no session) and what a
  // draft change of that flow tells the editor.
  std::shared_ptr<node_sessions::PendingChildLinks> draftScope;
  std::function<void()> onFlowChanged;
};

struct QuestionSectionInputs {
  state::StateContainer* container = nullptr;
  node_sessions::NodeEditorOwner context;
  QString editorScopeId;
  std::shared_ptr<node_sessions::PendingChildLinks> draftScope;
  std::function<void()> onQuestionsChanged;
  std::function<void(qint64 serial)> onLocateHandled;
  bool active = true;
  // The issue to reveal: its question (problemIndex) and field.
  std::optional<node_fields::IssueLocateEvent> locateEvent;
};

// The question section as the body places it.
struct BuiltQuestionSection {
  QWidget* widget = nullptr;
  // Hands it the node editor's locate event (none clears).
  std::function<void(const std::optional<node_fields::IssueLocateEvent>&)> setLocateEvent;
  // The field the floating toolbar would serve now; null for none.
  std::function<QWidget*()> toolbarField;
  std::function<void(bool active)> setActive;
};

// A field as the body places it: its outer widget and the editor that takes the caret.
struct BuiltField {
  QWidget* widget = nullptr;
  QWidget* focus = nullptr;
  // Whether the field belongs to the visible editor (a hidden one gives up the caret).
  std::function<void(bool active)> setActive;
  // Hands the body field a newer locate event.
  std::function<void(const std::optional<node_fields::IssueLocateEvent>&)> setLocateEvent;
};

struct NodeEditorFields {
  std::function<BuiltField(const TitleFieldInputs&)> titleField;
  std::function<BuiltField(const BodyFieldInputs&)> bodyField;
  // Null widget: the node's questions are kept as stored.
  std::function<BuiltQuestionSection(const QuestionSectionInputs&)> questionSection;
};

// The factories in use; replace members to put other fields in.
NodeEditorFields& nodeEditorFields();

// The lecture and guide body as stored: a Delta map's "ops" or a Delta list, flow references removed
// and media checked against the node's records; a text that is no Delta JSON opens as its plain text.
richtext::Delta decodeIntroBody(const ServerNode& node);

}  // namespace vorlen::node_edit
