#pragma once
// A themed window with its own state container whose child-node catalog answers from the test (the edited
// node and its children), a flow editor's tap-region scope at its root and a scroll area for the view
// under test.
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "flow/model/views/flow_tap_regions.h"
#include "flow_fixtures.h"
#include "frame/errors/error_views.h"
#include "frame/phase/frame_phase.h"
#include "frame/state/state.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "node/sessions/child_node_catalog.h"

namespace card_host {

using namespace vorlen;

inline const Uuid kNode = Uuid::fromText(QStringLiteral("00000000-0000-4000-8000-0000000000aa"));

inline bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// One frame and what it left behind.
inline void settle() {
  QCoreApplication::processEvents();
  frame::FramePhase::instance().pump();
  QCoreApplication::processEvents();
}

inline ServerNode nodeNamed(const QString& title, ServerNodeKind kind = ServerNodeKind::problem) {
  ServerNode node;
  node.id = Uuid::generate();
  node.title = title;
  node.kind = kind;
  return node;
}

// What the catalog answers: the edited node (none: gone) and its children.
struct Catalog {
  std::optional<ServerNode> edited = nodeNamed(QStringLiteral("运动"));
  std::vector<ServerNode> children;
};

struct Host {
  std::shared_ptr<Catalog> catalog = std::make_shared<Catalog>();
  std::unique_ptr<state::StateContainer> container;
  QWidget window;
  QScrollArea* scroll = nullptr;
  flow_editor::FlowTapRegionRegistry regions;
  bool exposed = false;

  explicit Host(bool dark = false, QSize size = {560, 720}) {
    const std::shared_ptr<Catalog> answers = catalog;
    container = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{node_sessions::childNodeCatalogProvider.overrideWith(
                                         [answers](state::Ref, const Uuid&) { return answers->children; }),
                                     node_sessions::childCatalogNodeProvider.overrideWith(
                                         [answers](state::Ref, const Uuid&) { return answers->edited; })});
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* themed = new theme::ThemeScope(
        theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        dark ? theme::Brightness::dark : theme::Brightness::light));
    layout->addWidget(themed);
    auto* themedLayout = new QVBoxLayout(themed);
    themedLayout->setContentsMargins(0, 0, 0, 0);
    auto* scope = new state::StateScope(container.get());
    themedLayout->addWidget(scope);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // A press lands where it is aimed: no click focus for the area around the views.
    scroll->setFocusPolicy(Qt::NoFocus);
    scopeLayout->addWidget(scroll);
    new flow_editor::FlowTapRegionScope(&window, regions);
    window.resize(size);
    window.show();
    exposed = QTest::qWaitForWindowExposed(&window);
  }
  ~Host() {
    delete scroll->takeWidget();
    settle();
  }
  void show(QWidget* view) {
    scroll->setWidget(view);
    settle();
  }
  // The children changed where the catalog reads them.
  void childrenChanged() { container->invalidate(node_sessions::childNodeCatalogProvider(kNode)); }
  QStringList toasts() const {
    QStringList texts;
    for (auto* toast : window.findChildren<errors::ErrorToast*>()) texts << toast->text();
    return texts;
  }
};

}  // namespace card_host
