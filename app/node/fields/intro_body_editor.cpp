#include "node/fields/intro_body_editor.h"

#include <QEvent>
#include <QUuid>
#include <QVBoxLayout>

#include "frame/app_state/app_sources.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/themed_label.h"
#include "learning/section_media_urls.h"
#include "media/pending_media.h"
#include "node/fields/body_media_index.h"
#include "node/fields/field_actions.h"
#include "node/fields/focus_outlined_box.h"
#include "node/fields/node_field_helpers.h"
#include "node/fields/node_fields_style.h"
#include "node/fields/node_reference_chips.h"
#include "node/sessions/edit_content.h"
#include "node/sessions/live_children.h"
#include "node/sessions/problem_content.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/builders/pending_media_builders.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/editors/todo/todo_locate_request.h"
#include "richtext/editors/toolbar/formatting_toolbar.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"
#include "richtext/embed_views/node_embed_views.h"
#include "spectrum/document/mindmap_toasts.h"

namespace vorlen::node_fields {

using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;
using richtext::editor::TextSelection;

namespace {
constexpr AppFocusScope kScope = AppFocusScope::sectionEditor;

bool isGuide(ServerNodeKind kind) {
  return kind == ServerNodeKind::directory;
}

// The run's server client asked for every entry at once.
SectionMediaFetch serverMediaFetch(state::StateContainer& container) {
  QPointer<state::StateContainer> scope(&container);
  return [scope](std::vector<CosIndex> entries, Uuid nodeId,
                 qint64 spectrumId) -> QCoro::Task<std::vector<CosIndex>> {
    if (!scope || scope->isDisposed()) throw std::runtime_error("编辑器已关闭");
    ApiClient& client = scope->read(app_state::serverAccessProvider).requireClient();
    auto fetching = learning::fetchSectionMediaUrls(client, std::move(entries), nodeId, spectrumId);
    co_return co_await std::move(fetching);
  };
}
}  // namespace

QString bodyFieldLabel(ServerNodeKind kind) {
  return QString::fromUtf8(isGuide(kind) ? style::kGuideBodyLabel : style::kLectureBodyLabel);
}

IntroBodyEditor::IntroBodyEditor(state::StateContainer& container, IntroBodyEditorInputs inputs,
                                 QWidget* parent)
    : QWidget(parent),
      container_(container),
      inputs_(std::move(inputs)),
      editorKey_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  setObjectName(QStringLiteral("IntroBodyEditor"));
  const bool guide = isGuide(inputs_.kind);
  editor_ = new RichTextEditor(
      inputs_.controller.get(),
      {builders(),
       {},
       QString::fromUtf8(guide ? style::kGuideBodyPlaceholder : style::kLectureBodyPlaceholder)});
  editor_->setObjectName(QString::fromLatin1(style::kBodyEditorName));
  editor_->setFrameShape(QFrame::NoFrame);
  editor_->setMinimumHeight(style::kBodyMinHeight);
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QFont font = theme.font(theme.typography.body);
  font.setPixelSize(style::kTitleTextSize);
  editor_->setFont(font);
  auto keys = richtext::editor::buildEditorKeyBindings(inputs_.controller.get());
  QPointer<IntroBodyEditor> self(this);
  keys.actions = std::map<richtext::editor::EditorIntent, richtext::editor::IntentAction>{
      {richtext::editor::EditorIntent::insertTodo, [self](const richtext::editor::IntentEvent&) {
         if (self) self->openTodoDialog();
       }}};
  editor_->setKeyBindings(std::move(keys));

