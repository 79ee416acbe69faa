#pragma once
// The editor route of spectrum 1 in a themed window over the author's app, and what the tests do in it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/page_navigator.h"
#include "node/edit_page/node_edit_page.h"
#include "screenshots.h"
#include "spectrum/workspace/command_palette.h"
#include "spectrum/workspace/mindmap_route_scope.h"
#include "spectrum/workspace/node_context_menu_view.h"
#include "spectrum/workspace/node_editor_panel.h"
#include "spectrum/workspace/node_editor_panel_entry.h"
#include "spectrum/workspace/workspace_page.h"
#include "spectrum_world.h"
#include "view_checks.h"

namespace vorlen::test {

// Runs the events until the condition holds; false once the bound passed.
inline bool eventually(const std::function<bool()>& condition, int ms = 10000) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

// A tree wider and taller than a small window: 24 roots, each a chain of five lectures over a question.
inline Json largeTreeRoots() {
  Json roots = Json::array();
  for (int r = 0; r < 24; ++r) {
    Json node = {{"title", "很长很长的题目标题第" + std::to_string(r) + "题"}, {"kind", "problem"}};
    for (int d = 0; d < 5; ++d)
      node = {{"title", "层级" + std::to_string(d)}, {"kind", "section"}, {"children", Json::array({node})}};
    roots.push_back(node);
  }
  return roots;
}

inline QAction* menuAction(QMenu* menu, const QString& name) {
  for (QAction* action : menu->findChildren<QAction*>()) {
    if (action->objectName() == name) return action;
  }
  return nullptr;
}

// The window's light or dark theme with the app's state scope inside; returns the scope's layout.
inline QVBoxLayout* themedScope(QWidget& window, AuthorApp& app, bool dark, theme::ThemeScope*& theme,
                                state::StateScope*& scope) {
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  theme = new theme::ThemeScope(
      theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                      theme::Brightness::light),
      &window);
  layout->addWidget(theme);
  auto* inner = new QVBoxLayout(theme);
  inner->setContentsMargins(0, 0, 0, 0);
  scope = new state::StateScope(app.container.get(), theme);
  inner->addWidget(scope);
  auto* scoped = new QVBoxLayout(scope);
  scoped->setContentsMargins(0, 0, 0, 0);
  return scoped;
}

struct WorkspaceWindow {
  QWidget window;
  theme::ThemeScope* theme;
  state::StateScope* scope;
  workspace::MindmapEditorRouteScope* route = nullptr;
  // The route is pushed on it, so that leaving the editor pops back to its base.
  views::PageNavigator* navigator = nullptr;
  workspace::WorkspaceCommandHost* host = nullptr;

  // Spectrum 1 under a fresh session id unless the route's values are given.
  WorkspaceWindow(AuthorApp& app, bool dark = false, int width = 1200,
                  std::optional<workspace::EditorRouteValues> given = std::nullopt) {
    window.resize(width, 760);
    QVBoxLayout* scoped = themedScope(window, app, dark, theme, scope);

    workspace::EditorRouteValues values;
    values.spectrumId = 1;
    values.editorSessionId = Uuid::generate().text();
    route = new workspace::MindmapEditorRouteScope(*app.container, given.value_or(values));
    navigator = new views::PageNavigator(new QWidget);
    // The app puts the command host around its pages: the workspace's keys and palette live there.
    host = new workspace::WorkspaceCommandHost(*app.container, navigator, scope);
    scoped->addWidget(host);
    navigator->push(route);
    window.show();
  }

