#include "spectrum/workspace/mindmap_route_scope.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/helpers/value_helpers.h"
#include "frame/router/app_routes.h"
#include "frame/router/route_error_page.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "media/pending_media.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/save_service.h"
#include "spectrum/workspace/exit_confirm.h"
#include "spectrum/workspace/guarded_editor_entry.h"
#include "spectrum/workspace/workspace_page.h"

namespace vorlen::workspace {

using spectrum::MindmapEditorMode;

namespace {

constexpr int kQuitSaveLimitMs = 3000;

}  // namespace

QWidget* editorWaitingView(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("mindmapEditorLoading"));
  auto* outer = new QVBoxLayout(box);
  outer->setContentsMargins(0, 0, 0, 0);
  // The empty map area of the page being loaded, keyed as the page's own, with the spinner in its middle.
  auto* area = new QWidget(box);
  area->setObjectName(QStringLiteral("mindmap-panel-loading-empty"));
  outer->addWidget(area);
  auto* layout = new QVBoxLayout(area);
  layout->addStretch();
  auto* bar = new QProgressBar(area);
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedSize(160, 4);
  layout->addWidget(bar, 0, Qt::AlignHCenter);
  layout->addStretch();
  return box;
}

namespace {

// While the first load runs, the waiting view stands for the page: keyed as the compact page and its
// empty canvas, or as the wide page's empty map panel, by the width.
void keyWaitingView(QWidget* waiting, bool inStep) {
  const bool compact =
      inStep && !isWideLayoutWidth(waiting->width() > 0 ? waiting->width() : waiting->window()->width());
  waiting->setObjectName(compact ? QStringLiteral("edit-mindmap-page-loading-shell")
                                 : QStringLiteral("mindmapEditorLoading"));
  auto* area = waiting->findChild<QWidget*>(QStringLiteral("mindmap-panel-loading-empty"));
  if (!area) area = waiting->findChild<QWidget*>(QStringLiteral("edit-mindmap-canvas-empty"));
  area->setObjectName(compact ? QStringLiteral("edit-mindmap-canvas-empty")
                              : QStringLiteral("mindmap-panel-loading-empty"));
}

}  // namespace

EditorRouteValues editorRouteValuesOf(const router::RouterState& state, MindmapEditorMode mode,
                                      std::optional<qint64> id) {
  EditorRouteValues values;
  values.mode = mode;
  const auto* extra = state.extraAs<spectrum::MindmapEditorRouteExtra>();
  if (extra) values.editorSessionId = spectrum::usableSessionId(extra->editorSessionId);
  if (mode == MindmapEditorMode::errata) {
    values.spectrumProductId = id;
    if (extra) values.publishedSpectrumVersion = extra->spectrumVersion;
  } else {
    values.spectrumId = id;
  }
  return values;
}

MindmapEditorRouteScope::MindmapEditorRouteScope(state::StateContainer& container, EditorRouteValues values,
                                                 QWidget* parent)
    : QStackedWidget(parent), container_(&container), values_(std::move(values)) {
  setObjectName(QStringLiteral("mindmapEditorRoute"));
  waiting_ = editorWaitingView(this);
  addWidget(waiting_);
  for (auto* sub : {container.watch(spectrum::routeMindmapEditorModeProvider, this),
                    container.watch(spectrum::routeSpectrumIdProvider, this),
                    container.watch(spectrum::routeSpectrumProductIdProvider, this),
                    container.watch(spectrum::routePublishedSpectrumVersionProvider, this),
                    container.watch(spectrum::routeEditorSessionIdProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { rebuild(); });
  }
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          &MindmapEditorRouteScope::onApplicationState);
  connect(qApp, &QCoreApplication::aboutToQuit, this, &MindmapEditorRouteScope::saveBeforeQuit);
  QTimer::singleShot(0, this, [this] { transfer(); });
  rebuild();
}

MindmapEditorRouteScope::~MindmapEditorRouteScope() = default;

bool MindmapEditorRouteScope::inStep() const {
  if (!container_) return false;
  state::StateContainer& c = *container_;
  return c.read(spectrum::routeMindmapEditorModeProvider) == values_.mode &&
         c.read(spectrum::routeSpectrumIdProvider) == values_.spectrumId &&
         c.read(spectrum::routeSpectrumProductIdProvider) == values_.spectrumProductId &&
         c.read(spectrum::routePublishedSpectrumVersionProvider) == values_.publishedSpectrumVersion &&
         c.read(spectrum::routeEditorSessionIdProvider) == values_.editorSessionId;
}

bool MindmapEditorRouteScope::closeLosesWork() const {
  if (!container_ || container_->isDisposed() || !page_) return false;
  return exitLosesChanges(*container_) ||
         media::countActivePendingMedia(container_->notifier(media::pendingMediaProvider).state()) > 0;
}

QCoro::Task<bool> MindmapEditorRouteScope::confirmWindowClose() {
  if (!container_ || !page_) co_return true;
  co_return co_await confirmLeavingMindmapEditor(QPointer<QWidget>(page_), *container_);
}

void MindmapEditorRouteScope::showEvent(QShowEvent* event) {
  QStackedWidget::showEvent(event);
  views::guardWindowClose(this);
  // Back on top after an editor route above it went: its values hold again.
  QTimer::singleShot(0, this, [this] { transfer(); });
}