  toolbarArea_ = new QWidget;
  toolbarArea_->setObjectName(QStringLiteral("intro-body-toolbar-area"));
  auto* toolbarLayout = new QVBoxLayout(toolbarArea_);
  toolbarLayout->setContentsMargins(0, 0, 0, 0);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolbarArea_);
  auto* label = new views::ThemedLabel(bodyFieldLabel(inputs_.kind), views::TextRole::foreground,
                                       views::TextSize::body14);
  label->setWeight(600);
  addLabelRow(layout, label, inputs_.labelTrailing ? inputs_.labelTrailing() : nullptr);
  layout->addSpacing(style::kLabelGap);
  layout->addWidget(new FocusOutlinedBox(editor_, editor_), 1);

  // An undo that brings back a removed pending embed brings back its upload.
  connect(inputs_.controller.get(), &RichTextController::changed, this,
          [self](const richtext::editor::DocumentChange& change) {
            if (self && change.source == richtext::editor::ChangeSource::history)
              self->restoreRemovedMedia(change.change);
          });

  slashTodo_ = new SlashTodoTrigger(
      [self] {
        if (self) self->openTodoDialog();
      },
      this);
  slashTodo_->setController(inputs_.controller.get());

  handoff_ = new EditorFocusHandoff(container_, inputs_.editorScopeId, this);
  handoff_->setReclaimWhileHeld(true);
  handoff_->addField(kScope, editor_, inputs_.controller.get());
  handoff_->setViewActive(inputs_.active);
  connect(handoff_, &EditorFocusHandoff::toolbarStateChanged, this, &IntroBodyEditor::updateToolbar);
  editor_->installEventFilter(this);

  // The binding follows the host the views below see.
  auto* bridge = container_.watch(nodeEditorOverlayBridge, this);
  connect(bridge, &state::Subscription::changed, this, [self] {
    if (self)
      frame::addPostFrameCallback([self] {
        if (self) self->registerBinding();
      });
  });
  frame::addPostFrameCallback([self] {
    if (self) self->registerBinding();
  });

  mediaRefresh_ = new BodyMediaRefresh(
      inputs_.mediaIndexes, inputs_.fetchMediaUrls ? inputs_.fetchMediaUrls : serverMediaFetch(container_),
      [self] {
        if (self) self->rebuildBuilders();
      },
      this);
  auto* pendingMedia = container_.watch(media::pendingMediaProvider, this);
  connect(pendingMedia, &state::Subscription::changed, this, &IntroBodyEditor::onPendingMedia);
  if (inputs_.context) {
    auto* content = container_.watch(node_sessions::editContentProvider(inputs_.context), this);
    connect(content, &state::Subscription::changed, this, &IntroBodyEditor::syncMedia);
  }
  onPendingMedia();
  syncMedia();
  // The references' chips name the nodes as the working copy has them now.
  auto* liveIndex = container_.watch(node_sessions::liveMindMapIndexProvider, this);
  // After the frame: the change may come in the middle of the working copy's own notification.
  connect(liveIndex, &state::Subscription::changed, this, [self] {
    frame::addPostFrameCallback([self] {
      if (self && !self->container_.isDisposed()) self->rebuildBuilders();
    });
  });

  auto* todoRequest = container_.watch(todo::todoLocateRequestProvider, this);
  connect(todoRequest, &state::Subscription::changed, this, &IntroBodyEditor::takeTodoLocateRequest);
  takeTodoLocateRequest();
  updateToolbar();
  leaveWhenInactive();
}

IntroBodyEditor::~IntroBodyEditor() {
  // The host forgets the binding after the frame; a host that went first needs nothing.
  QPointer<NodeEditorOverlayHostState> host = boundHost_;
  const QString id = inputs_.editorScopeId;
  if (host)
    frame::addPostFrameCallback([host, id] {
      if (host && !host->isDisposed()) host->unregisterToolbarBinding(kScope, id);
    });
}

richtext::editor::EmbedBuilders IntroBodyEditor::builders(bool withChildReferences) {
  const std::vector<richtext::MediaRecord> records = node_sessions::mediaRecordsOf(*inputs_.mediaIndexes);
  QPointer<IntroBodyEditor> self(this);
  richtext::editor::EmbedBuilders leading;
  for (const media::PendingMediaUpload& upload : pending_)
    leading.push_back(richtext::builders::pendingUploadEmbedBuilder(upload, [self](const QString& embedUuid) {
      if (self) self->removePendingMedia(embedUuid);
    }));
  leading.insert(leading.end(), inputs_.leadingBuilders.begin(), inputs_.leadingBuilders.end());
  const auto media = richtext::builders::mediaEmbedBuilders(
      inputs_.spectrumId, records,
      [self](const QString& key) {
        if (self) self->removeMediaKey(key);
      },
      [self](const QString& address) {
        if (self) self->removeMediaAddress(address);
      });
  richtext::builders::EditableEmbedTaps taps;
  taps.formula = editFormulaOnTap();
  taps.todo = todo::editTodoOnTap();
  auto out = richtext::builders::editableProblemEmbedBuilders(leading, media, records, taps);
  if (withChildReferences)
    out.push_back(
        nodeReferenceBuilder({&container_, inputs_.context, inputs_.draftScope, inputs_.openReferencedNode}));
  return richtext::builders::withPendingMediaSources(std::move(out), pending_,
                                                     [self](const QString& embedUuid) {
                                                       if (self) self->removePendingMedia(embedUuid);
                                                     });
}

