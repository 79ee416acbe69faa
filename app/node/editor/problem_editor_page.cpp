#include "node/editor/problem_editor_page.h"

#include <QTimer>
#include <QVBoxLayout>

#include "embed_forms.h"
#include "flow/editor/views/scoped_flow_view.h"
#include "flow/model/flow_steps.h"
#include "frame/phase/frame_phase.h"
#include "frame/router/app_routes.h"
#include "frame/router/route_error_page.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/back_header.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/skeletons.h"
#include "frame/views/snack_bar.h"
#include "frame/views/themed_label.h"
#include "library/spectrum_basic_info_dialog.h"
#include "media/deferred_media_uploader.h"
#include "media/pending_media.h"
#include "node/editor/problem_editor_style.h"
#include "node/editor/problem_media_refresh.h"
#include "node/editor/question_docx_import.h"
#include "node/editor/solution_flow_launch.h"
#include "node/editor/todo_tap_builders.h"
#include "node/fields/focus_outlined_box.h"
#include "node/fields/node_field_helpers.h"
#include "node/fields/node_reference_chips.h"
#include "node/sessions/edit_content.h"
#include "node/sessions/live_children.h"
#include "node/sessions/problem_content.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/editor/key_bindings.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/editors/todo/todo_locate_request.h"
#include "richtext/editors/toolbar/formatting_toolbar.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"
#include "richtext/embed_views/node_embed_views.h"
#include "richtext/embed_views/scoped_flow_preview_state.h"
#include "spectrum/document/document_seams.h"

