#include "spectrum/workspace/guarded_editor_entry.h"

#include <QTimer>
#include <QVBoxLayout>

#include "frame/errors/error_views.h"
#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/guarded_open.h"
#include "spectrum/workspace/mindmap_route_scope.h"

namespace vorlen::workspace {

namespace {

QCoro::Task<void> checkThenEnter(QPointer<GuardedEditorEntry> self, QPointer<state::StateContainer> container,
                                 qint64 spectrumId) {
  if (!self || !container || container->isDisposed()) co_return;
  QPointer<router::Router> router = router::Router::of(self);
  if (!router) co_return;
  auto checker = container->read(spectrum::mindmapOpenLockCheckerProvider);
  spectrum::MindmapOpenLockResult result;
  bool failed = false;
  try {
    result = co_await checker->checkEditLockOnce(spectrumId);
  } catch (...) {
    failed = true;
  }
  // Left meanwhile: nothing more to do here.
  if (!self || !router || router->currentPage() != self) co_return;
  if (!failed && result.status == spectrum::MindmapOpenLockStatus::granted) {
    router->replace(spectrum::mindmapRoutePath(spectrumId),
                    spectrum::MindmapEditorRouteExtra{.editorSessionId = result.editorSessionId,
                                                      .mode = spectrum::MindmapEditorMode::editable});
    co_return;
  }
  if (router->canPop()) {
    router->pop();
  } else {
    router->go(QStringLiteral("/"));
  }
  QPointer<QWidget> landed = router->currentPage();
  if (failed) {
    if (landed) errors::ErrorToast::show(landed, QString::fromUtf8(spectrum::kCheckFailedText));
    co_return;
  }
  co_await spectrum::tellMindmapOpenRefused(landed, result.status);
}

}  // namespace

GuardedEditorEntry::GuardedEditorEntry(state::StateContainer& container, qint64 spectrumId, QWidget* parent)
    : QWidget(parent), container_(&container), spectrumId_(spectrumId) {
  setObjectName(QStringLiteral("mindmapGuardedEntry"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(editorWaitingView(this));
  // After the router has put this page in place.
  QTimer::singleShot(0, this, &GuardedEditorEntry::start);
}

void GuardedEditorEntry::start() {
  if (started_) return;
  started_ = true;
  QPointer<GuardedEditorEntry> self(this);
  QPointer<state::StateContainer> container = container_;
  const qint64 id = spectrumId_;
  shell::startGuarded(QStringLiteral("GuardedEditorEntry.start"), this,
                      [self, container, id]() { return checkThenEnter(self, container, id); });
}

}  // namespace vorlen::workspace