void MindmapEditorRouteScope::resizeEvent(QResizeEvent* event) {
  QStackedWidget::resizeEvent(event);
  if (currentWidget() == waiting_) keyWaitingView(waiting_, inStep());
}

void MindmapEditorRouteScope::transfer() {
  if (!container_) return;
  router::Router* router = router::Router::of(this);
  if (router && router->currentPage() && router->currentPage() != this &&
      !router->currentPage()->isAncestorOf(this)) {
    return;
  }
  if (inStep()) return;
  try {
    state::StateContainer& c = *container_;
    // The session id first and the spectrum last: the session rebuilds on each change, and a build with
    // the new spectrum but the old session id would take the lock under the wrong id.
    c.notifier(spectrum::routeEditorSessionIdProvider).set(values_.editorSessionId);
    c.notifier(spectrum::routePublishedSpectrumVersionProvider).set(values_.publishedSpectrumVersion);
    c.notifier(spectrum::routeSpectrumProductIdProvider).set(values_.spectrumProductId);
    c.notifier(spectrum::routeMindmapEditorModeProvider).set(values_.mode);
    c.notifier(spectrum::routeSpectrumIdProvider).set(values_.spectrumId);
    // A new session starts without the old one's selection.
    spectrum::clearWorkspaceSelection(c);
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("MindmapEditorRouteScope.transfer"),
                           errors::ErrorDisplayMode::silent);
  }
}

void MindmapEditorRouteScope::watchSession() {
  if (watchingSession_ || !container_) return;
  watchingSession_ = true;
  // Watching the session and the document keeps them, and the lock, for as long as this view lives.
  // Not before the holders carry this route's values: a session built on the last route's values would
  // touch and give back a lock under an id that is no longer in use.
  for (auto* sub : {container_->watch(spectrum::editMindmapInitProvider, this),
                    container_->watch(spectrum::editMindmapProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { rebuild(); });
  }
}

void MindmapEditorRouteScope::rebuild() {
  if (!container_) return;
  if (!inStep()) {
    keyWaitingView(waiting_, false);
    setCurrentWidget(waiting_);
    return;
  }
  watchSession();
  const auto* value = container_->peek(spectrum::editMindmapProvider);
  const bool failed = value && value->hasError() && !value->valueOrNull() && !value->isLoading();
  // Once shown, the workspace tells a failed state itself.
  if (failed && !page_) {
    if (failure_) failure_->deleteLater();
    failure_ = new QWidget(this);
    failure_->setObjectName(QStringLiteral("mindmapEditorFailure"));
    auto* layout = new QVBoxLayout(failure_);
    layout->addStretch();
    layout->addWidget(new views::ErrorMessageView(value->error(), std::nullopt, failure_));
    auto* retry = new views::KitButton(QStringLiteral("重试"), views::ButtonVariant::outline, failure_);
    retry->setObjectName(QStringLiteral("retryLoad"));
    connect(retry, &QPushButton::clicked, this, [this] {
      if (container_) container_->invalidate(spectrum::editMindmapInitProvider);
    });
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch();
    addWidget(failure_);
    setCurrentWidget(failure_);
    return;
  }
  if (!value || (!value->valueOrNull() && !(failed && page_))) {
    keyWaitingView(waiting_, true);
    setCurrentWidget(waiting_);
    return;
  }
  if (!page_) {
    page_ = new WorkspacePage(*container_, this);
    addWidget(page_);
  }
  setCurrentWidget(page_);
}

void MindmapEditorRouteScope::onApplicationState(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive || !container_) return;
  try {
    container_->read(spectrum::mindmapSaveServiceProvider)->saveLocalSilentlyOnce();
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("MindmapEditorRouteScope.save"), errors::ErrorDisplayMode::silent);
  }
}

void MindmapEditorRouteScope::saveBeforeQuit() {
  if (!container_) return;
  auto service = container_->read(spectrum::mindmapSaveServiceProvider);
  service->saveLocalSilentlyOnce();
  // The event loop is ending: wait here, a bounded time, for the file to be in place.
  QDeadlineTimer deadline(kQuitSaveLimitMs);
  while (service->silentSaveRunning() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
}

QWidget* buildMindmapEditorPage(state::StateContainer& container, const router::RouterState& state) {
  const auto id = router::integerPathParameter(state, QStringLiteral("spectrumId"));
  if (!id) {
    return new router::RouteErrorPage(
        QStringLiteral("页面参数无效: spectrumId=") +
        state.pathParameter(QStringLiteral("spectrumId")).value_or(QStringLiteral("null")));
  }
  EditorRouteValues values = editorRouteValuesOf(state, MindmapEditorMode::editable, id);
  // Every way into the editor of an own spectrum passes the lock check first.
  if (!values.editorSessionId) return new GuardedEditorEntry(container, *id);
  return new MindmapEditorRouteScope(container, std::move(values));
}

QWidget* buildMindmapErrataPage(state::StateContainer& container, const router::RouterState& state) {
  const auto id = router::integerPathParameter(state, QStringLiteral("spectrumProductId"));
  if (!id) {
    return new router::RouteErrorPage(
        QStringLiteral("页面参数无效: spectrumProductId=") +
        state.pathParameter(QStringLiteral("spectrumProductId")).value_or(QStringLiteral("null")));
  }
  return new MindmapEditorRouteScope(container, editorRouteValuesOf(state, MindmapEditorMode::errata, id));
}

}  // namespace vorlen::workspace