void IntroBodyEditor::rebuildBuilders() {
  if (editor_) editor_->setBuilders(builders());
}

void IntroBodyEditor::onPendingMedia() {
  if (container_.isDisposed()) return;
  std::vector<media::PendingMediaUpload> mine;
  if (const auto* entries = container_.peek(media::pendingMediaProvider)) {
    for (const auto& [key, upload] : *entries) {
      if (upload.node != inputs_.nodeId || !upload.isLectureBody()) continue;
      if (inputs_.spectrumId && upload.spectrumId != *inputs_.spectrumId) continue;
      mine.push_back(upload);
    }
  }
  const auto signature = [](const std::vector<media::PendingMediaUpload>& uploads) {
    std::vector<std::pair<QString, QString>> out;
    for (const auto& upload : uploads) out.emplace_back(upload.embedUuid, media::memberName(upload.status));
    return out;
  };
  const bool same = editor_ && pendingSignatureOf(signature(mine)) == pendingSignatureOf(signature(pending_));
  pending_ = std::move(mine);
  if (same) return;
  rebuildBuilders();
  syncMedia();
}

void IntroBodyEditor::syncMedia() {
  if (container_.isDisposed()) return;
  BodyMediaView view;
  view.nodeId = inputs_.nodeId;
  view.spectrumId = inputs_.spectrumId;
  view.active = inputs_.active;
  if (inputs_.context) {
    const auto* value = container_.peek(node_sessions::editContentProvider(inputs_.context));
    if (const node_sessions::NodeContentState* content = value ? value->valueOrNull() : nullptr) {
      view.storedIndexes = content->node.introBodyCosIndexes.value_or(std::vector<CosIndex>{});
      view.storedBody = content->node.introBody.value_or(QString());
    }
  }
  for (const auto& upload : pending_)
    view.pendingUploads.emplace_back(upload.embedUuid, media::memberName(upload.status));
  mediaRefresh_->update(view);
}

bool IntroBodyEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    QPointer<IntroBodyEditor> self(this);
    frame::scheduleMicrotask([self] {
      if (self) self->updateToolbar();
    });
  }
  return QWidget::eventFilter(watched, event);
}

void IntroBodyEditor::updateToolbar() {
  const bool show = inputs_.active && (editor_->hasFocus() || handoff_->pendingScope() == kScope ||
                                       childDialogOpen_ || handoff_->isEngaged(kScope));
  if (show == (toolbar_ != nullptr)) return;
  if (!show) {
    toolbar_->hide();
    toolbar_->deleteLater();
    toolbar_ = nullptr;
    toolbarArea_->layout()->setContentsMargins(0, 0, 0, 0);
    return;
  }
  toolbar::NodeRichToolbarSettings settings;
  settings.controller = inputs_.controller.get();
  settings.sizeChoices = toolbar::nodeEditorSizeChoices();
  settings.fontChoices = toolbar::nodeEditorFontChoices();
  settings.variant = toolbar::NodeRichToolbarVariant::section;
  settings.focusScope = kScope;
  settings.onPickImage = inputs_.onInsertImage;
  settings.onPickVideo = inputs_.onInsertVideo;
  settings.onImportDocx = inputs_.onImportDocx;
  settings.onIntroduceChildNodes = inputs_.onIntroduceChildNodes;
  settings.editorKey = editorKey_;
  QPointer<IntroBodyEditor> self(this);
  settings.onBeforeAction = [self] {
    if (self) self->handoff_->activate(kScope);
  };
  settings.onSymbolPickerOpenChanged = [self](bool open) {
    if (self) self->handoff_->setToolbarEngaged(kScope, open);
  };
  toolbar_ = new toolbar::NodeRichToolbar(std::move(settings));
  toolbar_->setObjectName(QString::fromLatin1(style::kBodyToolbarName));
  toolbarArea_->layout()->addWidget(toolbar_);
  toolbarArea_->layout()->setContentsMargins(0, 0, 0, style::kBodyToolbarGap);
}