namespace vorlen::node_editor {

using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;

namespace {

QWidget* labelledField(const char* label, QWidget* body, const char* caption = nullptr,
                       QWidget* trailing = nullptr) {
  auto* field = new QWidget;
  auto* layout = new QVBoxLayout(field);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* title =
      new views::ThemedLabel(QString::fromUtf8(label), views::TextRole::foreground, views::TextSize::body14);
  title->setWeight(600);
  // The field's own actions sit at the end of its label's row.
  node_fields::addLabelRow(layout, title, trailing);
  if (caption) {
    layout->addSpacing(style::kCaptionGap);
    layout->addWidget(new views::ThemedLabel(QString::fromUtf8(caption), views::TextRole::mutedForeground,
                                             views::TextSize::small12));
  }
  layout->addSpacing(style::kLabelGap);
  layout->addWidget(body, 1);
  return field;
}

RichTextEditor* makeEditor(const std::shared_ptr<RichTextController>& controller,
                           richtext::editor::EmbedBuilders builders, const char* placeholder,
                           const char* name, bool takesTodos = false) {
  richtext::editor::RichTextKeyBindings keys = richtext::editor::buildEditorKeyBindings(controller.get());
  auto* editor =
      new RichTextEditor(controller.get(), {std::move(builders), {}, QString::fromUtf8(placeholder)});
  if (takesTodos) {
    // The to-do chord opens the to-do dialog at the caret.
    QPointer<RichTextEditor> shown(editor);
    QPointer<RichTextController> target(controller.get());
    keys.actions = std::map<richtext::editor::EditorIntent, richtext::editor::IntentAction>{
        {richtext::editor::EditorIntent::insertTodo, [shown, target](const richtext::editor::IntentEvent&) {
           if (!shown || !target) return;
           shell::startGuarded(QStringLiteral("ProblemEditorPage.insertTodo"), shown,
                               [shown, target] { return todo::openTodoEmbedDialog(shown, target); });
         }}};
  }
  editor->setKeyBindings(std::move(keys));
  editor->setObjectName(QString::fromLatin1(name));
  editor->setFrameShape(QFrame::NoFrame);
  return editor;
}

QCoro::Task<void> restorePendingMedia(QPointer<state::StateContainer> scope, qint64 spectrumId) {
  if (!scope) co_return;
  auto restoring = media::restoreAndFlushPendingMedia(*scope, spectrumId);
  co_await std::move(restoring);
}

}  // namespace

void ProblemEditorPage::importDocx() {
  if (docxImport_->isRunning() || !args_) return;
  std::optional<docx_import::DocxImportTarget> target = questionContentImportTarget(container_, *args_);
  if (!target) return;
  docxImport_->start(this, std::move(*target), container_, QStringLiteral("ProblemEditorPage.importDocx"));
}

bool ProblemEditorPage::isImportingDocx() const {
  return docxImport_->isRunning();
}

void ProblemEditorPage::setImportingDocx(bool importing) {
  // One run at a time: the toolbar's import waits for the run to end.
  if (!contentToolbar_) return;
  if (auto* action = contentToolbar_->findChild<QWidget*>(QString::fromLatin1(style::kImportDocxKey)))
    action->setEnabled(!importing);
}

void ProblemEditorPage::setMediaRefreshInterval(std::chrono::milliseconds interval) {
  ProblemMediaRefresh::setInterval(interval);
}

void ProblemEditorPage::insertMedia(bool isVideo) {
  if (!args_ || owner_->readOnly || !contentEditor_) return;
  if (!mediaPick_) mediaPick_ = appGatedMediaPick(this, container_);
  ProblemMediaTarget target{&container_, *args_, contentEditor_->controller(), MediaTargetField::content};
  startPendingMediaInsertion(this, target, mediaPick_, isVideo);
}

QString problemEditorLocation(qint64 spectrumId, const Uuid& contentId) {
  return QStringLiteral("/question-editor/%1/%2").arg(spectrumId).arg(contentId.text());
}

node_sessions::NodeEmbedContext problemEditorContext(qint64 spectrumId, const Uuid& contentId) {
  ServerNode node;
  node.kind = ServerNodeKind::problem;
  Problem problem;
  problem.contentId = contentId;
  node.problems.push_back(problem);
  node_sessions::NodeEmbedContext context;
  context.node = node;
  context.spectrumId = spectrumId;
  return context;
}

QWidget* buildProblemEditorPage(state::StateContainer& container, const router::RouterState& state,
                                node_sessions::NodeReferencePreview openReferencedNode) {
  const auto spectrumId = router::integerPathParameter(state, QStringLiteral("spectrumId"));
  if (!spectrumId) {
    return new router::RouteErrorPage(router::invalidParameterMessage(
        QStringLiteral("spectrumId"), state.pathParameter(QStringLiteral("spectrumId"))));
  }
  const auto contentText = state.pathParameter(QStringLiteral("contentId"));
  const auto contentId = contentText ? Uuid::parse(*contentText) : std::nullopt;
  if (!contentId) {
    return new router::RouteErrorPage(
        router::invalidParameterMessage(QStringLiteral("contentId"), contentText));
  }
  return new views::BackHeaderPage(new ProblemEditorPage(
      container, problemEditorContext(*spectrumId, *contentId), std::move(openReferencedNode)));
}

ProblemEditorPage::ProblemEditorPage(state::StateContainer& container,
                                     node_sessions::NodeEmbedContext context,
                                     node_sessions::NodeReferencePreview openReferencedNode, QWidget* parent)
    : QWidget(parent),
      container_(container),
      owner_(node_sessions::makeNodeEditorOwner(std::move(context))),
      openReferencedNode_(std::move(openReferencedNode)),
      retention_(container, owner_) {
  setObjectName(QStringLiteral("ProblemEditorPage"));
  docxImport_ = new docx_import::DocxImportRun(this);
  connect(docxImport_, &docx_import::DocxImportRun::runningChanged, this,
          &ProblemEditorPage::setImportingDocx);
  connect(docxImport_, &docx_import::DocxImportRun::finished, this, &ProblemEditorPage::docxImportFinished);
  // Its embeds' dialogs report what they did at the page's foot.
  views::setMessageHost(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(style::kPageMargin, style::kPageMargin, style::kPageMargin, style::kPageMargin);
  // The spectrum's header: its basic information opens from here until the library's dialogs do.
  if (!owner_->readOnly && owner_->spectrumId > 0) {
    auto* info =
        new views::KitButton(QString::fromUtf8(style::kSpectrumInfoLabel), views::ButtonVariant::ghost);
    info->setObjectName(QStringLiteral("question-editor-spectrum-info"));
    connect(info, &QPushButton::clicked, this, [this] {
      QPointer<state::StateContainer> scope(&container_);
      shell::startGuarded(
          QStringLiteral("ProblemEditorPage.spectrumInfo"), this,
          [page = QPointer<QWidget>(this), scope, id = owner_->spectrumId]() -> QCoro::Task<void> {
            if (!page || !scope) co_return;
            auto showing = library::showSpectrumBasicInfoDialog(page, *scope, id);
            co_await std::move(showing);
          });
    });
    layout->addWidget(info, 0, Qt::AlignLeft);
  }
  const auto& holder = node_sessions::editContentProvider(owner_);
  auto* subscription = container_.watch(holder, this);
  connect(subscription, &state::Subscription::changed, this, &ProblemEditorPage::onNodeContent);
  // The spectrum's pending media come back from their cache, and what is ready goes up.
  if (!owner_->readOnly && owner_->spectrumId > 0) {
    QPointer<state::StateContainer> scope(&container_);
    shell::startGuarded(
        QStringLiteral("ProblemEditorPage.restorePendingMedia"), this,
        [scope, spectrumId = owner_->spectrumId] { return restorePendingMedia(scope, spectrumId); },
        errors::ErrorDisplayMode::silent);
  }
  // While the question stays open its media addresses are renewed before they expire.
  mediaRefresh_ = new ProblemMediaRefresh(container_, this);
  auto* focusRequest = container_.watch(todo::todoLocateRequestProvider, this);
  connect(focusRequest, &state::Subscription::changed, this, &ProblemEditorPage::takeTodoLocateRequest);
  // The content's reference chips name the nodes as the working copy has them now; redrawn after the
  // frame, as the change may come in the middle of the working copy's own notification.
  auto* liveIndex = container_.watch(node_sessions::liveMindMapIndexProvider, this);
  connect(liveIndex, &state::Subscription::changed, this, [self = QPointer<ProblemEditorPage>(this)] {
    frame::addPostFrameCallback([self] {
      if (self) self->redrawReferences();
    });
  });
  onNodeContent();
}

void ProblemEditorPage::redrawReferences() {
  if (!contentEditor_ || !args_ || container_.isDisposed()) return;
  const auto* value = container_.peek(node_sessions::problemEditorProvider(*args_));
  if (const node_sessions::ProblemEditorState* state = value ? value->valueOrNull() : nullptr)
    contentEditor_->setBuilders(contentBuilders(*state));
}

void ProblemEditorPage::takeTodoLocateRequest() {
  if (!contentEditor_ || !args_ || !owner_->node) return;
  const auto* request = container_.peek(todo::todoLocateRequestProvider);
  const Problem& shown = args_->problem;
  const std::optional<Uuid> shownContentId =
      shown.contentId ? shown.contentId : (shown.content ? shown.content->id : std::nullopt);
  if (!request || !*request || !(*request)->targets(owner_->node->id, shownContentId)) return;
  const std::optional<qint64> offset =
      todo::todoOffsetIn(contentEditor_->controller()->document(), (*request)->todoId);
  // A request this question does not hold stays for the editor that does.
  if (!offset) return;
  QTimer::singleShot(0, this, [this, offset, wanted = **request] {
    const auto* pending = container_.peek(todo::todoLocateRequestProvider);
    if (!contentEditor_ || !pending || *pending != wanted) return;
    contentEditor_->controller()->updateSelection(richtext::editor::TextSelection::collapsed(*offset));
    contentEditor_->setFocus();
    container_.notifier(todo::todoLocateRequestProvider).clear();
  });
}

void ProblemEditorPage::show(QWidget* body) {
  if (body_) body_->deleteLater();
  body_ = body;
  layout()->addWidget(body);
}

QWidget* ProblemEditorPage::loadingView() {
  auto* skeleton = new views::RichTextBodySkeleton;
  skeleton->setObjectName(QString::fromLatin1(style::kSkeletonKey));
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(labelledField(style::kContentLabel, skeleton));
  layout->addStretch();
  return column;
}

void ProblemEditorPage::onNodeContent() {
  const auto* value = container_.peek(node_sessions::editContentProvider(owner_));
  if (!value || value->hasError()) {
    if (!args_) show(new views::ErrorMessageView(value ? value->error() : nullptr));
    return;
  }
  const node_sessions::NodeContentState* content = value->valueOrNull();
  if (!content) {
    if (!body_) show(loadingView());
    return;
  }
  if (content->problems.empty()) {
    show(new views::ErrorMessageView(QStringLiteral("题目内容加载失败")));
    return;
  }
  retention_.onProblemList(content->problems);
  const size_t index =
      size_t(std::clamp(content->selectedProblemIndex, 0, int(content->problems.size()) - 1));
  const auto args = node_sessions::ProblemEditorArgs::of(owner_, content->problems[index]);
  if (args_ && *args_ == args) return;
  args_ = args;
  mediaRefresh_->follow(args_);
  delete problemSubscription_;
  problemSubscription_ = container_.watch(node_sessions::problemEditorProvider(args), this);
  connect(problemSubscription_, &state::Subscription::changed, this, &ProblemEditorPage::onProblemState);
  onProblemState();
}

void ProblemEditorPage::onProblemState() {
  if (!args_) return;
  const auto* value = container_.peek(node_sessions::problemEditorProvider(*args_));
  if (value && value->hasError() && !value->hasValue()) {
    show(new views::ErrorMessageView(value->error()));
    shownController_.reset();
    return;
  }
  const node_sessions::ProblemEditorState* state = value ? value->valueOrNull() : nullptr;
  if (!state) {
    if (!body_ || shownController_) show(loadingView());
    shownController_.reset();
    return;
  }
  if (state->contentController == shownController_) {
    // The same question with other media: its editors draw with the new builders.
    if (contentEditor_ && state->embedBuilders != shownBuilders_) {
      shownBuilders_ = state->embedBuilders;
      contentEditor_->setBuilders(contentBuilders(*state));
      if (answerEditor_) answerEditor_->setBuilders(withTodoEditing(state->embedBuilders));
    }
    return;
  }
  shownController_ = state->contentController;
  shownBuilders_ = state->embedBuilders;
  show(fields(*state));
  emit editorsReady();
  takeTodoLocateRequest();
}

richtext::editor::EmbedBuilders ProblemEditorPage::contentBuilders(
    const node_sessions::ProblemEditorState& state) {
  richtext::editor::EmbedBuilders builders = withTodoEditing(state.embedBuilders);
  // Node references as the node editors show them, then the obsolete flow references.
  QPointer<state::StateContainer> container(&container_);
  const auto draftScope = [container, owner = owner_]() -> std::shared_ptr<node_sessions::PendingChildLinks> {
    if (!container || container->isDisposed() || !owner->node) return nullptr;
    return launchDraftScope(*container, owner->node->id, nullptr);
  };
  builders.push_back(node_fields::nodeReferenceBuilder({container, owner_, draftScope, openReferencedNode_}));
  for (const auto& builder : richtext::builders::flowScopeReferenceEmbedBuilders())
    builders.push_back(builder);
  return builders;
}

QWidget* ProblemEditorPage::fields(const node_sessions::ProblemEditorState& state) {
  contentEditor_ = makeEditor(state.contentController, contentBuilders(state), style::kContentPlaceholder,
                              "content-editor", true);
  answerEditor_ = makeEditor(state.answerController, withTodoEditing(state.embedBuilders),
                             style::kAnswerPlaceholder, "answer-editor");
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  for (RichTextEditor* editor : {contentEditor_.data(), answerEditor_.data()}) {
    QFont font = theme.font(theme.typography.body);
    font.setPixelSize(style::kEditorTextSize);
    editor->setFont(font);
  }
  contentEditor_->setMinimumHeight(style::kContentMinHeight);
  answerEditor_->setMinimumHeight(style::kAnswerMinHeight);

  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(style::kFieldGap);
  // The content field's toolbar: formatting, then formula, symbol, table, image and video.
  auto* contentBox = new QWidget;
  auto* contentLayout = new QVBoxLayout(contentBox);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->setSpacing(style::kLabelGap);
  if (!owner_->readOnly) {
    toolbar::NodeRichToolbarSettings settings;
    settings.controller = state.contentController.get();
    settings.sizeChoices = toolbar::nodeEditorSizeChoices();
    settings.fontChoices = toolbar::nodeEditorFontChoices();
    settings.variant = toolbar::NodeRichToolbarVariant::content;
    settings.editorKey = QStringLiteral("content-editor");
    settings.onPickImage = [this](RichTextController*) { insertMedia(false); };
    settings.onPickVideo = [this](RichTextController*) { insertMedia(true); };
    settings.onImportDocx = [this] { importDocx(); };
    contentToolbar_ = new toolbar::NodeRichToolbar(std::move(settings));
    contentToolbar_->setObjectName(QStringLiteral("content-toolbar"));
    contentLayout->addWidget(contentToolbar_);
    setImportingDocx(docxImport_->isRunning());
  }
  contentLayout->addWidget(new node_fields::FocusOutlinedBox(contentEditor_, contentEditor_), 1);
  // While a Word import runs, a spinner at the end of the content's label row.
  layout->addWidget(
      labelledField(style::kContentLabel, contentBox, nullptr, docx_import::docxImportSpinner(docxImport_)),
      style::kContentStretch);
  layout->addWidget(
      labelledField(style::kAnswerLabel, new node_fields::FocusOutlinedBox(answerEditor_, answerEditor_),
                    style::kAnswerCaption),
      style::kAnswerStretch);
  // The question's solution flow, previewed below it when the spectrum provides one.
  if (const auto rawId = flow::problemRawId(args_->problem)) {
    const auto* flow = container_.peek(flow_editor::scopedFlowProvider(
        richtext::flowPreviewScopeKey(SolutionFlowScopeKind::problem, *rawId)));
    if (flow && *flow) {
      flow_editor::ScopedFlowViewInputs inputs;
      inputs.scopeRefId = *rawId;
      inputs.flow = **flow;
      if (args_->problem.content) {
        inputs.stemDocument = args_->problem.content->content;
        inputs.stemMedia = node_sessions::mediaRecordsOf(args_->problem.content->cosIndexes);
      }
      inputs.readOnly = owner_->readOnly;
      flowPreview_ = new flow_editor::ScopedSolutionFlowView(std::move(inputs));
      layout->addWidget(flowPreview_);
    }
  }
  return column;
}

}  // namespace vorlen::node_editor
