/*
 * Runs the quick-action drawer: a handle on the canvas opens a modal sheet from the left and
 * returns once that sheet closes. A press takes one snapshot of the capabilities and the editor
 * state, derives the gates from it and hands all three to the sheet builder, so entries are not
 * gated again while the sheet is up. Preview, to-do, presentation and publishing close the sheet
 * and carry on from the page or the router. Since a wait can outlast a widget or the container,
 * the coroutines hold them as QPointers and test them again before further use.
 */
#include "spectrum/workspace/mindmap_drawer.h"
#include "spectrum/workspace/workspace_commands.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "client/api_client.h"
#include "client/client_errors.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_button.h"
#include "frame/views/icons.h"
#include "frame/views/kit_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "library/spectrum_list.h"
#include "social/help_topics.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/editor_status.h"
#include "spectrum/document/save_service.h"
#include "spectrum/workspace/canvas_style.h"
#include "spectrum/workspace/sheet_tile.h"
#include "spectrum/workspace/workspace_neighbours.h"

namespace vorlen::workspace {

using spectrum::EditMindmapState;

namespace {

const QString kTutorialText = QStringLiteral(
    "题谱用节点搭建知识树，读者可沿树形结构逐级理解内容。\n如需快速了解从创建题谱、组织节点到读者端学习的完整"
    "流程，"
    "可通过下方链接观看约 7–8 分钟的完整教学片。");

// Returned by value, so the drawer works on a snapshot; an empty result is a valid input for
// drawerGatesOf, which then refuses preview and presentation.
std::optional<EditMindmapState> currentState(state::StateContainer& container) {
  return container.notifier(spectrum::editMindmapProvider).current();
}

// The width passed on is the sheet's width less the padding on both sides, so a tile spans exactly
// the column inside the sheet's margins at its minimum width.
QWidget* entryTile(views::AppIcon icon, const QString& title, const QString& name, bool enabled,
                   const std::optional<QString>& subtitle, std::function<void()> press, QWidget* parent) {
  return sheetTile(icon, title, name, enabled, subtitle, std::move(press),
                   canvas_style::kDrawerSheetWidth - 2 * canvas_style::kDrawerPadding, parent);
}

// Lets a button handler start a task without awaiting it. The task and the label are taken by
// value so that this coroutine's frame owns them until the end; an exception would otherwise stay
// in a task nobody looks at, so it is shown as a toast here.
QCoro::Task<void> guardedTask(QCoro::Task<void> task, QString label) {
  try {
    co_await std::move(task);
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt, label, errors::ErrorDisplayMode::toast);
  }
}

// The subscription is checked while the sheet is still open, because the activation step needs a
// live widget as its context. If the sheet goes away during that wait, or the check says no,
// nothing is navigated.
QCoro::Task<void> startPresentation(QPointer<QWidget> sheet, QPointer<state::StateContainer> container,
                                    std::optional<qint64> spectrumId) {
  if (!spectrumId || !container) co_return;
  const bool allowed = co_await ensureAuthorSubscription(sheet, *container);
  if (!allowed || !sheet) co_return;
  // Looked up before the close: the lookup goes through the sheet, which may no longer be usable
  // afterwards.
  router::Router* router = router::Router::of(sheet);
  views::closeScopedDialog(sheet, 0);
  if (router) router->go(spectrum::presentationPath(*spectrumId));
}

// Drafts of the session are committed before the list is shown, so the order of the two awaits
// matters. A failed commit throws past the list and reaches guardedTask. Both steps use the page,
// as the sheet is already closed by then.
QCoro::Task<void> openTodoList(QPointer<QWidget> sheet, QPointer<QWidget> page,
                               QPointer<state::StateContainer> container) {
  if (!container || !sheet) co_return;
  views::closeScopedDialog(sheet, 0);
  co_await container->read(spectrum::mindmapSaveServiceProvider)->commitAllSessionDrafts(page);
  // The commit may take long enough for the page or the container to be destroyed, so both are
  // tested again before the list opens.
  if (!container || !page) co_return;
  co_await container->read(workspaceNeighboursProvider)->showTodoList(page);
}

}  // namespace

