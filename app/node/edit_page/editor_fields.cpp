#include "node/edit_page/editor_fields.h"

#include "node/edit_page/nested_node_edit.h"
#include "node/editor/body_media_actions.h"
#include "node/editor/question_tabs_editor.h"
#include "node/editor/solution_flow_launch.h"
#include "node/fields/intro_body_editor.h"
#include "node/fields/node_title_field.h"
#include "node/sessions/problem_content.h"
#include "richtext/embed_conversion.h"
#include "richtext/json_util.h"
#include "richtext/normalisation.h"

namespace vorlen::node_edit {

NodeEditorFields& nodeEditorFields() {
  static NodeEditorFields fields{
      [](const TitleFieldInputs& in) {
        auto* field = new node_fields::NodeTitleField(*in.container, {in.controller, in.hint, in.active});
        return BuiltField{field, field->editor()};
      },
      [](const BodyFieldInputs& in) {
        node_fields::IntroBodyEditorInputs inputs;
        inputs.nodeId = in.nodeId;
        inputs.kind = in.kind;
        if (in.context && in.context->spectrumId) inputs.spectrumId = in.context->spectrumId;
        inputs.controller = in.controller;
        inputs.editorScopeId = in.editorScopeId;
        if (in.mediaIndexes) inputs.mediaIndexes = in.mediaIndexes;
        inputs.active = in.active;
        inputs.context = in.context;
        // The actions find the field once it is built; read-only bodies offer none.
        auto view = std::make_shared<QPointer<QWidget>>();
        if (inputs.spectrumId && !(in.context && in.context->readOnly)) {
          const node_editor::BodyMediaActions actions = node_editor::bodyMediaActions(
              {in.container, in.nodeId, *inputs.spectrumId, inputs.mediaIndexes}, in.controller,
              node_fields::bodyFieldLabel(in.kind), [view] { return view->data(); });
          inputs.onInsertImage = actions.onInsertImage;
          inputs.onInsertVideo = actions.onInsertVideo;
          inputs.onImportDocx = actions.onImportDocx;
          inputs.openSolutionFlow = node_editor::lectureFlowOpener(
              in.container, in.nodeId, *inputs.spectrumId, in.draftScope, inputs.mediaIndexes,
              [view] { return view->data(); }, in.onFlowChanged);
        }
        auto* field = new node_fields::IntroBodyEditor(*in.container, std::move(inputs));
        if (in.locateEvent) field->setLocateEvent(in.locateEvent);
        *view = field;
        return BuiltField{field, field->editor()};
      },
      [](const QuestionSectionInputs& in) {
        node_editor::QuestionTabsEditorInputs inputs;
        inputs.owner = in.context;
        inputs.editorScopeId = in.editorScopeId;
        inputs.draftScope = in.draftScope;
        inputs.active = in.active;
        inputs.onChanged = in.onQuestionsChanged;
        inputs.onLocateHandled = in.onLocateHandled;
        inputs.openReferencedNode = openReferencedNodePreview;
        // The actions serve the selected question once the section is built; read-only ones offer none.
        auto section = std::make_shared<QPointer<node_editor::QuestionTabsEditor>>();
        if (in.context && !in.context->readOnly) {
          const auto selected = [section]() -> node_editor::ProblemEditorView* {
            return *section ? (*section)->selectedEditor() : nullptr;
          };
          const node_editor::BodyMediaActions actions = node_editor::questionContentMediaActions(
              in.container,
              [selected]() -> std::optional<node_sessions::ProblemEditorArgs> {
                if (auto* editor = selected()) return editor->args();
                return std::nullopt;
              },
              [selected]() -> QWidget* { return selected(); });
          inputs.onInsertImage = actions.onInsertImage;
          inputs.onInsertVideo = actions.onInsertVideo;
          inputs.onImportDocx = actions.onImportDocx;
        }
        auto* editor = new node_editor::QuestionTabsEditor(*in.container, std::move(inputs));
        *section = editor;
        QPointer<node_editor::QuestionTabsEditor> held(editor);
        return BuiltQuestionSection{editor,
                                    [held](const std::optional<node_fields::IssueLocateEvent>& event) {
                                      if (held) held->setLocateEvent(event);
                                    },
                                    [held]() -> QWidget* { return held ? held->toolbarField() : nullptr; },
                                    [held](bool active) {
                                      if (held) held->setActive(active);
                                    }};
      }};
  return fields;
}

richtext::Delta decodeIntroBody(const ServerNode& node) {
  if (!node.introBody || node.introBody->isEmpty()) return richtext::emptyDocument();
  const QString& text = *node.introBody;
  std::optional<Json> decoded = richtext::decodeJson(text);
  if (decoded && decoded->is_object()) {
    const Json* ops = richtext::member(*decoded, "ops");
    decoded = ops ? std::optional<Json>(*ops) : std::nullopt;
  }
  // Not Delta JSON: its plain text, so that the next save keeps it instead of an empty body.
  if (!decoded || !decoded->is_array()) return richtext::documentFromStoredText(text);
  if (decoded->empty()) return richtext::emptyDocument();
  try {
    richtext::stripFlowReferenceEmbeds(*decoded);
    return node_sessions::decodeDocument(richtext::compactJsonText(*decoded),
                                         node.introBodyCosIndexes.value_or(std::vector<CosIndex>{}),
                                         node.id.text());
  } catch (...) {
    return richtext::emptyDocument();
  }
}

}  // namespace vorlen::node_edit
