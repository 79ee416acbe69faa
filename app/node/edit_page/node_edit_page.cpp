#include "node/edit_page/node_edit_page.h"

#include <QApplication>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/helpers/app_log.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/state/state_scope.h"
#include "frame/views/back_header.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "node/edit_page/edit_page_style.h"
#include "node/edit_page/node_help_bubble.h"
#include "node/edit_page/pending_media_guard.h"
#include "node/fields/node_editor_overlay_host.h"
#include "node/sessions/history_bridge.h"
#include "node/sessions/node_save_payload.h"
#include "social/user_guide_controller.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/mindmap_toasts.h"

namespace vorlen::node_edit {

NodeEditPageTexts nodeEditPageTexts(std::optional<ServerNodeKind> kind, bool childOfParent) {
  if (kind == ServerNodeKind::section)
    return {QStringLiteral("编辑精讲"), QStringLiteral("返回将丢失精讲节点的修改，是否确定？")};
  if (kind == ServerNodeKind::directory)
    return {QStringLiteral("编辑导学节点"), QStringLiteral("返回将丢失导学节点的修改，是否确定？")};
  if (childOfParent)
    return {QStringLiteral("编辑子节点"), QStringLiteral("返回将丢失子节点的修改，是否确定？")};
  return {QStringLiteral("编辑题型"), QStringLiteral("返回将丢失题型节点的修改，是否确定？")};
}

NodeEditPage::NodeEditPage(state::StateContainer& container, NodeEditPageInputs inputs, QWidget* parent)
    : QWidget(parent), container_(&container), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("NodeEditPage"));
  setFocusPolicy(Qt::StrongFocus);
  const std::optional<ServerNodeKind> kind =
      inputs_.context.node ? std::optional(inputs_.context.node->kind) : std::nullopt;
  texts_ = nodeEditPageTexts(kind, inputs_.parentRequest && inputs_.parentRequest->parent);
  pin_ = new node_sessions::NodeEditSessionStackPin(
      container, node_sessions::NodeEditSessionStackPinAnchor::nodeEditPageScaffold, true, this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The opener's state scope for everything below.
  auto* scope = new state::StateScope(&container, this);
  outer->addWidget(scope);
  auto* layout = new QVBoxLayout(scope);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header());

  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("node-edit-scroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  NodeEditorBodyInputs bodyInputs;
  bodyInputs.context = node_sessions::makeNodeEditorOwner(inputs_.context);
  bodyInputs.onSave = inputs_.onSave;
  bodyInputs.parentRequest = inputs_.parentRequest;
  bodyInputs.closeAfterConfirm = inputs_.closeAfterConfirm;
  bodyInputs.locateEvent = inputs_.locateEvent;
  QPointer<NodeEditPage> self(this);
  bodyInputs.close = [self] {
    if (self) self->closeNodeEditPage();
  };
  // The floating toolbar of the field the author works in; the fields see it through its scope.
  overlayHost_ = new node_fields::NodeEditorOverlayHost(container, true, nullptr, inputs_.fieldOverrides);
  bodyInputs.fieldContainer = &overlayHost_->container();
  body_ = new NodeEditorBody(container, std::move(bodyInputs));
  scroll_->setWidget(body_);
  overlayHost_->setContent(scroll_);
  layout->addWidget(overlayHost_, 1);
  // The floating toolbar follows the served field as the page scrolls past its top.
  QPointer<NodeEditorBody> body(body_);
  reporter_ = new node_fields::ToolbarGeometryReporter(
      overlayHost_->container(), body_->editorScopeId(), false,
      [body]() -> QWidget* { return body ? body->toolbarField() : nullptr; }, this);
  reporter_->setScrollArea(scroll_);
  const auto repositionAfterFrame = [self] {
    frame::addPostFrameCallback([self] {
      if (self && self->reporter_) self->reporter_->reposition();
    });
  };
  connect(body_, &NodeEditorBody::fieldsBuilt, this, repositionAfterFrame);
  // A field taking the caret may be another one than the toolbar served.
  connect(qApp, &QApplication::focusChanged, this, [self, repositionAfterFrame](QWidget*, QWidget* now) {
    if (self && now && self->body_ && self->body_->isAncestorOf(now)) repositionAfterFrame();
  });

  // Rebuilds the confirm state when the node becomes pending or stops being so.
  container.watch(spectrum::editMindmapProvider, this);
}

NodeEditPage::~NodeEditPage() {
  // Fields that lose the focus while the children go must not reach the page that is half gone.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  closed_.complete();
}

QWidget* NodeEditPage::header() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("node-edit-header"));
  bar->setFixedHeight(style::kHeaderHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(style::kHeaderPadding, 0, style::kHeaderPadding, 0);
  QPointer<NodeEditPage> self(this);
  row->addWidget(new views::HeaderBackButton([self]() -> QCoro::Task<> {
    if (self) co_await self->handleBack();
  }));
  auto* title = new views::ThemedLabel(texts_.title, views::TextRole::foreground, views::TextSize::title18);
  title->setObjectName(QStringLiteral("node-edit-title"));
  title->setWeight(600);
  row->addWidget(title);
  const std::optional<ServerNodeKind> kind =
      inputs_.context.node ? std::optional(inputs_.context.node->kind) : std::nullopt;
  if ((help_ = makeNodeHelpBubble(*container_, kind))) {
    row->addSpacing(style::kTitleHelpGap);
    row->addWidget(help_);
  }
  row->addStretch();
  return bar;
}

