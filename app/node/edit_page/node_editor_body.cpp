#include "node/edit_page/node_editor_body.h"

#include <QVBoxLayout>

#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/helpers/app_log.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "node/edit_page/edit_page_style.h"
#include "node/edit_page/editor_fields.h"
#include "node/fields/title_locate.h"
#include "node/sessions/edit_content.h"
#include "node/sessions/live_children.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/session_node_rebuild.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/normalisation.h"
#include "richtext/plain_text.h"
#include "social/user_guide_controller.h"
#include "spectrum/document/edit_mindmap.h"

namespace vorlen::node_edit {

using node_sessions::NodeContentState;
using node_sessions::NodeEditorConfirmButtonVariant;
using node_sessions::NodeEditorConfirmPressSemantics;
using richtext::editor::RichTextController;

void requestHelpAutoOpen(feature_holders::HelpAutoOpenNotifier& counter) {
  counter.set(std::abs(counter.state()) + 1);
}

void consumeHelpAutoOpen(feature_holders::HelpAutoOpenNotifier& counter) {
  if (counter.state() > 0) counter.set(-counter.state());
}

namespace {

bool isLecture(const ServerNode& node) {
  return node.kind == ServerNodeKind::section;
}
bool hasBody(const ServerNode& node) {
  return node.kind == ServerNodeKind::section || node.kind == ServerNodeKind::directory;
}

QString titleHint(const ServerNode& node) {
  if (node.kind == ServerNodeKind::section) return QStringLiteral("请输入精讲标题");
  if (node.kind == ServerNodeKind::directory) return QStringLiteral("请输入导学标题");
  return QStringLiteral("请输入题型标题");
}

QString bodyLabel(std::optional<ServerNodeKind> kind) {
  if (kind == ServerNodeKind::section) return QStringLiteral("精讲内容");
  if (kind == ServerNodeKind::directory) return QStringLiteral("导学引导语");
  return QStringLiteral("题目内容");
}

// What the flow check of one editor needs to know of its node's children.
struct ChildIdsKey {
  ServerNode node;
  std::shared_ptr<node_sessions::PendingChildLinks> scope;
  qint64 spectrumId = 0;
  bool operator==(const ChildIdsKey& other) const {
    return node.id == other.node.id && scope == other.scope && spectrumId == other.spectrumId;
  }
};

// The node's children as the author sees them now, pending ones included.
const state::Family<ChildIdsKey, state::Holder<spectrum::IdSet>> editorChildIdsProvider(
    QStringLiteral("editorChildIdsProvider"), [](state::Ref ref, const ChildIdsKey& key) {
      const node_sessions::IndexPtr index = node_sessions::watchLiveMindMapIndex(ref, nullptr);
      return node_sessions::effectiveChildNodeIds(
          key.scope.get(), index.get(), key.node, ref,
          key.spectrumId ? std::optional(key.spectrumId) : std::nullopt);
    });

// The fields stand 8 in from the body's sides.
QWidget* padded(QWidget* field) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(style::kFieldSidePadding, 0, style::kFieldSidePadding, 0);
  layout->addWidget(field);
  box->setSizePolicy(field->sizePolicy());
  return box;
}

// The bodies alive, so that one going away can restore the session of another body of its node.
std::vector<NodeEditorBody*>& liveBodies() {
  static std::vector<NodeEditorBody*> bodies;
  return bodies;
}

}  // namespace

void NodeEditorBody::removeSessionKeepingOthers(QPointer<state::StateContainer> outer, const Uuid& node,
                                                const NodeEditorBody* leaving) {
  node_sessions::removeSessionsQuietly(outer.data(), node);
  // A page and the panel may edit one node: the one that stays pushes its entry again.
  for (NodeEditorBody* body : liveBodies()) {
    if (body != leaving && body->outer_ && body->fields_ && body->nodeId() == node) body->schedulePush();
  }
}