// Turns the snapshot into what each entry may do. Preview needs at least one node but no id, while
// presentation needs an id but no nodes: a spectrum with an id and 0 nodes can be presented and
// not previewed. While isSyncing is set, both are refused.
MindmapDrawerGates drawerGatesOf(state::StateContainer& container,
                                 const spectrum::MindmapEditorCapabilities& caps,
                                 const std::optional<EditMindmapState>& state) {
  MindmapDrawerGates gates;
  gates.pathPreviewAllowed = state && !state->document->nodes.empty() && !state->isSyncing;
  gates.presentationAllowed = caps.canPresent && state && state->spectrumId() && !state->isSyncing;
  // An errata skips the publish check and gets no reason, which makes publishingAllowed true
  // below. Whether a publish entry appears at all is decided separately, by caps.canPublish in the
  // sheet.
  gates.publishBlockReason = caps.isErrata ? std::nullopt
                                           : spectrum::publishBlockReasonOrUninitialized(
                                                 container, state, rollbackModeOn(container));
  gates.publishingAllowed = !gates.publishBlockReason;
  return gates;
}

// Asks the server first and offers activation only when the subscription is not in effect. The
// answer "not subscribed" can arrive in two ways, as a false status or as a server error with the
// matching code, and both lead to the same activation step.
QCoro::Task<bool> ensureAuthorSubscription(QPointer<QWidget> context, state::StateContainer& containerRef) {
  QPointer<state::StateContainer> container(&containerRef);
  // Read before the first suspension and held by shared pointer, so the activation below does not
  // have to go back through containerRef, which may be dangling by then.
  std::shared_ptr<const WorkspaceNeighbours> neighbours = containerRef.read(workspaceNeighboursProvider);
  ApiClient& client = containerRef.read(app_state::serverAccessProvider).requireClient();
  std::optional<QString> requiredMessage;
  bool effective = false;
  try {
    const AuthorSubscriptionStatusResult status =
        co_await client.endpoints().spectrumAccess.getAuthorSubscriptionStatus();
    effective = status.hasEffectiveSubscription;
  } catch (const WireException& error) {
    const ServerException* server = error.as<ServerException>();
    // Just this one error code counts as a missing subscription. Other wire errors, such as a lost
    // connection, are rethrown so that they are not mistaken for a need to subscribe.
    if (!server || server->grantAccessErrorCode != GrantAccessErrorCode::authorSubscriptionRequired) throw;
    // Kept for later because C++ allows no co_await inside a catch block; the activation has to
    // wait until the handler is left.
    requiredMessage = server->message;
  }
  if (effective) co_return true;
  const bool activated =
      co_await neighbours->activateAuthorSubscription(context, requiredMessage.value_or(QString()));
  // After an activation, success also requires that the context and the container outlived the
  // wait. The early return above makes no such test, so callers still check their own widgets.
  co_return activated&& context&& container;
}

MindmapDrawerHost::MindmapDrawerHost(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("mindmapDrawerHost"));
  setFixedSize(canvas_style::kDrawerHandleWidth, canvas_style::kDrawerHandleHeight);
  auto* handle = new views::IconButton(views::AppIcon::chevronRight, canvas_style::kDrawerHandleIcon,
                                       views::IconRole::mutedForeground, this);
  handle->setObjectName(QStringLiteral("mindmap-drawer-visible"));
  handle->setToolTip(QStringLiteral("展开侧边操作面板"));
  handle->setFixedSize(canvas_style::kDrawerHandleWidth, canvas_style::kDrawerHandleHeight);
  handle->setAutoRaise(false);
  handle_ = handle;
  // Has the handle's size and starts hidden, matching open_ == false; showOpen swaps the two while
  // the host keeps its fixed size.
  placeholder_ = new QWidget(this);
  placeholder_->setObjectName(QStringLiteral("mindmap-drawer-hidden"));
  placeholder_->setFixedSize(size());
  placeholder_->hide();
  connect(handle, &QToolButton::clicked, this,
          [this] { guardedTask(openDrawer(), QStringLiteral("MindmapDrawerHost.open")); });
}