void IntroBodyEditor::registerBinding() {
  NodeEditorOverlayHostState* host = overlayHostOf(container_);
  if (boundHost_ && boundHost_ != host && !boundHost_->isDisposed())
    boundHost_->unregisterToolbarBinding(kScope, inputs_.editorScopeId);
  boundHost_ = host;
  if (!host) return;
  host->registerToolbarBinding(fieldToolbarBinding(inputs_.controller.get(), editorKey_,
                                                   {inputs_.onInsertImage, inputs_.onInsertVideo,
                                                    inputs_.onImportDocx, inputs_.onIntroduceChildNodes}),
                               kScope, inputs_.editorScopeId);
}

void IntroBodyEditor::setActive(bool active) {
  if (inputs_.active == active) return;
  inputs_.active = active;
  handoff_->setViewActive(active);
  syncMedia();
  updateToolbar();
  leaveWhenInactive();
  takeTodoLocateRequest();
  reactToLocate();
}

void IntroBodyEditor::setChildDialogOpen(bool open) {
  if (childDialogOpen_ == open) return;
  childDialogOpen_ = open;
  updateToolbar();
}

void IntroBodyEditor::leaveWhenInactive() {
  if (inputs_.active) return;
  QPointer<IntroBodyEditor> self(this);
  frame::addPostFrameCallback([self] {
    if (self && !self->inputs_.active && self->editor_->hasFocus()) self->editor_->clearFocus();
  });
}

void IntroBodyEditor::takeTodoLocateRequest() {
  if (!inputs_.active || !inputs_.controller || container_.isDisposed()) return;
  const auto* request = container_.peek(todo::todoLocateRequestProvider);
  if (!request || !*request || (*request)->nodeId != inputs_.nodeId) return;
  const auto offset = todo::todoOffsetIn(inputs_.controller->document(), (*request)->todoId);
  // A request this body does not hold stays for the editor that does.
  if (!offset) return;
  QPointer<IntroBodyEditor> self(this);
  frame::addPostFrameCallback([self, offset, wanted = **request] {
    if (!self) return;
    if (self->container_.isDisposed()) return;
    const auto* pending = self->container_.peek(todo::todoLocateRequestProvider);
    if (!pending || *pending != wanted) return;
    self->inputs_.controller->updateSelection(TextSelection::collapsed(*offset));
    self->editor_->setFocus(Qt::OtherFocusReason);
    self->container_.notifier(todo::todoLocateRequestProvider).clear();
  });
}

QString IntroBodyEditor::locatedText() const {
  return QString::fromUtf8(isGuide(inputs_.kind) ? style::kGuideBodyLocated : style::kLectureBodyLocated);
}

void IntroBodyEditor::setLocateEvent(const std::optional<IssueLocateEvent>& event) {
  locateEvent_ = event;
  reactToLocate();
}