NodeEditorBody::NodeEditorBody(state::StateContainer& outer, NodeEditorBodyInputs inputs, QWidget* parent)
    : QWidget(parent),
      outer_(&outer),
      inputs_(std::move(inputs)),
      editors_(std::make_shared<node_sessions::NodeSessionEditors>()),
      editorScopeId_(node_sessions::newEditorScopeId()) {
  setObjectName(QStringLiteral("NodeEditorBody"));
  liveBodies().push_back(this);
  if (!inputs_.context) inputs_.context = node_sessions::makeNodeEditorOwner({});
  if (inputs_.parentRequest && inputs_.parentRequest->scope) {
    scope_ = inputs_.parentRequest->scope;
  } else {
    scope_ = node_sessions::PendingChildLinks::create(inputs_.parentRequest ? inputs_.parentRequest->baseNodes
                                                                            : std::vector<ServerNode>{});
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  retention_ = std::make_unique<node_sessions::ProblemEditorRetention>(outer, inputs_.context);
  dirty_ = std::make_unique<node_sessions::NodeEditorDirtyController>(
      node_sessions::NodeEditorDirtyController::Inputs{&outer, inputs_.embeddedInPanel,
                                                       [this] { return currentPayload(); }, editorScopeId_});
  auto* content = outer.watch(node_sessions::editContentProvider(inputs_.context), this);
  connect(content, &state::Subscription::changed, this, [this] { onContent(); });
  auto* mindmap = outer.watch(spectrum::editMindmapProvider, this);
  connect(mindmap, &state::Subscription::changed, this, [this] {
    refreshConfirm();
    restoreLostSession();
  });
  onContent();
}

NodeEditorBody::~NodeEditorBody() {
  *alive_ = false;
  std::erase(liveBodies(), this);
  // The dirty state hears this body leave; the body no longer listens.
  if (dirtySubscription_) dirtySubscription_->disconnect(this);
  dirty_.reset();
  if (const std::optional<Uuid> id = nodeId()) {
    // After this body is gone: the stack's watchers may rebuild views.
    QPointer<state::StateContainer> held = outer_;
    const Uuid node = *id;
    frame::scheduleMicrotask([held, node] { removeSessionKeepingOthers(held, node, nullptr); });
  }
  if (retention_) retention_->dispose();
  // The controllers go with the last holder of the editors (the stack's entry, when it still has one).
}

std::optional<Uuid> NodeEditorBody::nodeId() const {
  if (builtFrom_) return std::get<0>(*builtFrom_);
  if (inputs_.context->node) return inputs_.context->node->id;
  return std::nullopt;
}

QWidget* NodeEditorBody::toolbarField() const {
  if (bodyField_) return bodyField_;
  return questions_.toolbarField ? questions_.toolbarField() : nullptr;
}

void NodeEditorBody::setQuestionLocateEvent(const std::optional<node_fields::IssueLocateEvent>& event) {
  questionLocate_ = event;
  if (questions_.setLocateEvent) questions_.setLocateEvent(event);
}

void NodeEditorBody::setLocateEvent(const std::optional<node_fields::IssueLocateEvent>& event) {
  if (event == inputs_.locateEvent) return;
  inputs_.locateEvent = event;
  // The question the event names comes into view first (a question's name opens it itself).
  if (event && questions_.widget && outer_ && !outer_->isDisposed()) {
    const auto* value = outer_->peek(node_sessions::editContentProvider(inputs_.context));
    const NodeContentState* content = value ? value->valueOrNull() : nullptr;
    if (content && !content->problems.empty()) {
      const int target = std::clamp(event->problemIndex, 0, int(content->problems.size()) - 1);
      if (target != content->selectedProblemIndex)
        outer_->notifier(node_sessions::editContentProvider(inputs_.context)).selectProblem(target);
    }
  }
  if (body_.setLocateEvent) body_.setLocateEvent(event);
  setQuestionLocateEvent(event);
  updateTitleLocate();
}

void NodeEditorBody::setActive(bool active) {
  if (inputs_.active == active) return;
  inputs_.active = active;
  if (title_.setActive) title_.setActive(active);
  if (body_.setActive) body_.setActive(active);
  if (questions_.setActive) questions_.setActive(active);
  updateTitleLocate();
  if (active && fields_) scheduleGuide();
}

void NodeEditorBody::updateTitleLocate() {
  if (!fields_ || !outer_ || outer_->isDisposed()) return;
  if (!inputs_.locateEvent && !titleLocate_) return;
  if (!titleLocate_) {
    titleLocate_ = new node_fields::TitleLocateReaction(
        *outer_,
        [self = QPointer<NodeEditorBody>(this)](qint64 serial) {
          if (self) emit self->locateHandled(serial);
        },
        this);
  }
  titleLocate_->update(inputs_.active, inputs_.locateEvent, editors_->titleController.get(), titleFocus_);
}

QPushButton* NodeEditorBody::confirmButton() const {
  return confirm_;
}

node_sessions::NodeSaveRequest NodeEditorBody::currentPayload() const {
  const node_sessions::NodeSessionEditors& e = *editors_;
  return node_sessions::buildNodeSavePayload(e.content, e.bodyController.get(), e, scope_.get(), e.hasBody);
}

node_sessions::NodeEditorConfirmDecision NodeEditorBody::confirmDecision() const {
  if (!fields_ || !dirty_) return {};
  return dirty_->confirmDecision();
}

void NodeEditorBody::show(QWidget* view) {
  if (current_ == view) return;
  if (current_) {
    current_->hide();
    current_->deleteLater();
  }
  current_ = view;
  layout()->addWidget(view);
}

QWidget* NodeEditorBody::skeleton(const node_sessions::NodeEmbedContext& context) {
  if (!context.node) {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("node-editor-empty"));
    empty->setFixedSize(0, 0);
    return empty;
  }
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("node-editor-skeleton"));
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(style::kFieldGap);
  auto* titleBox = new QWidget;
  auto* titleLayout = new QVBoxLayout(titleBox);
  titleLayout->setContentsMargins(style::kFieldSidePadding, 0, style::kFieldSidePadding, 0);
  titleLayout->addWidget(new views::ThemedLabel(QString::fromUtf8(style::kTitleSkeletonLabel),
                                                views::TextRole::mutedForeground, views::TextSize::small12));
  titleLayout->addWidget(new views::SkeletonBox(style::kTitleSkeletonWidth, style::kTitleSkeletonHeight, 4));
  layout->addWidget(titleBox);
  auto* bodyBox = new QWidget;
  bodyBox->setObjectName(QString::fromUtf8(style::kBodySkeletonKey));
  auto* bodyLayout = new QVBoxLayout(bodyBox);
  bodyLayout->setContentsMargins(style::kSkeletonPadding, style::kSkeletonPadding, style::kSkeletonPadding,
                                 style::kSkeletonPadding);
  bodyLayout->addWidget(new views::ThemedLabel(bodyLabel(context.node->kind),
                                               views::TextRole::mutedForeground, views::TextSize::small12));
  bodyLayout->addWidget(new views::SkeletonShape(std::nullopt, style::kBodySkeletonHeight, 4));
  layout->addWidget(bodyBox);
  layout->addStretch();
  return column;
}

