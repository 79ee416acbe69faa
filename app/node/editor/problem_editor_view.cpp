#include "node/editor/problem_editor_view.h"

#include <QEvent>
#include <QKeyEvent>
#include <QUuid>
#include <QVBoxLayout>

#include "flow/editor/model/flow_editor_utilities.h"
#include "flow/editor/views/scoped_flow_view.h"
#include "flow/model/flow_steps.h"
#include "frame/helpers/app_log.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/active_scope.h"
#include "frame/views/error_message_view.h"
#include "frame/views/outlined_box.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "node/editor/flow_editor_binding.h"
#include "node/editor/problem_media_refresh.h"
#include "node/editor/question_editor_style.h"
#include "node/editor/solution_flow_launch.h"
#include "node/editor/todo_tap_builders.h"
#include "node/fields/field_actions.h"
#include "node/fields/focus_outlined_box.h"
#include "node/fields/node_field_helpers.h"
#include "node/fields/node_reference_chips.h"
#include "node/fields/overlay_host_state.h"
#include "node/sessions/edit_content.h"
#include "node/sessions/live_children.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/problem_content.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/delta_json.h"
#include "richtext/editors/formula/math_input_dialog.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/editors/todo/todo_locate_request.h"
#include "richtext/editors/toolbar/formatting_toolbar.h"
#include "richtext/editors/toolbar/inline_format_toolbar.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"
#include "richtext/embed_views/node_embed_views.h"
#include "richtext/embed_views/scoped_flow_preview_state.h"
#include "richtext/normalisation.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum_ops.h"

