#include "node/edit_page/editor_fields.h"

#include "frame/shell/guarded_action.h"
#include "node/edit_page/nested_node_edit.h"
#include "node/editor/body_media_actions.h"
#include "node/editor/question_tabs_editor.h"
#include "node/editor/solution_flow_launch.h"
#include "node/fields/intro_body_editor.h"
#include "node/fields/introduce_child_dialog.h"
#include "node/fields/node_title_field.h"
#include "node/fields/overlay_host_state.h"
#include "node/sessions/live_children.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/problem_content.h"
#include "richtext/embed_conversion.h"
#include "richtext/json_util.h"
#include "richtext/normalisation.h"

namespace vorlen::node_edit {

namespace {

// The field an introduce press serves, found when it is pressed.
struct IntroduceTarget {
  QPointer<QWidget> view;
  std::shared_ptr<richtext::editor::RichTextController> controller;
  std::function<void()> activate;
  std::function<void(bool open)> setDialogOpen;
};

// The toolbar's "引入子节点" of a field: the dialog over it while the field keeps its scope; none while no
// child panel can be built or the editor is read-only.
std::function<void()> introduceChildAction(QPointer<state::StateContainer> container,
                                           node_sessions::NodeEditorOwner context, QString editorScopeId,
                                           views::AppFocusScope scope,
                                           std::shared_ptr<node_sessions::PendingChildLinks> draftScope,
                                           std::function<IntroduceTarget()> target) {
  if (!node_fields::childNodeSectionFactory() || (context && context->readOnly)) return {};
  return [container, context, editorScopeId, scope, draftScope, target] {
    IntroduceTarget field = target();
    if (!container || container->isDisposed() || !field.view || !field.controller) return;
    const std::optional<Uuid> nodeId =
        context && context->node ? std::optional<Uuid>(context->node->id) : std::nullopt;
    const auto session = [container, nodeId]() -> node_sessions::SessionPtr {
      if (!container || container->isDisposed() || !nodeId) return nullptr;
      const node_sessions::SessionView* view =
          container->peek(node_sessions::sessionForNodeProvider(*nodeId));
      return view ? view->session : nullptr;
    };
    node_fields::IntroduceChildDialogArgs args;
    args.controller = field.controller;
    args.embedContext = context;
    args.context = field.view;
    args.scope = scope;
    if (const auto* live = container->peek(node_sessions::liveMindMapIndexProvider)) args.index = *live;
    args.activate = field.activate;
    args.overlayHost = node_fields::overlayHostOf(*container);
    args.node = [session, context] {
      if (const node_sessions::SessionPtr s = session()) return s->node;
      return context && context->node ? *context->node : ServerNode{};
    };
    args.title = [session, context] {
      if (const node_sessions::SessionPtr s = session(); s && s->currentTitle) return s->currentTitle();
      return context && context->node ? context->node->title : QString();
    };
    args.draftScope = [session, draftScope] {
      if (const node_sessions::SessionPtr s = session()) return s->links;
      return draftScope;
    };
    args.editorScopeId = editorScopeId;
    const QPointer<QWidget> view = field.view;
    const auto setOpen = field.setDialogOpen;
    args.onOpened = [view, setOpen] {
      if (view && setOpen) setOpen(true);
    };
    args.onClosed = [view, setOpen] {
      if (view && setOpen) setOpen(false);
    };
    shell::startGuarded(QStringLiteral("IntroduceChildDialog"), field.view,
                        [container, args]() -> QCoro::Task<void> {
                          if (!container) co_return;
                          auto showing = node_fields::showIntroduceChildDialog(*container, args);
                          co_await std::move(showing);
                        });
  };
}

}  // namespace

NodeEditorFields& nodeEditorFields() {
  static NodeEditorFields fields{
      [](const TitleFieldInputs& in) {
        auto* field = new node_fields::NodeTitleField(*in.container, {in.controller, in.hint, in.active});
        QPointer<node_fields::NodeTitleField> held(field);
        return BuiltField{field, field->editor(), [held](bool active) {
                            if (held) held->setActive(active);
                          }};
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
        inputs.onLocateHandled = in.onLocateHandled;
        inputs.draftScope = [container = in.container, nodeId = in.nodeId, scope = in.draftScope] {
          if (!container || container->isDisposed()) return scope;
          return node_editor::launchDraftScope(*container, nodeId, scope);
        };
        inputs.openReferencedNode = openReferencedNodePreview;
        // The actions find the field once it is built; read-only bodies offer none.
        auto view = std::make_shared<QPointer<QWidget>>();
        if (inputs.spectrumId && !(in.context && in.context->readOnly)) {
          const node_editor::BodyMediaActions actions = node_editor::bodyMediaActions(
              {in.container, in.nodeId, *inputs.spectrumId, inputs.mediaIndexes}, in.controller,
              node_fields::bodyFieldLabel(in.kind), [view] { return view->data(); });
          inputs.onInsertImage = actions.onInsertImage;
          inputs.onInsertVideo = actions.onInsertVideo;
          inputs.onImportDocx = actions.onImportDocx;
          inputs.labelTrailing = [run = actions.docxImport] {
            return docx_import::docxImportSpinner(run.get());
          };
          inputs.openSolutionFlow = node_editor::lectureFlowOpener(
              in.container, in.nodeId, *inputs.spectrumId, in.draftScope, inputs.mediaIndexes,
              [view] { return view->data(); }, in.onFlowChanged, in.context, openReferencedNodePreview);
        }
        inputs.onIntroduceChildNodes = introduceChildAction(
            in.container, in.context, in.editorScopeId, views::AppFocusScope::sectionEditor, in.draftScope,
            [view, controller = std::weak_ptr(in.controller)] {
              auto* body = qobject_cast<node_fields::IntroBodyEditor*>(view->data());
              if (!body) return IntroduceTarget{};
              QPointer<node_fields::IntroBodyEditor> held(body);
              return IntroduceTarget{body, controller.lock(),
                                     [held] {
                                       if (held)
                                         held->handoff()->activate(views::AppFocusScope::sectionEditor);
                                     },
                                     [held](bool open) {
                                       if (held) held->setChildDialogOpen(open);
                                     }};
            });
        auto* field = new node_fields::IntroBodyEditor(*in.container, std::move(inputs));
        if (in.locateEvent) field->setLocateEvent(in.locateEvent);
        *view = field;
        QPointer<node_fields::IntroBodyEditor> held(field);
        return BuiltField{field, field->editor(),
                          [held](bool active) {
                            if (held) held->setActive(active);
                          },
                          [held](const std::optional<node_fields::IssueLocateEvent>& event) {
                            if (held) held->setLocateEvent(event);
                          }};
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
              [selected]() -> QWidget* { return selected(); },
              [selected]() -> docx_import::DocxImportRun* {
                auto* editor = selected();
                return editor ? editor->docxImport() : nullptr;
              });
          inputs.onInsertImage = actions.onInsertImage;
          inputs.onInsertVideo = actions.onInsertVideo;
          inputs.onImportDocx = actions.onImportDocx;
        }
        inputs.onIntroduceChildNodes = introduceChildAction(
            in.container, in.context, in.editorScopeId, views::AppFocusScope::contentEditor, in.draftScope,
            [section] {
              node_editor::ProblemEditorView* editor = *section ? (*section)->selectedEditor() : nullptr;
              if (!editor) return IntroduceTarget{};
              QPointer<node_editor::ProblemEditorView> held(editor);
              return IntroduceTarget{editor, editor->contentController(),
                                     [held] {
                                       if (held)
                                         held->handoff()->activate(views::AppFocusScope::contentEditor);
                                     },
                                     [held](bool open) {
                                       if (held) held->setChildDialogOpen(open);
                                     }};
            });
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
