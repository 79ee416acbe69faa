#pragma once
// The fields a node editor body puts together, each behind a replaceable factory: the title field, the
// lecture and guide body, and the question section. The defaults are plain rich-text fields; the
// dedicated fields replace them in one place.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "node/sessions/node_embed_context.h"
#include "node/sessions/node_session_editors.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::node_edit {

struct TitleFieldInputs {
  std::shared_ptr<richtext::editor::RichTextController> controller;
  QString hint;
  bool active = true;
};

struct BodyFieldInputs {
  node_sessions::NodeEditorOwner context;
  std::shared_ptr<richtext::editor::RichTextController> controller;
  // The node's media records, shared with the body's save payload.
  std::shared_ptr<std::vector<CosIndex>> mediaIndexes;
  // Lecture ("精讲内容") or guide ("导学引导语").
  QString label;
  bool active = true;
};

struct QuestionSectionInputs {
  node_sessions::NodeEditorOwner context;
  std::function<void()> onQuestionsChanged;
  bool active = true;
};

// A factory returns the field's outer widget; the field's focus widget (the one that takes the caret)
// carries the object name "node-title-field" or "node-body-field".
struct NodeEditorFields {
  std::function<QWidget*(const TitleFieldInputs&)> titleField;
  std::function<QWidget*(const BodyFieldInputs&)> bodyField;
  // Null widget: the node's questions are kept as stored.
  std::function<QWidget*(const QuestionSectionInputs&)> questionSection;
};

// The factories in use; replace members to put other fields in.
NodeEditorFields& nodeEditorFields();

// The lecture and guide body as stored: a Delta map's "ops" or a Delta list, flow references removed
// and media checked against the node's records; a text that is no Delta JSON opens as its plain text.
richtext::Delta decodeIntroBody(const ServerNode& node);

}  // namespace vorlen::node_edit