void NodeEditorBody::onContent() {
  if (!outer_ || outer_->isDisposed()) return;
  const auto* value = outer_->peek(node_sessions::editContentProvider(inputs_.context));
  const NodeContentState* content = value ? value->valueOrNull() : nullptr;
  if (content) {
    buildFields(*content);
    return;
  }
  // A reload keeps what is on screen; only a first load shows the skeleton.
  if (fields_) return;
  if (value && value->hasError() && !value->isLoading()) {
    show(new views::ErrorMessageView(value->error(), stackTraceOf(value->error())));
    return;
  }
  show(skeleton(*inputs_.context));
}

void NodeEditorBody::buildFields(const NodeContentState& content) {
  const auto from = std::make_tuple(content.node.id, content.title, content.node.introBody);
  retention_->onProblemList(content.problems);
  if (fields_ && builtFrom_ == from) {
    editors_->content = content;
    dirty_->onBuild(content.node.id);
    return;
  }
  const bool newNode = !builtFrom_ || std::get<0>(*builtFrom_) != content.node.id;
  if (newNode && builtFrom_) removeSessionKeepingOthers(outer_, std::get<0>(*builtFrom_), this);
  builtFrom_ = from;

  node_sessions::NodeSessionEditors editors;
  editors.outerContainer = outer_;
  editors.context = inputs_.context;
  editors.content = content;
  editors.hasBody = hasBody(content.node);
  editors.titleController =
      std::make_shared<RichTextController>(richtext::documentFromStoredText(content.title));
  editors.bodyController = richtext::clipboard::createRichTextController(decodeIntroBody(content.node));
  editors.mediaIndexes = std::make_shared<std::vector<CosIndex>>(
      content.node.introBodyCosIndexes.value_or(std::vector<CosIndex>{}));
  node_sessions::ProblemEditorRetention* retention = retention_.get();
  editors.registerProblemArgs =
      [retention, alive = std::weak_ptr<bool>(alive_)](const node_sessions::ProblemEditorArgs& args) {
        if (!alive.expired()) retention->registerArgs(args);
      };
  *editors_ = std::move(editors);
  if (newNode || !titleDelta_)
    titleDelta_ = std::make_shared<node_sessions::TitleDelta>(editors_->titleDeltaJson());

  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("node-editor-fields"));
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  NodeEditorFields& factories = nodeEditorFields();
  state::StateContainer* fieldContainer =
      inputs_.fieldContainer ? inputs_.fieldContainer.data() : outer_.data();
  const BuiltField title = factories.titleField({.container = fieldContainer,
                                                 .controller = editors_->titleController,
                                                 .hint = titleHint(content.node),
                                                 .active = inputs_.active});
  layout->addWidget(padded(title.widget));
  layout->addSpacing(style::kFieldGap);
  title_ = title;
  body_ = {};
  titleFocus_ = title.focus;
  bodyFocus_ = nullptr;
  bodyField_ = nullptr;
  questions_ = {};
  QPointer<NodeEditorBody> self(this);
  const auto handled = [self](qint64 serial) {
    if (self) emit self->locateHandled(serial);
  };
  if (editors_->hasBody) {
    const BuiltField body = factories.bodyField({.container = fieldContainer,
                                                 .context = inputs_.context,
                                                 .nodeId = content.node.id,
                                                 .kind = content.node.kind,
                                                 .editorScopeId = editorScopeId_,
                                                 .controller = editors_->bodyController,
                                                 .mediaIndexes = editors_->mediaIndexes,
                                                 .active = inputs_.active,
                                                 .locateEvent = inputs_.locateEvent,
                                                 .onLocateHandled = handled,
                                                 .draftScope = scope_,
                                                 .onFlowChanged = [self] {
                                                   if (self) self->onFieldChanged(nullptr, true);
                                                 }});
    body_ = body;
    bodyFocus_ = body.focus;
    bodyField_ = body.widget;
    layout->addWidget(padded(body.widget), 1);
  } else {
    questions_ = factories.questionSection({.container = fieldContainer,
                                            .context = inputs_.context,
                                            .editorScopeId = editorScopeId_,
                                            .draftScope = scope_,
                                            .onQuestionsChanged =
                                                [self] {
                                                  if (self) self->onFieldChanged(nullptr, true);
                                                },
                                            .onLocateHandled =
                                                [self](qint64 serial) {
                                                  if (!self) return;
                                                  emit self->questionLocateHandled(serial);
                                                  emit self->locateHandled(serial);
                                                },
                                            .active = inputs_.active,
                                            .locateEvent = inputs_.locateEvent});
    if (questions_.widget) {
      layout->addWidget(questions_.widget, 1);
      // The page's own event until the body is handed a newer one.
      if (questions_.setLocateEvent)
        questions_.setLocateEvent(questionLocate_ ? questionLocate_ : inputs_.locateEvent);
    }
  }
  confirmRow_ = new QWidget;
  auto* row = new QHBoxLayout(confirmRow_);
  row->setContentsMargins(style::kConfirmPadding, style::kConfirmPadding, style::kConfirmPadding,
                          style::kConfirmBottom);
  layout->addWidget(confirmRow_);
  layout->addStretch();
  confirm_ = nullptr;
  shownDecision_.reset();
  fields_ = column;
  builtAt_ = node_sessions::nextEditorTick();
  show(column);

  // Every change of either document: the title observable first, then the dirty tracking.
  RichTextController* titleController = editors_->titleController.get();
  connect(titleController, &RichTextController::changed, column, [this] {
    titleDelta_->set(editors_->titleDeltaJson());
    onFieldChanged(titleFocus_, false);
  });
  connect(editors_->bodyController.get(), &RichTextController::changed, column,
          [this] { onFieldChanged(bodyFocus_, false); });
  dirtySubscription_ = outer_->watch(node_sessions::nodeEditorSessionDirtyProvider(content.node.id), column);
  connect(dirtySubscription_, &state::Subscription::changed, this, [this] { refreshConfirm(); });

  dirty_->onBuild(content.node.id);
  refreshConfirm();
  updateTitleLocate();
  // The baseline is taken after this frame (its callback was queued first): show its decision.
  frame::addPostFrameCallback([self = QPointer<NodeEditorBody>(this)] {
    if (self) self->refreshConfirm();
  });
  schedulePush();
  if (newNode) scheduleGuide();
  emit fieldsBuilt();
}

