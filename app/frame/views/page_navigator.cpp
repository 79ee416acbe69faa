#include "frame/views/page_navigator.h"

#include <QEvent>
#include <QPainter>

#include "frame/router/router.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/persistent_side_sheet.h"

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

bool PageNavigator::close(QWidget* page) {
  const int index = indexOf(page);
  if (index <= 0) return false;
  removeWidget(page);
  setCurrentIndex(count() - 1);
  page->deleteLater();
  emit popped();
  return true;
}

namespace {

// Pages opened from inside a dialog or sheet: a navigator of their own over the dialog's area, on the
// theme's background, gone with its last page. Its base stays empty and is never shown.
class OverlayPageLayer : public PageNavigator {
 public:
  explicit OverlayPageLayer(QWidget* host) : PageNavigator(new QWidget, host) {
    setObjectName(QStringLiteral("OverlayPageLayer"));
    host->installEventFilter(this);
    setGeometry(host->rect());
    connect(this, &PageNavigator::popped, this, [this] {
      if (depth() <= 1) deleteLater();
    });
    show();
    raise();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return PageNavigator::eventFilter(watched, event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), theme::ThemeScope::themeOf(this).colors.background);
  }
};

}  // namespace

bool pushOverlayPage(const QWidget* context, QWidget* page) {
  // From a dialog or a side sheet the page goes over the area they stand in, above them.
  QWidget* area = nullptr;
  if (ModalOverlay* overlay = ModalOverlay::of(context)) area = overlay->parentWidget();
  for (const QWidget* w = context; w && !area; w = w->parentWidget())
    if (qobject_cast<const PersistentSideSheet*>(w)) area = w->parentWidget();
  if (area) {
    auto* layer = new OverlayPageLayer(area);
    layer->push(page);
    page->setFocus();
    return true;
  }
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
