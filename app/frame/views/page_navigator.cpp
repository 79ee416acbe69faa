#include "frame/views/page_navigator.h"

#include "frame/router/router.h"

namespace vorlen::views {

PageNavigator::PageNavigator(QWidget* base, QWidget* parent) : QStackedWidget(parent) {
  setObjectName(QStringLiteral("PageNavigator"));
  if (base) setBase(base);
}

PageNavigator* PageNavigator::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* navigator = qobject_cast<const PageNavigator*>(w)) return const_cast<PageNavigator*>(navigator);
  }
  return nullptr;
}

void PageNavigator::setBase(QWidget* base) {
  if (count() > 0) {
    QWidget* old = widget(0);
    removeWidget(old);
    old->deleteLater();
  }
  insertWidget(0, base);
  if (count() == 1) setCurrentIndex(0);
}

void PageNavigator::push(QWidget* page) {
  addWidget(page);
  setCurrentWidget(page);
}

bool PageNavigator::maybePop() {
  if (count() <= 1) return false;
  QWidget* top = widget(count() - 1);
  if (auto* aware = dynamic_cast<PopAware*>(top); aware && !aware->allowsPop()) {
    aware->popRefused();
    return false;
  }
  removeWidget(top);
  setCurrentIndex(count() - 1);
  // The request may come from a button on the page itself.
  top->deleteLater();
  emit popped();
  return true;
}

bool pushOverlayPage(const QWidget* context, QWidget* page) {
  PageNavigator* navigator = PageNavigator::of(context);
  if (!navigator) {
    delete page;
    return false;
  }
  navigator->push(page);
  return true;
}

bool popPage(const QWidget* context) {
  if (router::Router* router = router::Router::of(context); router && router->canPop()) {
    router->pop();
    return true;
  }
  PageNavigator* navigator = PageNavigator::of(context);
  if (!navigator) return false;
  return navigator->maybePop();
}

}  // namespace vorlen::views