void NodeEditorBody::onFieldChanged(QWidget* focus, bool questions) {
  changedAt_ = node_sessions::nextEditorTick();
  if (questions) {
    dirty_->onQuestionsChanged();
  } else {
    dirty_->onContentChanged(focus);
  }
  refreshConfirm();
}

bool NodeEditorBody::yieldsTo(const node_sessions::NodeEditorCommit& commit) const {
  if (commit.editorScopeId == editorScopeId_ || nodeId() != commit.nodeId || !fields_ || saving_)
    return false;
  if (scope_ && scope_->hasPending()) return false;
  if (changedAt_ <= commit.builtAt) return true;
  if (!outer_ || outer_->isDisposed()) return false;
  const auto* dirty = outer_->peek(node_sessions::nodeEditorSessionDirtyProvider(commit.nodeId));
  return !dirty || !outer_->notifier(node_sessions::nodeEditorSessionDirtyProvider(commit.nodeId))
                        .stateOf(editorScopeId_)
                        .dirty;
}

void NodeEditorBody::refreshConfirm() {
  if (!fields_ || !confirmRow_ || !dirty_) return;
  const node_sessions::NodeEditorConfirmDecision decision = confirmDecision();
  const bool primary = decision.variant == NodeEditorConfirmButtonVariant::primaryEnabled;
  if (!confirm_ || !shownDecision_ ||
      (shownDecision_->variant == NodeEditorConfirmButtonVariant::primaryEnabled) != primary) {
    if (confirm_) {
      confirm_->hide();
      confirm_->deleteLater();
    }
    auto* button =
        new views::KitButton(QString::fromUtf8(style::kConfirm),
                             primary ? views::ButtonVariant::primary : views::ButtonVariant::outline);
    button->setObjectName(QStringLiteral("node-editor-confirm"));
    button->setFixedWidth(style::kConfirmWidth);
    connect(button, &QPushButton::clicked, this, [this] { confirm(); });
    static_cast<QHBoxLayout*>(confirmRow_->layout())->addWidget(button, 0, Qt::AlignHCenter);
    confirm_ = button;
  }
  shownDecision_ = decision;
  confirm_->setEnabled(decision.enabled && !saving_);
}

