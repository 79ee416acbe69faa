/*
 * Lays a transparent layer over the anchor's host and keeps a panel placed below the anchor. The
 * constructor adopts the panel and watches the host through an event filter, so a host resize runs
 * place() again. A press outside the panel just emits tappedOutside; the owner has to call
 * dismiss() to close.
 */
#include "richtext/editors/views/anchored_popover.h"

#include <QEvent>
#include <QMouseEvent>

#include "frame/theme/theme_scope.h"

namespace vorlen::editor_views {

namespace {
// The layer covers the app's area inside its theme, so the panel takes the theme's colours; outside any
// theme it covers the window.
QWidget* hostFor(QWidget* anchor) {
  for (QWidget* w = anchor; w; w = w->parentWidget()) {
    if (qobject_cast<theme::ThemeScope*>(w)) return w;
  }
  return anchor->window();
}
}  // namespace

AnchoredPopover::AnchoredPopover(QWidget* anchor, QWidget* panel, int gap, int windowMargin)
    : QWidget(hostFor(anchor)), anchor_(anchor), panel_(panel), gap_(gap), margin_(windowMargin) {
  setObjectName(QStringLiteral("anchored-popover-layer"));
  setAttribute(Qt::WA_NoSystemBackground);
  panel_->setParent(this);
  parentWidget()->installEventFilter(this);
  place();
  show();
  raise();
  // Needed even for a panel that was visible before, because setParent hides a widget.
  panel_->show();
}

void AnchoredPopover::dismiss() {
  if (!isVisible() && !parentWidget()) return;
  if (parentWidget()) parentWidget()->removeEventFilter(this);
  hide();
  // Deferred, so a slot on tappedOutside may call this while mousePressEvent is still running.
  deleteLater();
}

void AnchoredPopover::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (!panel_->geometry().contains(event->position().toPoint())) emit tappedOutside();
}

bool AnchoredPopover::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
    place();
  return QWidget::eventFilter(watched, event);
}

void AnchoredPopover::place() {
  QWidget* window = parentWidget();
  setGeometry(window->rect());
  panel_->adjustSize();
  const QSize size = panel_->size();
  QPoint origin(window->width() / 2, window->height() / 2);
  if (anchor_) origin = anchor_->mapTo(window, QPoint(anchor_->width() / 2, anchor_->height()));
  int x = origin.x() - size.width() / 2;
  int y = origin.y() + gap_;
  // With margin 8, a panel 200 wide under an anchor centred at 390 in a host 400 wide moves from
  // 290 back to 192. The inner max keeps the upper bound from dropping below the lower one, which
  // std::clamp forbids, when the panel is too wide.
  x = std::clamp(x, margin_, std::max(margin_, window->width() - margin_ - size.width()));
  y = std::clamp(y, margin_, std::max(margin_, window->height() - margin_ - size.height()));
  panel_->move(x, y);
}

}  // namespace vorlen::editor_views
