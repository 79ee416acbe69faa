#pragma once
// A window holding a column under a light or dark theme, for tests of small views.
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include "frame/theme/theme_scope.h"

namespace vorlen::test {

struct ThemedColumn {
  QWidget window;
  QVBoxLayout* column;
  explicit ThemedColumn(bool dark = false) {
    auto* layout = new QVBoxLayout(&window);
    auto* scope = new theme::ThemeScope(
        theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        theme::Brightness::light));
    layout->addWidget(scope);
    column = new QVBoxLayout(scope);
  }
  // Shows the window with the column's views packed at its top.
  void show(QSize size = {360, 520}) {
    column->addStretch();
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }
};

}  // namespace vorlen::test