void NodeEditorBody::setSaving(bool saving) {
  if (saving_ == saving) return;
  saving_ = saving;
  refreshConfirm();
  emit savingChanged(saving);
}

void NodeEditorBody::confirm() {
  if (saving_ || !fields_ || !outer_) return;
  const node_sessions::NodeEditorConfirmDecision decision = confirmDecision();
  if (!decision.enabled) return;
  NodeSaveFlowInputs in;
  in.view = this;
  in.outer = outer_;
  in.context = inputs_.context;
  in.isQuestionNode = editors_->content.node.kind == ServerNodeKind::problem;
  in.scope = scope_;
  in.editors = [editors = editors_] { return *editors; };
  in.payload = [this, alive = std::weak_ptr<bool>(alive_)] {
    return alive.expired() ? node_sessions::NodeSaveRequest{} : currentPayload();
  };
  in.press = decision.press;
  in.closeAfterConfirm = inputs_.closeAfterConfirm;
  in.onSave = inputs_.onSave;
  QPointer<NodeEditorBody> self(this);
  in.onCommitted = [outer = outer_, node = editors_->content.node.id, scopeId = editorScopeId_,
                    builtAt = builtAt_] {
    if (!outer || outer->isDisposed()) return;
    outer->notifier(node_sessions::nodeEditorCommitsProvider)
        .announce({.nodeId = node, .editorScopeId = scopeId, .builtAt = builtAt});
  };
  in.setBusy = [self](bool busy) {
    if (self) self->setSaving(busy);
  };
  in.captureBaseline = [self](node_sessions::NodeSaveRequest payload) {
    if (self) self->dirty_->captureBaseline(std::move(payload));
  };
  in.flushFlowDrafts = [outer = outer_, context = inputs_.context, scope = scope_, editors = editors_] {
    return flushEditorFlowDrafts(outer, context, scope, editors->content);
  };
  in.childIds = [self] { return self ? self->effectiveChildIds() : spectrum::IdSet{}; };
  in.close = inputs_.close ? inputs_.close : [] {};
  shell::startGuarded(QStringLiteral("NodeEditorBody.confirm"), this,
                      [in]() { return confirmNodeEditorSave(in); });
}