std::optional<Uuid> NodeEditPage::nodeId() const {
  if (inputs_.context.node) return inputs_.context.node->id;
  return std::nullopt;
}

bool NodeEditPage::nodeIsPending() const {
  const std::optional<Uuid> id = nodeId();
  return id && container_ && !container_->isDisposed() && node_sessions::isPendingNode(*container_, *id);
}

void NodeEditPage::popRefused() {
  shell::startGuarded(QStringLiteral("NodeEditPage.back"), this,
                      [self = QPointer<NodeEditPage>(this)]() -> QCoro::Task<void> {
                        if (self) co_await self->handleBack();
                      });
}

void NodeEditPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  views::guardWindowClose(this);
}

void NodeEditPage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    popRefused();
    return;
  }
  QWidget::keyPressEvent(event);
}

void NodeEditPage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::BackButton) {
    popRefused();
    return;
  }
  QWidget::mousePressEvent(event);
}

void NodeEditPage::closeNodeEditPage() {
  views::PageNavigator* navigator = views::PageNavigator::of(this);
  if (!navigator || navigator->depth() < 2 || navigator->currentWidget() != this) return;
  leaving_ = true;
  if (!navigator->maybePop()) leaving_ = false;
}

QCoro::Task<bool> NodeEditPage::pendingMediaAllowsLeaving() {
  QPointer<NodeEditPage> self(this);
  if (!container_ || container_->isDisposed()) co_return false;
  const qint64 spectrumId = editorSpectrumId(*container_, inputs_.context);
  const LeaveWithMediaResult result =
      co_await confirmLeaveWithPendingMedia(QPointer<QWidget>(this), container_, spectrumId);
  co_return result.canLeave&& self;
}

bool NodeEditPage::isDirty() const {
  const std::optional<Uuid> id = nodeId();
  if (!id || !container_ || container_->isDisposed()) return false;
  const node_sessions::NodeEditorSessionDirtyState state =
      container_->notifier(node_sessions::nodeEditorSessionDirtyProvider(*id))
          .stateOf(body_->editorScopeId());
  return state.baselinePresent && state.dirty;
}

QCoro::Task<bool> NodeEditPage::commitPendingDraft() {
  QPointer<NodeEditPage> self(this);
  QPointer<state::StateContainer> container = container_;
  const std::optional<Uuid> id = nodeId();
  container->notifier(node_sessions::pendingDraftToHistoryBridgeProvider).cancel(*id);
  std::exception_ptr failure;
  try {
    const std::shared_ptr<node_sessions::SessionCommitter> committer =
        container->read(node_sessions::sessionCommitterProvider);
    co_await committer->commitSessionForNode(*id);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The draft is not in the working copy: the page stays, and says so.
    if (self && container && !container->isDisposed())
      spectrum::showMindmapToast(*container, QPointer<QWidget>(self.data()), QStringLiteral("保存失败"),
                                 scrubbedErrorText(errorText(failure)));
    co_return false;
  }
  co_return bool(self);
}

QCoro::Task<bool> NodeEditPage::leaveAllowed(bool withMediaGuard) {
  QPointer<NodeEditPage> self(this);
  if (nodeIsPending()) {
    const bool committed = co_await commitPendingDraft();
    if (!committed || !self) co_return false;
  } else if (isDirty()) {
    const bool confirmed = co_await views::showConfirmDialog(this, texts_.leaveWarning);
    if (!confirmed || !self) co_return false;
  }
  if (!withMediaGuard) co_return true;
  const bool mayLeave = co_await self->pendingMediaAllowsLeaving();
  co_return mayLeave&& self;
}

QCoro::Task<void> NodeEditPage::handleBack() {
  // One back at a time: a second press while a dialog of the first is open does nothing.
  if (backRunning_) co_return;
  backRunning_ = true;
  QPointer<NodeEditPage> self(this);
  std::exception_ptr failure;
  try {
    co_await runBack();
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) self->backRunning_ = false;
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> NodeEditPage::runBack() {
  QPointer<NodeEditPage> self(this);
  const bool mayLeave = co_await leaveAllowed(true);
  if (mayLeave && self) self->closeNodeEditPage();
}

bool NodeEditPage::closeLosesWork() const {
  return !leaving_ && (nodeIsPending() || isDirty());
}

QCoro::Task<bool> NodeEditPage::confirmWindowClose() {
  // A back that is asking already: its answer comes first.
  if (backRunning_ || leaving_) co_return !backRunning_;
  backRunning_ = true;
  QPointer<NodeEditPage> self(this);
  std::exception_ptr failure;
  bool allowed = false;
  try {
    // The editor's scope under the page asks about running uploads once for the whole window.
    allowed = co_await leaveAllowed(false);
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) self->backRunning_ = false;
  if (failure) std::rethrow_exception(failure);
  if (!allowed || !self) co_return allowed;
  // Gone as after the back: the scopes under it count their drafts once its session went with it.
  frame::Completion closed = self->closed_;
  self->closeNodeEditPage();
  if (self && self->leaving_) co_await closed;
  co_return true;
}

}  // namespace vorlen::node_edit
