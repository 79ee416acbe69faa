#pragma once
// A window inside the app's theme with a page on a page stack, the way routed pages sit; the page hosts
// the snack bars of its views.
#include <QApplication>
#include <QLabel>
#include <QtTest>

#include "frame/theme/app_theme.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/page_navigator.h"
#include "frame/views/snack_bar.h"

namespace vorlen::test {

inline theme::AppTheme appTheme(bool dark) {
  return theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                         theme::Brightness::light);
}

struct ThemedWindow {
  theme::ThemeScope scope;
  views::PageNavigator* navigator;
  QWidget* page;
  bool exposed = false;

  explicit ThemedWindow(bool dark = false, QSize size = {1280, 800}) : scope(appTheme(dark)) {
    page = new QWidget;
    views::setMessageHost(page);
    navigator = new views::PageNavigator(page, &scope);
    scope.resize(size);
    navigator->resize(size);
    scope.show();
    exposed = QTest::qWaitForWindowExposed(&scope);
  }
  const theme::ThemeColors& colors() { return theme::ThemeScope::themeOf(&scope).colors; }
  views::ModalOverlay* overlay() {
    for (auto* overlay : scope.findChildren<views::ModalOverlay*>()) {
      if (!overlay->isClosed()) return overlay;
    }
    return nullptr;
  }
};

inline QColor textColour(const QLabel* label) {
  return label->palette().color(QPalette::WindowText);
}

}  // namespace vorlen::test