std::set<Uuid> NodeEditorBody::effectiveChildIds() const {
  if (!outer_ || outer_->isDisposed()) return {};
  return outer_->read(
      editorChildIdsProvider(ChildIdsKey{editors_->content.node, scope_, inputs_.context->spectrumId}));
}

void NodeEditorBody::schedulePush() {
  node_sessions::NodeEditSession session;
  session.links = scope_;
  session.node = editors_->content.node;
  session.buildCurrentNode = [editors = editors_] {
    return node_sessions::buildNodeFromSessionEditors(*editors);
  };
  session.currentTitle = [delta = titleDelta_] {
    return richtext::deltaPlainTextWithPlaceholders(delta->value());
  };
  session.titleDelta = titleDelta_;
  session.flushFlowDrafts = [outer = outer_, context = inputs_.context, scope = scope_, editors = editors_] {
    return flushEditorFlowDrafts(outer, context, scope, editors->content);
  };
  const Uuid node = session.node.id;
  frame::addPostFrameCallback([self = QPointer<NodeEditorBody>(this), session = std::move(session), node] {
    // A body gone, or on another node, before the frame ended pushes nothing.
    if (!self || self->nodeId() != node) return;
    node_sessions::pushSessionQuietly(self->outer_.data(), session);
  });
}

void NodeEditorBody::restoreLostSession() {
  if (!fields_ || !outer_ || outer_->isDisposed()) return;
  const std::optional<Uuid> id = nodeId();
  if (!id) return;
  const auto* value = outer_->peek(spectrum::editMindmapProvider);
  const spectrum::EditMindmapState* document = value ? value->valueOrNull() : nullptr;
  if (!document || !document->nodeById(*id)) return;
  const auto* stack = outer_->peek(node_sessions::nodeEditSessionStackProvider);
  if (stack && stack->sessionFor(*id)) return;
  schedulePush();
}

void NodeEditorBody::scheduleGuide() {
  const ServerNode& node = editors_->content.node;
  const bool lecture = isLecture(node);
  const bool question = node.kind == ServerNodeKind::problem;
  if ((!lecture && !question) || !inputs_.active) {
    guidedNodeId_.reset();
    return;
  }
  if (guidedNodeId_ == node.id) return;
  guidedNodeId_ = node.id;
  const Uuid id = node.id;
  const QString key = QString::fromUtf8(lecture ? social::kSectionEditorGuide : social::kProblemEditorGuide);
  const auto* counter = lecture ? &feature_holders::sectionEditorHelpAutoOpenProvider
                                : &feature_holders::problemEditorHelpAutoOpenProvider;
  QPointer<NodeEditorBody> self(this);
  frame::addPostFrameCallback([self, id, key, counter] {
    if (!self || self->nodeId() != id) return;
    shell::startGuarded(
        QStringLiteral("NodeEditorBody.guide"), self,
        [self, id, key, counter]() -> QCoro::Task<void> {
          co_await app_state::waitForManifestoDismissed();
          if (!self) co_return;
          if (self->nodeId() != id || !self->outer_ || self->outer_->isDisposed()) {
            self->guidedNodeId_.reset();
            co_return;
          }
          QPointer<state::StateContainer> outer = self->outer_;
          const bool completed =
              co_await outer->notifier(social::userGuideControllerProvider).isGuideCompleted(key);
          if (completed || !self || self->nodeId() != id || !outer || outer->isDisposed()) co_return;
          requestHelpAutoOpen(outer->notifier(*counter));
        },
        errors::ErrorDisplayMode::silent);
  });
}

}  // namespace vorlen::node_edit
