/*
 * Turns a location into a page on a navigation stack. go, push and replace all pass through
 * navigate: resolve follows redirects to a final state or an error message, buildPage makes the
 * widget, and show changes the stack and the view together. The last stack entry is the current
 * page, and its state is stored beside it so that refresh can resolve the same location and extra
 * again. Removed pages are deleted later, from the event loop.
 */
#include "frame/router/router.h"

#include <QtDebug>

namespace vorlen::router {

namespace {
QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}
}  // namespace

Router::Router(RouterConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)), view_(new RouterView(this)) {}

Router::~Router() {
  // view_ is a QPointer, so it is null here if a parent has already deleted the view; a view that
  // has a parent is left to that parent.
  if (view_ && !view_->parent()) delete view_.data();
}

Router* Router::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* view = qobject_cast<const RouterView*>(w)) return view->router();
  }
  return nullptr;
}

const RouterState& Router::state() const {
  return stack_.empty() ? empty_ : stack_.back().state;
}

const RouterState* Router::stateOf(const QWidget* widget) const {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    for (const auto& entry : stack_) {
      if (entry.page == w) return &entry.state;
    }
  }
  return nullptr;
}

QWidget* Router::currentPage() const {
  return stack_.empty() ? nullptr : stack_.back().page.data();
}

void Router::start() {
  if (stack_.empty()) go(config_.initialLocation);
}

void Router::go(const QString& location, std::any extra) {
  navigate(location, std::move(extra), Mode::go);
}

void Router::push(const QString& location, std::any extra) {
  navigate(location, std::move(extra), Mode::push);
}

void Router::replace(const QString& location, std::any extra) {
  navigate(location, std::move(extra), Mode::replace);
}

RouterState Router::stateFor(const QString& location, std::any extra) const {
  RouterState state;
  state.location = location;
  state.uri = Location::parse(location);
  state.extra = std::move(extra);
  matchRoutes(config_.routes, state.uri.path(), state);
  return state;
}

Router::Resolution Router::resolve(const QString& location, std::any extra) const {
  QString current = location;
  int redirects = 0;
  while (true) {
    RouterState state = stateFor(current, extra);
    std::optional<QString> next;
    try {
      if (config_.redirect) next = config_.redirect(state);
      // The route's own redirect is asked only when the global one stays put; giving back the
      // current location counts as staying.
      if ((!next || *next == current) && state.topRoute && state.topRoute->redirect) {
        next = state.topRoute->redirect(state);
      }
    } catch (...) {
      qWarning().noquote() << "[Router] redirect failed for" << current << ":"
                           << errorText(std::current_exception());
      return {state, notFoundPrefix() + state.matchedLocation};
    }
    if (!next || *next == current) {
      if (!state.topRoute || !state.topRoute->builder)
        return {state, notFoundPrefix() + state.matchedLocation};
      return {state, std::nullopt};
    }
    // With a limit of 5, five redirects are followed and the sixth ends on the error page, which
    // breaks a cycle such as "/a" to "/b" to "/a".
    if (++redirects > config_.redirectLimit) {
      qWarning().noquote() << "[Router] too many redirects from" << location;
      return {state, notFoundPrefix() + state.matchedLocation};
    }
    current = *next;
  }
}

QWidget* Router::buildPage(const Resolution& resolution) const {
  const RouterState& state = resolution.state;
  if (!resolution.error) {
    try {
      // topRoute and its builder are set here, since resolve reports an error otherwise. A null
      // page or an exception falls through to the error page.
      QWidget* page = state.topRoute->builder(state);
      if (page && state.shell) page = state.shell->frame(state, page);
      if (page) return page;
    } catch (...) {
      qWarning().noquote() << "[Router] page failed for" << state.location << ":"
                           << errorText(std::current_exception());
    }
  }
  const QString message = resolution.error.value_or(notFoundPrefix() + state.matchedLocation);
  if (config_.errorPage) return config_.errorPage(state, message);
  // The new stack entry needs a widget even when no error page is configured.
  return new QWidget;
}

void Router::navigate(const QString& location, std::any extra, Mode mode) {
  show(resolve(location, std::move(extra)), mode);
}

void Router::discard(QWidget* page) {
  if (!page) return;
  // Later, not now: the navigation may come from a button of this very page.
  view_->removeWidget(page);
  page->hide();
  page->deleteLater();
}

void Router::show(Resolution resolution, Mode mode) {
  // Built before the stack changes: while a builder runs, state() still describes the previous
  // page, and stateOf() does not know the new one yet.
  QWidget* page = buildPage(resolution);
  if (mode == Mode::go) {
    for (auto& entry : stack_) discard(entry.page);
    stack_.clear();
  } else if (mode == Mode::replace && !stack_.empty()) {
    discard(stack_.back().page);
    stack_.pop_back();
  }
  stack_.push_back({std::move(resolution.state), page});
  view_->addWidget(page);
  view_->setCurrentWidget(page);
  emit locationChanged(stack_.back().state.location);
}

void Router::pop() {
  if (!canPop()) return;
  discard(stack_.back().page);
  stack_.pop_back();
  view_->setCurrentWidget(stack_.back().page);
  emit locationChanged(stack_.back().state.location);
  // The page below was reached under earlier conditions, so its redirect is checked again; this
  // can emit locationChanged a second time.
  refresh();
}

void Router::refresh() {
  if (stack_.empty()) return;
  const RouterState& current = stack_.back().state;
  Resolution resolution = resolve(current.location, current.extra);
  // Compared after redirects: if "/a" still resolves to "/a", the page stays as it is and is not
  // rebuilt.
  if (resolution.state.location == current.location) return;
  // The redirect now points elsewhere: the pages below were reached under other conditions.
  show(std::move(resolution), Mode::go);
}

}  // namespace vorlen::router