void IntroBodyEditor::reactToLocate() {
  if (!inputs_.active || !locateEvent_ || lastSerial_ == locateEvent_->serial) return;
  const IssueLocateEvent event = *locateEvent_;
  QPointer<IntroBodyEditor> self(this);
  const auto handled = [self, serial = event.serial] {
    if (self && self->inputs_.onLocateHandled) self->inputs_.onLocateHandled(serial);
  };
  if (!isLocatableInNodeEditor(event)) {
    lastSerial_ = event.serial;
    frame::addPostFrameCallback(handled);
    return;
  }
  if (event.flowFocus && event.flowFocus->isMeaningful()) {
    if (!inputs_.openSolutionFlow) return;
    lastSerial_ = event.serial;
    frame::addPostFrameCallback([self, event, handled] {
      if (!self) return;
      shell::startGuarded(QStringLiteral("IntroBodyEditor.locateInFlow"), self,
                          [self, event, handled]() -> QCoro::Task<void> {
                            if (!self) co_return;
                            co_await self->openSolutionFlowEditor(event.flowFocus,
                                                                  locatorForFieldPath(event));
                            if (self) handled();
                          });
    });
    return;
  }
  const auto locator = locatorForFieldPath(event);
  if (!locator || values::canonicalLocateField(*locator) != QStringLiteral("node.intro")) return;
  lastSerial_ = event.serial;
  frame::addPostFrameCallback([self, found = *locator, handled] {
    if (!self || !self->inputs_.controller || self->container_.isDisposed()) return;
    if (!revealLocateMatch(*self->inputs_.controller, found, self->editor_)) {
      spectrum::showMindmapToast(self->container_, self->editor_, self->locatedText(),
                                 QString::fromUtf8(style::kLocatedMissing));
    }
    handled();
  });
}

QCoro::Task<void> IntroBodyEditor::openSolutionFlowEditor(std::optional<SolutionFlowLocateFocus> target,
                                                          std::optional<ModerationHitLocator> locator) {
  if (!inputs_.openSolutionFlow) co_return;
  QPointer<IntroBodyEditor> self(this);
  // The builders of the body's last build serve once the editor is gone.
  auto cached = std::make_shared<richtext::editor::EmbedBuilders>(builders(false));
  auto builders = [self, cached]() -> richtext::editor::EmbedBuilders {
    if (self) *cached = self->builders(false);
    return *cached;
  };
  // A copy in this frame: the opener's captures must outlive the editor.
  const auto open = inputs_.openSolutionFlow;
  co_await open(std::move(target), std::move(locator), std::move(builders));
}

void IntroBodyEditor::openTodoDialog() {
  openTodoDialogAt(this, inputs_.controller.get(), QStringLiteral("IntroBodyEditor.insertTodo"));
}

void IntroBodyEditor::removeMediaKey(const QString& key) {
  removeIndexEntriesWithKey(*inputs_.mediaIndexes, key);
}

void IntroBodyEditor::removeMediaAddress(const QString& address) {
  removeIndexEntriesOfAddress(*inputs_.mediaIndexes, address);
}

void IntroBodyEditor::removePendingMedia(const QString& embedUuid) {
  std::optional<CosIndex> entry;
  for (const CosIndex& index : *inputs_.mediaIndexes)
    if (index.stringUuidKey == embedUuid) entry = index;
  if (!container_.isDisposed()) {
    auto& store = container_.notifier(media::pendingMediaProvider);
    if (const auto upload = store.entry(embedUuid)) removedPending_.insert(embedUuid, {*upload, entry});
    store.remove(embedUuid);
  }
  removeIndexEntriesWithKey(*inputs_.mediaIndexes, embedUuid);
}

void IntroBodyEditor::restoreRemovedMedia(const richtext::Delta& change) {
  if (removedPending_.isEmpty() || container_.isDisposed()) return;
  for (const richtext::DeltaOp& op : change.ops()) {
    if (!op.isEmbedInsert()) continue;
    const richtext::editor::EmbedNode node = richtext::editor::EmbedNode::of(op.embed());
    QString key = node.type;
    if (node.data.is_string())
      if (const auto stored = storedObjectKey(toQString(node.data.get<std::string>()))) key = *stored;
    const auto removed = removedPending_.find(key);
    if (removed == removedPending_.end()) continue;
    if (removed->second && !std::any_of(inputs_.mediaIndexes->begin(), inputs_.mediaIndexes->end(),
                                        [&key](const CosIndex& index) { return index.stringUuidKey == key; }))
      inputs_.mediaIndexes->push_back(*removed->second);
    const media::PendingMediaUpload upload = removed->first;
    removedPending_.erase(removed);
    container_.notifier(media::pendingMediaProvider).registerUpload(upload);
  }
}

}  // namespace vorlen::node_fields
