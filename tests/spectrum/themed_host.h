#pragma once
// A themed window around one view under a container's state scope, light or dark, for view tests.
#include <QVBoxLayout>
#include <QWidget>

#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"

namespace vorlen::test {

struct ThemedHost {
  QWidget window;
  ThemedHost(state::StateContainer& container, QWidget* view, bool dark = false, int width = 420,
             int height = 220) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* theme = new theme::ThemeScope(
        theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        theme::Brightness::light),
        &window);
    layout->addWidget(theme);
    auto* inner = new QVBoxLayout(theme);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* scope = new state::StateScope(&container, theme);
    inner->addWidget(scope);
    auto* scoped = new QVBoxLayout(scope);
    scoped->setContentsMargins(12, 12, 12, 12);
    scoped->addWidget(view);
    scoped->addStretch();
    window.resize(width, height);
    window.show();
  }
};

}  // namespace vorlen::test
