#include "spectrum/workspace/node_menu_host.h"

#include <qcoro/qcorosignal.h>
#include <QEvent>
#include <QPointer>

#include "spectrum/document/node_menu_sessions.h"

namespace vorlen::workspace {

namespace {

// Tells once that the watched popup was hidden or deleted.
class MenuCloseWatch : public QObject {
  Q_OBJECT
 public:
  explicit MenuCloseWatch(QWidget* menu) : menu_(menu) {
    menu->installEventFilter(this);
    connect(menu, &QObject::destroyed, this, [this] { finish(); });
  }
  bool closed() const { return closed_; }

 signals:
  void finished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == menu_ && event->type() == QEvent::Hide) finish();
    return false;
  }

 private:
  void finish() {
    if (closed_) return;
    closed_ = true;
    emit finished();
  }
  QPointer<QWidget> menu_;
  bool closed_ = false;
};

}  // namespace

QCoro::Task<void> showNodeContextMenu(state::StateContainer& container, QPoint globalPos, ServerNode node,
                                      std::optional<ServerNode> parent, NodeMenuFactory factory,
                                      QSet<QString> suppressedIds) {
  spectrum::NodeMenuSessions& sessions = spectrum::nodeMenuSessions();
  const std::optional<int> id = sessions.beginMenuSession();
  if (!id) co_return;
  QPointer<state::StateContainer> owner(&container);
  auto end = [&sessions, owner, id = *id] {
    sessions.endMenuSession(id);
    if (owner) sessions.releaseMenuTarget(*owner, id);
  };
  try {
    sessions.setSessionTarget(container, *id, node, parent);
    QPointer<QWidget> menu =
        factory ? factory(NodeMenuRequest{*id, globalPos, {node, parent}, std::move(suppressedIds)})
                : nullptr;
    if (menu && menu->isVisible()) {
      sessions.setSessionOnClose(*id, [menu] {
        if (menu) menu->close();
      });
      auto watch = std::make_unique<MenuCloseWatch>(menu);
      if (!watch->closed()) co_await qCoro(watch.get(), &MenuCloseWatch::finished);
    }
  } catch (...) {
    end();
    throw;
  }
  end();
}

QCoro::Task<bool> runNodeMenuEntry(QPointer<state::StateContainer> container, int sessionId,
                                   std::function<QCoro::Task<void>()> entry) {
  spectrum::NodeMenuSessions& sessions = spectrum::nodeMenuSessions();
  if (!container || !sessions.tryMarkMenuBusy(sessionId)) co_return false;
  if (!sessions.beginMenuAction(*container, sessionId)) {
    sessions.clearMenuBusy(sessionId);
    co_return false;
  }
  auto finish = [&sessions, container, sessionId] {
    if (container) sessions.endMenuAction(*container, sessionId);
    sessions.clearMenuBusy(sessionId);
  };
  try {
    auto running = entry();
    co_await std::move(running);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  co_return true;
}

}  // namespace vorlen::workspace

#include "node_menu_host.moc"
