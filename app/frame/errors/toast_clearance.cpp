#include "frame/errors/toast_clearance.h"

#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "frame/errors/error_views.h"

namespace vorlen::errors {

namespace {

constexpr char kClearProperty[] = "vorlenToastsKeepClear";

// A bar that comes, goes or moves after a toast was shown (the answer buttons of a page that loads
// behind the toast) moves the toasts off it.
class ClearanceWatcher : public QObject {
 public:
  explicit ClearanceWatcher(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) {
      if (auto* widget = qobject_cast<QWidget*>(watched)) placeToastsAnew(widget->window());
    }
    return false;
  }
};

}  // namespace

void keepToastsClearOf(QWidget* widget) {
  if (!widget || widget->property(kClearProperty).toBool()) return;
  widget->setProperty(kClearProperty, true);
  new ClearanceWatcher(widget);
}

QList<QRect> toastClearances(const QWidget* window) {
  QList<QRect> out;
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->property(kClearProperty).toBool() || !w->isVisible()) continue;
    out << QRect(w->mapTo(window, QPoint(0, 0)), w->size());
  }
  return out;
}

void placeToastsAnew(QWidget* window) {
  if (!window) return;
  for (ErrorToast* toast : window->findChildren<ErrorToast*>(Qt::FindDirectChildrenOnly))
    if (toast->isVisible()) placeToast(toast);
}

}  // namespace vorlen::errors
