#pragma once
// A shown window with a state scope (fake video back end, a private pending media folder) and a theme
// scope, light or dark, around the views under test.
#include <QApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>

#include "await_task.h"

#include "fake_video.h"
#include "frame/state/state.h"
#include "frame/theme/theme_scope.h"
#include "media/pending_media.h"
#include "screenshots.h"

namespace vorlen::test {

struct ViewHost {
  QTemporaryDir dir;
  std::shared_ptr<FakeVideoBackend> backend = std::make_shared<FakeVideoBackend>();
  state::StateContainer container;
  QWidget window;
  QVBoxLayout* column;

  explicit ViewHost(bool dark = false, QSize size = {640, 480})
      : container({media::videoPlayerBackendProvider.overrideWithValue(backend),
                   media::pendingMediaCacheFileProvider.overrideWithValue(
                       std::make_shared<media::PendingMediaCacheFile>(dir.path()))}) {
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scope = new state::StateScope(&container);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    const auto mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light;
    auto* themed = new theme::ThemeScope(theme::themeFor({.mode = mode}, theme::Brightness::light));
    themed->setAutoFillBackground(true);
    column = new QVBoxLayout(themed);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    scopeLayout->addWidget(themed);
    outer->addWidget(scope);
    window.resize(size);
    window.show();
  }
  ~ViewHost() {
    // The views watch the container: they go first; then the store's writes end before its folder.
    const auto children = window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    run(media().whenWritten());
    QThreadPool::globalInstance()->waitForDone();
  }

  template <class W>
  W* add(W* widget, Qt::Alignment alignment = {}) {
    column->addWidget(widget, 0, alignment);
    return widget;
  }
  void finish() { column->addStretch(); }
  media::PendingMedia& media() { return container.notifier(media::pendingMediaProvider); }
  void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // The look check of the whole window (contrast and clipped texts), and its picture.
  ViewReport check(const QString& name, const ViewCheckOptions& options = {}) {
    settle();
    return checkAndSaveView(&window, name, options);
  }
};

}  // namespace vorlen::test
