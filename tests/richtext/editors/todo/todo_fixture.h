#pragma once
// A signed-in author against the stand-in, with a page in a themed window inside the app's state scope,
// where the to-do dialogs open as they do in the app.
#include <QApplication>
#include <QVBoxLayout>
#include <QtTest>

#include "frame/errors/error_views.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/modal_overlay.h"
#include "screenshots.h"
#include "signed_in_world.h"
#include "stand_in_todo_types.h"

namespace vorlen::test {

inline Json seededTodoType(const char* name, const char* icon, const char* color, qint64 id) {
  return Json{
      {"authUserId", kMe.text().toStdString()}, {"id", id}, {"name", name}, {"icon", icon}, {"color", color}};
}

// Seeds the signed-in user as an author with two own types: 11 "排版优化" and 12 "查资料".
inline void seedTodoAuthor(SignedInWorld& world) {
  world.server.seed(Json{{"users", {{{"authUserId", kMe.text().toStdString()}, {"scopeNames", {"author"}}}}},
                         {"todoTypes",
                          {seededTodoType("排版优化", "note", "#F59E0B", 11),
                           seededTodoType("查资料", "idea", "#0EA5E9", 12)}}});
}

struct TodoWindow {
  QWidget window;
  QWidget* page;

  TodoWindow(state::StateContainer& container, bool dark = false, QSize size = {900, 700}) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scope = new state::StateScope(&container);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    const auto mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light;
    auto* themed = new theme::ThemeScope(theme::themeFor({.mode = mode}, theme::Brightness::light));
    auto* themedLayout = new QVBoxLayout(themed);
    themedLayout->setContentsMargins(0, 0, 0, 0);
    page = new QWidget;
    themedLayout->addWidget(page);
    scopeLayout->addWidget(themed);
    layout->addWidget(scope);
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) qFatal("the window was not exposed");
  }

  // The topmost open dialog's widget of type W, waiting for it to appear.
  template <class W>
  W* waitForDialog(int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
      const auto overlays = window.findChildren<views::ModalOverlay*>();
      for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        if ((*it)->isClosed()) continue;
        if (auto* found = (*it)->findChild<W*>()) return found;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return nullptr;
  }
  int openDialogs() const {
    int open = 0;
    for (auto* overlay : window.findChildren<views::ModalOverlay*>()) open += overlay->isClosed() ? 0 : 1;
    return open;
  }
  QStringList toasts() const {
    QStringList out;
    for (auto* toast : window.findChildren<errors::ErrorToast*>()) out << toast->text();
    return out;
  }
  void clearToasts() {
    for (auto* toast : window.findChildren<errors::ErrorToast*>()) delete toast;
  }
};

}  // namespace vorlen::test