namespace vorlen::node_editor {

using node_fields::AppFocusScope;
using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;
using richtext::editor::TextSelection;

namespace {

constexpr AppFocusScope kContent = AppFocusScope::contentEditor;
constexpr AppFocusScope kAnswer = AppFocusScope::answerEditor;

QString newKey() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QWidget* labelled(const char* label, QWidget* body, QWidget* caption = nullptr, QWidget* above = nullptr,
                  QWidget* trailing = nullptr) {
  auto* field = new QWidget;
  auto* layout = new QVBoxLayout(field);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* title =
      new views::ThemedLabel(QString::fromUtf8(label), views::TextRole::foreground, views::TextSize::body14);
  title->setWeight(600);
  node_fields::addLabelRow(layout, title, trailing);
  if (caption) {
    layout->addSpacing(style::kQuestionCaptionGap);
    layout->addWidget(caption);
  }
  if (above) layout->addWidget(above);
  layout->addSpacing(style::kQuestionLabelGap);
  layout->addWidget(body);
  return field;
}

// The slot a toolbar is shown in: empty and without height while it holds none.
QWidget* toolbarSlot(const QString& name) {
  auto* slot = new QWidget;
  slot->setObjectName(name);
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  return slot;
}

void clearSlot(QWidget* slot) {
  if (!slot) return;
  while (QLayoutItem* item = slot->layout()->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  slot->layout()->setContentsMargins(0, 0, 0, 0);
}

}  // namespace

QWidget* buildProblemFlowSection(state::StateContainer& container, const Problem& problem,
                                 const std::shared_ptr<node_sessions::PendingChildLinks>& draftScope,
                                 const node_sessions::NodeEmbedContext& context, std::function<void()> onEdit,
                                 std::function<void(const node_fields::SolutionFlowLocateFocus&)> onLocate) {
  const bool readOnly = context.readOnly;
  // A question not synced yet is known by its content's temporary id: its flow is edited under it.
  const std::optional<QString> stable = problemStableId(problem);
  if (!stable || stable->isEmpty()) {
    auto* box = new views::OutlinedBox(style::kFlowNoticeRadius, views::OutlinedBox::Fill::background);
    box->setObjectName(QStringLiteral("problem-flow-unsaved"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(style::kFlowNoticePadding, style::kFlowNoticePadding,
                               style::kFlowNoticePadding, style::kFlowNoticePadding);
    auto* notice = new views::ThemedLabel(QString::fromUtf8(style::kFlowUnsavedNotice),
                                          views::TextRole::mutedForeground, views::TextSize::body14);
    notice->setWordWrap(true);
    layout->addWidget(notice);
    return box;
  }
  flow_editor::ScopedFlowViewInputs inputs;
  inputs.scopeKind = SolutionFlowScopeKind::problem;
  inputs.scopeRefId = *stable;
  inputs.readOnly = readOnly;
  inputs.allowEdit = bool(onEdit);
  if (onEdit) inputs.onEdit = [onEdit](QWidget*, const QString&) { onEdit(); };
  const FlowEditorBinding binding = buildFlowEditorBinding(container, context, draftScope.get(), nullptr,
                                                           SolutionFlowScopeKind::problem, *stable);
  inputs.flow = binding.context.flow;
  if (problem.content) {
    inputs.stemDocument = problem.content->content;
    inputs.stemMedia = node_sessions::mediaRecordsOf(problem.content->cosIndexes);
  }
  if (binding.context.check)
    inputs.issues = flow_editor::collectBlockingIssues(binding.context.check->report.warnings).issues;
  if (onLocate) {
    inputs.onOpenIssue = [onLocate](QWidget*, const QString&, const flow::SolutionFlowIssueLocator& locator) {
      node_fields::SolutionFlowLocateFocus focus;
      focus.segmentId = locator.segmentId;
      focus.detail = locator.stepKey;
      if (!locator.fieldPath.isEmpty()) focus.fieldPath = locator.fieldPath;
      onLocate(focus);
    };
  }
  if (!inputs.flow) {
    if (const auto raw = flow::problemRawId(problem)) {
      const auto* stored = container.peek(flow_editor::scopedFlowProvider(
          richtext::flowPreviewScopeKey(SolutionFlowScopeKind::problem, *raw)));
      if (stored && *stored) inputs.flow = **stored;
    }
  }
  auto* view = new flow_editor::ScopedSolutionFlowView(std::move(inputs));
  view->setObjectName(QStringLiteral("problem-flow-section"));
  return view;
}

ProblemEditorView::ProblemEditorView(state::StateContainer& container, ProblemEditorViewInputs inputs,
                                     QWidget* parent)
    : QWidget(parent),
      container_(container),
      inputs_(std::move(inputs)),
      args_(node_sessions::ProblemEditorArgs::of(inputs_.owner, inputs_.problem)),
      contentEditorKey_(newKey()),
      toolbarSlotKey_(newKey()) {
  setObjectName(QStringLiteral("ProblemEditorView"));
  docxImport_ = new docx_import::DocxImportRun(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  handoff_ = new node_fields::EditorFocusHandoff(container_, inputs_.editorScopeId, this);
  handoff_->setViewActive(isActive());
  connect(handoff_, &node_fields::EditorFocusHandoff::toolbarStateChanged, this,
          &ProblemEditorView::updateToolbars);
  QPointer<ProblemEditorView> self(this);
  slashTodo_ = new node_fields::SlashTodoTrigger(
      [self] {
        if (self) self->openTodoDialog();
      },
      this);
  firstChange_ = new node_fields::FirstChangeMarker(node_fields::markWorkingCopyUnsaved(container_), this);
  answerReplacer_ = new node_fields::AnswerDocumentReplacer(this);

  auto* bridge = container_.watch(node_fields::nodeEditorOverlayBridge, this);
  connect(bridge, &state::Subscription::changed, this, [self] {
    if (self)
      frame::addPostFrameCallback([self] {
        if (self) self->registerBinding();
      });
  });
  auto* scope = container_.watch(views::activeScopeProvider, this);
  connect(scope, &state::Subscription::changed, this, &ProblemEditorView::updateToolbars);
  auto* todoRequest = container_.watch(todo::todoLocateRequestProvider, this);
  connect(todoRequest, &state::Subscription::changed, this, &ProblemEditorView::takeTodoLocateRequest);

  mediaRefresh_ = new ProblemMediaRefresh(container_, this);
  mediaRefresh_->follow(args_);
  stateSubscription_ = container_.watch(node_sessions::problemEditorProvider(args_), this);
  connect(stateSubscription_, &state::Subscription::changed, this, &ProblemEditorView::onState);
  // The content's reference chips name the nodes as the working copy has them now.
  auto* liveIndex = container_.watch(node_sessions::liveMindMapIndexProvider, this);
  // After the frame: the change may come in the middle of the working copy's own notification.
  connect(liveIndex, &state::Subscription::changed, this, [self] {
    frame::addPostFrameCallback([self] {
      if (!self || !self->content_ || self->container_.isDisposed()) return;
      const auto* value = self->container_.peek(node_sessions::problemEditorProvider(self->args_));
      if (const node_sessions::ProblemEditorState* state = value ? value->valueOrNull() : nullptr)
        self->content_->setBuilders(self->contentBuilders(*state));
    });
  });
  onState();
  afterActivityChange(false);
}

ProblemEditorView::~ProblemEditorView() {
  QPointer<node_fields::NodeEditorOverlayHostState> host = boundHost_;
  const QString id = inputs_.editorScopeId;
  if (host)
    frame::addPostFrameCallback([host, id] {
      if (host && !host->isDisposed()) host->unregisterToolbarBinding(kContent, id);
    });
}

void ProblemEditorView::showBody(QWidget* body) {
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  body_ = body;
  layout()->addWidget(body);
}

void ProblemEditorView::onState() {
  if (container_.isDisposed()) return;
  const auto* value = container_.peek(node_sessions::problemEditorProvider(args_));
  const node_sessions::ProblemEditorState* state = value ? value->valueOrNull() : nullptr;
  if (!state) {
    if (value && value->hasError() && !value->isLoading()) {
      shownController_.reset();
      content_ = nullptr;
      answer_ = nullptr;
      showBody(new views::ErrorMessageView(value->error(), stackTraceOf(value->error())));
    } else if (!body_) {
      auto* skeleton = new views::RichTextBodySkeleton;
      skeleton->setObjectName(QString::fromUtf8(style::kQuestionSkeletonKey));
      showBody(labelled(style::kQuestionContentLabel, skeleton));
    }
    return;
  }
  if (state->contentController == shownController_) {
    // Same documents, other media: the editors draw with the new builders.
    if (content_) {
      content_->setBuilders(contentBuilders(*state));
      answer_->setBuilders(withTodoEditing(state->embedBuilders));
    }
    return;
  }
  shownController_ = state->contentController;
  buildFields(*state);
  emit editorsReady();
}

richtext::editor::EmbedBuilders ProblemEditorView::contentBuilders(
    const node_sessions::ProblemEditorState& state) {
  richtext::editor::EmbedBuilders builders = withTodoEditing(state.embedBuilders);
  for (const auto& builder : richtext::builders::flowScopeReferenceEmbedBuilders())
    builders.push_back(builder);
  QPointer<state::StateContainer> container(&container_);
  const auto draftScope = [container, owner = inputs_.owner, scope = inputs_.draftScope] {
    if (!container || container->isDisposed() || !owner || !owner->node) return scope;
    return launchDraftScope(*container, owner->node->id, scope);
  };
  builders.push_back(
      node_fields::nodeReferenceBuilder({container, inputs_.owner, draftScope, inputs_.openReferencedNode}));
  return builders;
}

void ProblemEditorView::buildFields(const node_sessions::ProblemEditorState& state) {
  if (content_) handoff_->removeField(kContent);
  if (answer_) handoff_->removeField(kAnswer);
  auto* content = new RichTextEditor(
      state.contentController.get(),
      {contentBuilders(state), std::nullopt, QString::fromUtf8(style::kQuestionContentPlaceholder)});
  content->setObjectName(QStringLiteral("content-editor"));
  QPointer<ProblemEditorView> self(this);
  auto contentKeys = richtext::editor::buildEditorKeyBindings(state.contentController.get());
  contentKeys.actions = std::map<richtext::editor::EditorIntent, richtext::editor::IntentAction>{
      {richtext::editor::EditorIntent::insertTodo, [self](const richtext::editor::IntentEvent&) {
         if (self) self->openTodoDialog();
       }}};
  content->setKeyBindings(std::move(contentKeys));
  auto* answer = new RichTextEditor(state.answerController.get(),
                                    {withTodoEditing(state.embedBuilders), std::nullopt,
                                     QString::fromUtf8(style::kQuestionAnswerPlaceholder)});
  answer->setObjectName(QStringLiteral("answer-editor"));
  // The answer has no to-do action: the chord does nothing there.
  answer->setKeyBindings(richtext::editor::buildEditorKeyBindings(state.answerController.get()));
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  for (RichTextEditor* editor : {content, answer}) {
    QFont font = theme.font(theme.typography.body);
    font.setPixelSize(style::kQuestionTextSize);
    editor->setFont(font);
    editor->setFrameShape(QFrame::NoFrame);
    editor->installEventFilter(this);
  }
  content->setMinimumHeight(style::kContentEditorMinHeight);
  answer->setMinimumHeight(style::kAnswerEditorMinHeight);
  content_ = content;
  answer_ = answer;

  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(style::kQuestionFieldGap);
  toolbarSlot_ = toolbarSlot(QStringLiteral("problem-toolbar-slot"));
  auto* contentField = new QWidget;
  auto* contentLayout = new QVBoxLayout(contentField);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->setSpacing(0);
  contentLayout->addWidget(toolbarSlot_);
  contentLayout->addWidget(labelled(style::kQuestionContentLabel,
                                    new node_fields::FocusOutlinedBox(content, content), nullptr, nullptr,
                                    docx_import::docxImportSpinner(docxImport_)));
  layout->addWidget(contentField);
  answerToolbarSlot_ = toolbarSlot(QStringLiteral("answer-toolbar-slot"));
  auto* caption = new views::ThemedLabel(QString::fromUtf8(style::kQuestionAnswerCaption),
                                         views::TextRole::mutedForeground, views::TextSize::small12);
  layout->addWidget(labelled(style::kQuestionAnswerLabel, new node_fields::FocusOutlinedBox(answer, answer),
                             caption, answerToolbarSlot_));
  flowField_ = new QWidget;
  auto* flowLayout = new QVBoxLayout(flowField_);
  flowLayout->setContentsMargins(0, 0, 0, 0);
  rebuildFlowSection();
  layout->addWidget(labelled(style::kQuestionSolutionLabel, flowField_));
  showBody(column);
  richToolbar_ = nullptr;
  answerToolbar_ = nullptr;

  handoff_->addField(kContent, content, state.contentController.get());
  handoff_->addField(kAnswer, answer, state.answerController.get());
  slashTodo_->setController(state.contentController.get());
  connect(state.contentController.get(), &RichTextController::changed, content, [self] {
    if (self) self->onContentChanged();
  });
  connect(state.answerController.get(), &RichTextController::changed, answer, [self] {
    if (self) self->onAnswerChanged();
  });
  updateToolbars();
  frame::addPostFrameCallback([self] {
    if (self) self->registerBinding();
  });
  takeTodoLocateRequest();
  reactToLocate();
}

bool ProblemEditorView::eventFilter(QObject* watched, QEvent* event) {
  const bool ours = watched == content_.data() || watched == answer_.data();
  if (ours && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    QPointer<ProblemEditorView> self(this);
    frame::scheduleMicrotask([self] {
      if (self) self->updateToolbars();
    });
  }
  if (watched == answer_.data() &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_M && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
      // The answer's own chord: no shortcut of the page around it takes it.
      key->accept();
      if (event->type() == QEvent::KeyPress) openAnswerFormula();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

ProblemEditorTarget ProblemEditorView::computeTarget() const {
  if (!content_ || !answer_) return ProblemEditorTarget::none;
  const bool contentEngaged = content_->hasFocus() || handoff_->pendingScope() == kContent ||
                              childDialogOpen_ || handoff_->isEngaged(kContent);
  const bool answerEngaged =
      answer_->hasFocus() || handoff_->pendingScope() == kAnswer || handoff_->isEngaged(kAnswer);
  const auto* scope = container_.isDisposed() ? nullptr : container_.peek(views::activeScopeProvider);
  const bool answerHoldsScope = scope && scope->scope == kAnswer;
  if (answerEngaged && answerHoldsScope) return ProblemEditorTarget::answer;
  if (contentEngaged) return ProblemEditorTarget::content;
  if (answerEngaged) return ProblemEditorTarget::answer;
  return ProblemEditorTarget::none;
}

void ProblemEditorView::updateToolbars() {
  if (!content_ || !answer_) return;
  target_ = computeTarget();
  if (target_ != ProblemEditorTarget::none) lastTarget_ = target_;
  const bool showRich = isActive() && target_ == ProblemEditorTarget::content;
  const bool showInline = isActive() && target_ == ProblemEditorTarget::answer;
  QPointer<ProblemEditorView> self(this);
  if (showRich != (richToolbar_ != nullptr)) {
    clearSlot(toolbarSlot_);
    richToolbar_ = nullptr;
    if (showRich) {
      toolbar::NodeRichToolbarSettings settings;
      settings.controller = content_->controller();
      settings.sizeChoices = toolbar::nodeEditorSizeChoices();
      settings.fontChoices = toolbar::nodeEditorFontChoices();
      settings.variant = toolbar::NodeRichToolbarVariant::content;
      settings.focusScope = kContent;
      settings.onPickImage = inputs_.onInsertImage;
      settings.onPickVideo = inputs_.onInsertVideo;
      settings.onImportDocx = inputs_.onImportDocx;
      settings.onIntroduceChildNodes = inputs_.onIntroduceChildNodes;
      settings.editorKey = contentEditorKey_;
      settings.onBeforeAction = [self] {
        if (self) self->handoff_->activate(kContent);
      };
      settings.onSymbolPickerOpenChanged = [self](bool open) {
        if (self) self->handoff_->setToolbarEngaged(kContent, open);
      };
      richToolbar_ = new toolbar::NodeRichToolbar(std::move(settings));
      richToolbar_->setObjectName(QStringLiteral("content-toolbar"));
      toolbarSlot_->layout()->addWidget(richToolbar_);
      toolbarSlot_->layout()->setContentsMargins(0, 0, 0, style::kQuestionToolbarGap);
    }
  }
  if (showInline != (answerToolbar_ != nullptr)) {
    clearSlot(answerToolbarSlot_);
    answerToolbar_ = nullptr;
    if (showInline) {
      toolbar::InlineFormatToolbarSettings settings;
      settings.controller = answer_->controller();
      settings.onInsertFormula = [self] {
        if (self) self->openAnswerFormula();
      };
      settings.onBeforeAction = [self] {
        if (self) self->handoff_->activate(kAnswer);
      };
      settings.onSymbolPickerOpenChanged = [self](bool open) {
        if (self) self->handoff_->setToolbarEngaged(kAnswer, open);
      };
      answerToolbar_ = new toolbar::InlineFormatToolbar(std::move(settings));
      answerToolbar_->setObjectName(QStringLiteral("answer-toolbar"));
      answerToolbarSlot_->layout()->addWidget(answerToolbar_);
      answerToolbarSlot_->layout()->setContentsMargins(0, style::kQuestionToolbarGap, 0, 0);
    }
  }
}

QWidget* ProblemEditorView::toolbarField() const {
  return content_.data();
}

void ProblemEditorView::registerBinding() {
  if (container_.isDisposed()) return;
  node_fields::NodeEditorOverlayHostState* host = node_fields::overlayHostOf(container_);
  if (boundHost_ && boundHost_ != host && !boundHost_->isDisposed())
    boundHost_->unregisterToolbarBinding(kContent, inputs_.editorScopeId);
  boundHost_ = host;
  // The questions of one body share its entry: the selected question's content holds the binding.
  if (!host || !content_ || !isActive()) return;
  host->registerToolbarBinding(
      node_fields::fieldToolbarBinding(content_->controller(), contentEditorKey_,
                                       {inputs_.onInsertImage, inputs_.onInsertVideo, inputs_.onImportDocx,
                                        inputs_.onIntroduceChildNodes}),
      kContent, inputs_.editorScopeId);
}

void ProblemEditorView::markEdited(QWidget* focus) {
  if (container_.isDisposed()) return;
  if (inputs_.owner && inputs_.owner->node)
    container_.notifier(spectrum::editMindmapProvider).markNodeEdited(inputs_.owner->node->id);
  firstChange_->mark(focus);
}

void ProblemEditorView::rebuildFlowSection() {
  if (!flowField_ || container_.isDisposed()) return;
  if (flowSection_) {
    flowSection_->hide();
    flowSection_->deleteLater();
  }
  const auto scope = node_editor::launchDraftScope(
      container_, inputs_.owner->node ? inputs_.owner->node->id : Uuid(), inputs_.draftScope);
  QPointer<ProblemEditorView> self(this);
  std::function<void()> onEdit;
  if (!inputs_.owner->readOnly)
    onEdit = [self] {
      if (!self) return;
      shell::startGuarded(QStringLiteral("ProblemEditorView.openSolutionFlow"), self,
                          [self]() -> QCoro::Task<void> {
                            if (self) co_await self->openProblemSolutionFlowEditor();
                          });
    };
  std::function<void(const node_fields::SolutionFlowLocateFocus&)> onLocate;
  if (!inputs_.owner->readOnly)
    onLocate = [self](const node_fields::SolutionFlowLocateFocus& focus) {
      if (!self) return;
      shell::startGuarded(QStringLiteral("ProblemEditorView.locateSolutionFlowIssue"), self,
                          [self, focus] { return self->openProblemSolutionFlowEditor(focus); });
    };
  flowSection_ =
      buildProblemFlowSection(container_, inputs_.problem, scope, *inputs_.owner, onEdit, onLocate);
  flowSection_->setProperty("flowSectionKey", QStringLiteral("flow-draft-%1").arg(flowRevision_));
  flowField_->layout()->addWidget(flowSection_);
}

QCoro::Task<void> ProblemEditorView::openProblemSolutionFlowEditor(
    std::optional<node_fields::SolutionFlowLocateFocus> target,
    std::optional<node_fields::ModerationHitLocator> locator) {
  if (container_.isDisposed() || !inputs_.owner || !inputs_.owner->node) co_return;
  std::optional<SolutionFlowLaunchInputs> in =
      problemFlowLaunchInputs(container_, this, args_, inputs_.problem, inputs_.draftScope);
  if (!in) co_return;
  // The flow works on the question as its field holds it, typed but not yet confirmed.
  if (in->content && content_ && content_->controller())
    in->content->content = content_->controller()->document().toJsonText();
  QPointer<ProblemEditorView> self(this);
  in->target = std::move(target);
  in->locator = std::move(locator);
  in->openReferencedNode = inputs_.openReferencedNode;
  in->onDraftChanged = [self] {
    if (!self) return;
    ++self->flowRevision_;
    self->rebuildFlowSection();
    if (self->inputs_.onChanged) self->inputs_.onChanged();
  };
  const SolutionFlowLaunchOutcome outcome = co_await launchSolutionFlowEditor(std::move(*in));
  if (!self || !outcome.accepted) co_return;
  self->firstChange_->mark(self->content_);
  if (self->inputs_.onChanged) self->inputs_.onChanged();
}

void ProblemEditorView::onContentChanged() {
  markEdited(content_);
  if (inputs_.onChanged) inputs_.onChanged();
}

QString ProblemEditorView::storedAnswer() const {
  const auto* value = container_.peek(node_sessions::problemEditorProvider(args_));
  if (const auto* state = value ? value->valueOrNull() : nullptr) return state->content.answer;
  if (inputs_.problem.content) return inputs_.problem.content->answer;
  return richtext::emptyDeltaJson();
}

void ProblemEditorView::onAnswerChanged() {
  if (answerReplacer_->isReplacing() || !answer_ || container_.isDisposed()) return;
  RichTextController* controller = answer_->controller();
  if (!controller) return;
  const QString written = controller->document().toJsonText();
  const QString coerced = richtext::coerceDeltaJson(written);
  if (coerced != written) answerReplacer_->replace(*controller, coerced);
  if (coerced == storedAnswer()) return;
  markEdited(answer_);
  auto& content = container_.notifier(node_sessions::editContentProvider(inputs_.owner));
  content.setProblemAnswer(inputs_.problemIndex, coerced);
  auto& editor = container_.notifier(node_sessions::problemEditorProvider(args_));
  if (const auto* state = editor.state().valueOrNull(); state && state->content.answer != coerced) {
    ProblemContent next = state->content;
    next.answer = coerced;
    editor.publish(state->copyWith(std::move(next)));
  }
  if (inputs_.onChanged) inputs_.onChanged();
}

void ProblemEditorView::setActive(bool hostActive, bool selectedTab) {
  const bool was = isActive();
  inputs_.hostActive = hostActive;
  inputs_.selectedTab = selectedTab;
  if (was == isActive()) return;
  handoff_->setViewActive(isActive());
  updateToolbars();
  afterActivityChange(was);
  takeTodoLocateRequest();
  reactToLocate();
}

void ProblemEditorView::afterActivityChange(bool) {
  QPointer<ProblemEditorView> self(this);
  if (!isActive()) {
    frame::addPostFrameCallback([self] {
      if (!self || self->isActive()) return;
      for (RichTextEditor* editor : {self->content_.data(), self->answer_.data()})
        if (editor && editor->hasFocus()) editor->clearFocus();
    });
    return;
  }
  frame::addPostFrameCallback([self] {
    if (self && self->isActive() && self->inputs_.reportToolbarKey)
      self->inputs_.reportToolbarKey(self->toolbarSlotKey_);
  });
}

void ProblemEditorView::setProblem(const Problem& problem, int problemIndex) {
  inputs_.problem = problem;
  inputs_.problemIndex = problemIndex;
}

void ProblemEditorView::setChildDialogOpen(bool open) {
  if (childDialogOpen_ == open) return;
  childDialogOpen_ = open;
  updateToolbars();
}

void ProblemEditorView::openTodoDialog() {
  node_fields::openTodoDialogAt(this, content_ ? content_->controller() : nullptr,
                                QStringLiteral("ProblemEditorView.insertTodo"));
}

void ProblemEditorView::openAnswerFormula() {
  node_fields::openFormulaDialogAt(this, answer_ ? answer_->controller() : nullptr,
                                   QStringLiteral("ProblemEditorView.answerFormula"));
}

void ProblemEditorView::takeTodoLocateRequest() {
  if (!content_ || !isActive() || container_.isDisposed() || !inputs_.owner || !inputs_.owner->node) return;
  const auto* request = container_.peek(todo::todoLocateRequestProvider);
  const Problem& shown = inputs_.problem;
  const std::optional<Uuid> contentId =
      shown.contentId ? shown.contentId : (shown.content ? shown.content->id : std::nullopt);
  if (!request || !*request || !(*request)->targets(inputs_.owner->node->id, contentId)) return;
  const auto offset = todo::todoOffsetIn(content_->controller()->document(), (*request)->todoId);
  // A request this question does not hold stays for the editor that does.
  if (!offset) return;
  QPointer<ProblemEditorView> self(this);
  frame::addPostFrameCallback([self, offset, wanted = **request] {
    if (!self || !self->content_ || self->container_.isDisposed()) return;
    const auto* pending = self->container_.peek(todo::todoLocateRequestProvider);
    if (!pending || *pending != wanted) return;
    self->content_->controller()->updateSelection(TextSelection::collapsed(*offset));
    self->content_->setFocus(Qt::OtherFocusReason);
    self->container_.notifier(todo::todoLocateRequestProvider).clear();
  });
}

void ProblemEditorView::setLocateEvent(const std::optional<node_fields::IssueLocateEvent>& event) {
  locateEvent_ = event;
  reactToLocate();
}

void ProblemEditorView::reactToLocate() {
  if (!isActive() || !locateEvent_ || !content_ || lastLocated_ == locateEvent_->serial) return;
  const node_fields::IssueLocateEvent event = *locateEvent_;
  QPointer<ProblemEditorView> self(this);
  if (event.flowFocus && event.flowFocus->isMeaningful()) {
    lastLocated_ = event.serial;
    frame::addPostFrameCallback([self, event] {
      if (!self) return;
      shell::startGuarded(QStringLiteral("ProblemEditorView.locateInFlow"), self,
                          [self, event]() -> QCoro::Task<void> {
                            if (!self) co_return;
                            co_await self->openProblemSolutionFlowEditor(
                                event.flowFocus, node_fields::locatorForFieldPath(event));
                            if (self && self->inputs_.onLocateHandled)
                              self->inputs_.onLocateHandled(event.serial);
                          });
    });
    return;
  }
  const auto locator = node_fields::locatorForFieldPath(event);
  if (!locator) return;
  const QString field = values::canonicalLocateField(*locator).value_or(QString());
  const bool media = field == QStringLiteral("problem.media");
  const bool inContent = media || field == QStringLiteral("problem.content");
  const bool inAnswer = media || field == QStringLiteral("problem.answer");
  if (!inContent && !inAnswer) return;
  lastLocated_ = event.serial;
  frame::addPostFrameCallback([self, found = *locator, inContent, inAnswer, serial = event.serial] {
    if (!self || !self->content_ || !self->answer_ || self->container_.isDisposed()) return;
    bool matched = false;
    if (inContent) {
      const auto result = node_fields::locateInDocument(self->content_->controller()->document(), found);
      if (result.match != node_fields::IssueEvidenceLocateMatch::fieldOnly)
        matched = node_fields::revealLocateMatch(*self->content_->controller(), found, self->content_);
    }
    if (!matched && inAnswer) {
      const auto result = node_fields::locateInDocument(self->answer_->controller()->document(), found);
      if (result.match != node_fields::IssueEvidenceLocateMatch::fieldOnly)
        matched = node_fields::revealLocateMatch(*self->answer_->controller(), found, self->answer_);
    }
    if (!matched) {
      const bool answerOnly = inAnswer && !inContent;
      RichTextEditor* editor = answerOnly ? self->answer_.data() : self->content_.data();
      editor->setFocus(Qt::OtherFocusReason);
      spectrum::showMindmapToast(
          self->container_, editor,
          QString::fromUtf8(answerOnly ? style::kAnswerLocated : style::kContentLocated),
          QString::fromUtf8(style::kLocatedNothing));
    }
    if (self->inputs_.onLocateHandled) self->inputs_.onLocateHandled(serial);
  });
}

}  // namespace vorlen::node_editor