// Opening swaps the widgets at once; closing also animates the handle. Running it with false needs
// no earlier true, but it replays the animation each time.
void MindmapDrawerHost::showOpen(bool open) {
  open_ = open;
  placeholder_->setVisible(open);
  handle_->setVisible(!open);
  if (open) return;
  // The handle slides back in and fades in.
  auto* fade = new QGraphicsOpacityEffect(handle_);
  handle_->setGraphicsEffect(fade);
  auto* opacity = new QPropertyAnimation(fade, "opacity", handle_);
  opacity->setDuration(canvas_style::kDrawerAnimationMs);
  opacity->setStartValue(0.0);
  opacity->setEndValue(1.0);
  // An ease-out curve, quick at first and slow at the end, shared by fade and slide so that they
  // move in step. The last point must be (1, 1) for the easing to end at its full value.
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
  opacity->setEasingCurve(curve);
  auto* slide = new QPropertyAnimation(handle_, "pos", handle_);
  slide->setDuration(canvas_style::kDrawerAnimationMs);
  // Starts 15% of the width to the left: a handle 40 wide goes from x = -6 to 0.
  slide->setStartValue(QPoint(int(-0.15 * handle_->width()), 0));
  slide->setEndValue(QPoint(0, 0));
  slide->setEasingCurve(curve);
  // Removing the effect deletes it, so the handle is painted directly again once the fade is over.
  connect(opacity, &QPropertyAnimation::finished, handle_, [this] { handle_->setGraphicsEffect(nullptr); });
  opacity->start(QAbstractAnimation::DeleteWhenStopped);
  slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// The open flag is set before the first wait, so a second press while the sheet is up returns at
// once. The handle is restored on both the normal and the failing path.
QCoro::Task<void> MindmapDrawerHost::openDrawer() {
  if (open_ || !container_) co_return;
  QPointer<MindmapDrawerHost> self(this);
  showOpen(true);
  state::StateContainer& container = *container_;
  const spectrum::MindmapEditorCapabilities caps = spectrum::readMindmapEditorCapabilities(container);
  const std::optional<EditMindmapState> state = currentState(container);
  try {
    co_await showMindmapDrawerSheet(this, container, caps, state, drawerGatesOf(container, caps, state));
  } catch (...) {
    // The host can be destroyed while the sheet is awaited, hence the test of self before touching
    // members. The rethrow lets the caller report the error.
    if (self) self->showOpen(false);
    throw;
  }
  if (self) self->showOpen(false);
}

QCoro::Task<void> showMindmapDrawerSheet(QPointer<QWidget> context, state::StateContainer& containerRef,
                                         spectrum::MindmapEditorCapabilities caps,
                                         std::optional<EditMindmapState> state, MindmapDrawerGates gates) {
  QPointer<state::StateContainer> container(&containerRef);
  // Dialogs that follow the sheet open over the page it came from.
  QPointer<QWidget> page = context;
  // Captures copies and QPointers, not containerRef, because the entries' callbacks are stored in
  // widgets and run long after the builder has returned.
  auto builder = [container, caps, state, gates, page]() -> QWidget* {
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("MindmapDrawerSheet"));
    sheet->setMinimumWidth(canvas_style::kDrawerSheetWidth);
    QPointer<QWidget> self(sheet);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(canvas_style::kDrawerPadding, canvas_style::kDrawerPadding,
                               canvas_style::kDrawerPadding, canvas_style::kDrawerPadding);
    column->setSpacing(canvas_style::kDrawerEntrySpacing);
    auto* close = new views::IconButton(views::AppIcon::close, 18, views::IconRole::mutedForeground, sheet);
    close->setObjectName(QStringLiteral("drawerClose"));
    QObject::connect(close, &QToolButton::clicked, sheet, [self] { views::closeScopedDialog(self, 0); });
    column->addWidget(close, 0, Qt::AlignRight);
    auto* title = new views::ThemedLabel(QStringLiteral("快捷操作"), views::TextRole::foreground,
                                         views::TextSize::large16, sheet);
    title->setWeight(600);
    column->addWidget(title);
    const std::optional<qint64> spectrumId = state ? state->spectrumId() : std::nullopt;
    column->addWidget(entryTile(
        views::AppIcon::search, QStringLiteral("理解路径预览"), QStringLiteral("drawer.pathPreview"),
        gates.pathPreviewAllowed, std::nullopt,
        [self, container, page] {
          if (!self || !container) return;
          auto neighbours = container->read(workspaceNeighboursProvider);
          views::closeScopedDialog(self, 0);
          guardedTask(neighbours->showPathPreview(page), QStringLiteral("MindmapDrawerSheet.preview"));
        },
        sheet));
    column->addWidget(entryTile(
        views::AppIcon::check, QStringLiteral("待办事项"), QStringLiteral("drawer.todo"), true, std::nullopt,
        [self, container, page] {
          guardedTask(openTodoList(self, page, container), QStringLiteral("MindmapDrawerSheet.todo"));
        },
        sheet));
    // A missing capability leaves the entry out altogether, whereas a closed gate shows it
    // disabled.
    if (caps.canPresent) {
      column->addWidget(entryTile(
          views::AppIcon::monitor, QStringLiteral("开始演示"), QStringLiteral("drawer.present"),
          gates.presentationAllowed, std::nullopt,
          [self, container, spectrumId] {
            guardedTask(startPresentation(self, container, spectrumId),
                        QStringLiteral("MindmapDrawerSheet.present"));
          },
          sheet));
    }
    if (caps.canPublish) {
      // The block reason doubles as the subtitle, so a disabled entry tells the author why.
      column->addWidget(entryTile(
          views::AppIcon::openInNew, QStringLiteral("发布题谱"), QStringLiteral("drawer.publish"),
          gates.publishingAllowed, gates.publishBlockReason,
          [self, container, spectrumId, page] {
            if (!self || !container || !spectrumId) return;
            auto neighbours = container->read(workspaceNeighboursProvider);
            views::closeScopedDialog(self, 0);
            // The inner coroutine captures nothing and takes its data as parameters: parameters
            // are copied into the coroutine frame, while captures would vanish with the temporary
            // lambda at the end of this statement.
            guardedTask(
                [](auto neighbours, QPointer<QWidget> page, QPointer<state::StateContainer> c,
                   qint64 id) -> QCoro::Task<void> {
                  const bool published = co_await neighbours->publishSpectrum(page, id);
                  // The list is refreshed only after a successful publish, and only if the
                  // container survived the dialog.
                  if (published && c) c->invalidate(library::spectrumListProvider);
                }(neighbours, page, container, *spectrumId),
                QStringLiteral("MindmapDrawerSheet.publish"));
          },
          sheet));
    }
    column->addWidget(entryTile(
        views::AppIcon::lightbulb, QStringLiteral("使用思路"), QStringLiteral("drawer.tutorial"), true,
        std::nullopt,
        [self] {
          if (!self) return;
          // Unlike the entries above, this one leaves the sheet open and shows its dialog over it.
          shell::startGuarded(
              QStringLiteral("MindmapDrawerSheet.tutorial"), self, [self]() -> QCoro::Task<void> {
                if (self) {
                  co_await social::showHelpTopicDialog(self, kTutorialText, QStringLiteral("使用思路"),
                                                       QString::fromUtf8(social::kTutorialTopicKey));
                }
              });
        },
        sheet));
    if (caps.canPublish) {
      column->addSpacing(canvas_style::kDrawerGroupGap);
      auto* group = new views::ThemedLabel(QStringLiteral("班级学生查看"), views::TextRole::foreground,
                                           views::TextSize::large16, sheet);
      group->setWeight(600);
      column->addWidget(group);
      const QString seats = QStringLiteral("免费 2 人、小班 20 人、专业 120 人。体验券不加人数。学生 0 元。");
      auto* tileTitle = new views::ThemedLabel(QStringLiteral("班级学生查看"), views::TextRole::foreground,
                                               views::TextSize::body14, sheet);
      column->addWidget(tileTitle);
      auto* detail =
          new views::ThemedLabel(seats, views::TextRole::mutedForeground, views::TextSize::small12, sheet);
      detail->setObjectName(QStringLiteral("drawer.seats"));
      detail->setWordWrap(true);
      column->addWidget(detail);
    }
    column->addStretch();
    return sheet;
  };
  // The closes in this file pass 0 as the int result, which is dropped here; awaiting it is what
  // makes the function complete with the sheet.
  co_await views::showScopedModalSheet<int>(context, views::SheetSide::left, builder);
}

}  // namespace vorlen::workspace
