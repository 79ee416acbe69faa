#pragma once
// A theme scope in the light or dark look holding the views under test in a column, shown.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "frame/theme/app_theme.h"
#include "frame/theme/theme_scope.h"

namespace vorlen::test {

inline theme::AppTheme lookOf(bool dark) {
  return theme::themeFor({theme::AppThemePalette::blue,
                          dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                         dark ? theme::Brightness::dark : theme::Brightness::light);
}

// The rows of a look test: a "dark" column, light then dark.
inline void lightAndDarkRows() {
  QTest::addColumn<bool>("dark");
  QTest::newRow("light") << false;
  QTest::newRow("dark") << true;
}

struct ThemedHost {
  std::unique_ptr<theme::ThemeScope> scope;
  QVBoxLayout* column = nullptr;

  explicit ThemedHost(bool dark = false, QSize size = {420, 240})
      : scope(std::make_unique<theme::ThemeScope>(lookOf(dark))), column(new QVBoxLayout(scope.get())) {
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    scope->setAutoFillBackground(true);
    scope->resize(size);
  }
  template <class W>
  W* add(W* widget) {
    column->addWidget(widget);
    return widget;
  }
  void show() {
    column->addStretch();
    scope->show();
    QCoreApplication::processEvents();
  }
};

}  // namespace vorlen::test