  workspace::WorkspacePage* page() {
    QDeadlineTimer deadline(10000);
    while (!route->page() || !route->page()->isVisible()) {
      if (deadline.hasExpired()) return nullptr;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return route->page();
  }
  // The open dialog or sheet (closed ones linger until deleted).
  views::ModalOverlay* overlay() {
    for (views::ModalOverlay* o : window.findChildren<views::ModalOverlay*>()) {
      if (!o->isClosed()) return o;
    }
    return nullptr;
  }
  bool waitForOverlay(bool open = true) {
    QDeadlineTimer deadline(5000);
    while ((overlay() != nullptr) != open) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
  }

  // The visible widget of that name in an open dialog or sheet, once it shows; null after the bound.
  template <class T>
  T* waitForChild(const QString& name) {
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
      for (views::ModalOverlay* o : window.findChildren<views::ModalOverlay*>()) {
        if (o->isClosed()) continue;
        if (T* found = o->findChild<T*>(name); found && found->isVisible()) return found;
      }
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return nullptr;
  }

  // Clicks a node's card; true when it is laid out.
  bool clickNode(const Uuid& id, Qt::MouseButton button = Qt::LeftButton, bool twice = false) {
    workspace::MindmapTreeView* tree = page()->tree();
    const auto at = tree->viewportCentreOf(id);
    if (!at) return false;
    if (twice) {
      QTest::mouseDClick(tree->viewport(), button, {}, *at);
    } else {
      QTest::mouseClick(tree->viewport(), button, {}, *at);
    }
    return true;
  }
  // Right-clicks the node's card and answers the menu that opens.
  workspace::NodeContextMenu* openNodeMenu(const Uuid& id) {
    if (!clickNode(id, Qt::RightButton)) return nullptr;
    QDeadlineTimer deadline(5000);
    while (!workspace::currentNodeContextMenu()) {
      if (deadline.hasExpired()) return nullptr;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return workspace::currentNodeContextMenu();
  }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    // A popup menu that closed leaves no active window on the offscreen platform; the window's
    // shortcuts need one.
    if (QApplication::activeWindow() != &window) QApplication::setActiveWindow(&window);
    QTest::keyClick(page()->tree(), key, modifiers);
  }

  // The node edit page on top of the navigator, once its editor took its baseline; null before the bound.
  node_edit::NodeEditPage* editPage(int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
      auto* page = qobject_cast<node_edit::NodeEditPage*>(navigator->currentWidget());
      if (page && page->body()->confirmDecision().enabled) return page;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return nullptr;
  }
  // Gone means destroyed: the page's command ends with its destruction, and processEvents alone never
  // runs the deferred delete of a page popped outside an event loop.
  bool waitForEditPageGone(int ms = 5000) {
    QDeadlineTimer deadline(ms);
    QPointer<QWidget> page = qobject_cast<node_edit::NodeEditPage*>(navigator->currentWidget());
    while (page || qobject_cast<node_edit::NodeEditPage*>(navigator->currentWidget())) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
  }
  // Replaces the title on the open node edit page and confirms it.
  bool enterTitle(const QString& title) {
    node_edit::NodeEditPage* page = editPage();
    if (!page) return false;
    richtext::editor::RichTextController* controller = page->body()->editors().titleController.get();
    controller->replaceText(0, controller->length() - 1, title);
    QPushButton* confirm = nullptr;
    QDeadlineTimer deadline(5000);
    // The dirty state follows the edit after the frame: until then a press would only close the page.
    while (!(confirm = page->body()->confirmButton()) || !confirm->isEnabled() ||
           page->body()->confirmDecision().press !=
               node_sessions::NodeEditorConfirmPressSemantics::commitSave) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    confirm->click();
    return waitForEditPageGone();
  }
  // The workspace pane's editor of the selected node, once its fields are built and it took its baseline.
  workspace::PanelEntryView* paneEntry(int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
      auto* panel = page()->findChild<workspace::NodeEditorWorkspacePanel*>();
      workspace::PanelEntryView* entry = panel ? panel->currentEntry() : nullptr;
      if (entry && entry->isVisible() && entry->body()->hasFields() && entry->body()->confirmButton()) {
        // The baseline is taken after the frame that built the fields.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return entry;
      }
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return nullptr;
  }
  // Presses the pane editor's "确定" once the edit made it a save; false after the bound.
  bool confirmInPane(workspace::PanelEntryView* entry) {
    QDeadlineTimer deadline(5000);
    QPushButton* confirm = nullptr;
    while (!(confirm = entry->body()->confirmButton()) || !confirm->isEnabled() ||
           entry->body()->confirmDecision().press !=
               node_sessions::NodeEditorConfirmPressSemantics::commitSave) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    confirm->click();
    return true;
  }
  // Picks a kind in the open placement sheet.
  bool pickKind(const QString& kind) {
    if (!waitForOverlay()) return false;
    QWidget* entry = overlay()->findChild<QWidget*>(QStringLiteral("kindEntry_") + kind);
    if (!entry) return false;
    QTest::mouseClick(entry, Qt::LeftButton);
    return true;
  }
  // Selects the node, adds a child of the kind with Tab and names it.
  bool addChildByKeys(const Uuid& parent, const QString& kind, const QString& title) {
    if (!clickNode(parent)) return false;
    key(Qt::Key_Tab);
    return pickKind(kind) && enterTitle(title);
  }
};

}  // namespace vorlen::test
