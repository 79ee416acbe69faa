/*
 * Lays a widget over its host, puts the panel in it and takes the focus, then turns clicks, Escape
 * and drags into a single close. The constructor installs event filters on the host (to follow its
 * size), the application (for an Escape outside the overlays) and the panel (for drags and new
 * size hints), so eventFilter() handles what the overlay's own handlers do not receive.
 * closeWith() and dismiss() both end in finish(), which emits closed() and deletes the overlay
 * later. The open overlays share one list, which decides who answers an Escape.
 */
#include "frame/views/modal_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/errors/toast_clearance.h"
#include "frame/state/state.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/overlay_host.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

namespace {

// The open overlays, oldest first: Escape outside every overlay belongs to the newest of its window.
std::vector<ModalOverlay*>& openOverlays() {
  static std::vector<ModalOverlay*> open;
  return open;
}

// Does nothing for an overlay no longer in the list, so finish() and the destructor can both call
// it.
void forget(ModalOverlay* overlay) {
  auto& open = openOverlays();
  open.erase(std::remove(open.begin(), open.end(), overlay), open.end());
}

bool isEscape(const QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

}  // namespace

// A theme scope at any height wins over a nearer state scope, as the first loop runs to the top
// before the second starts. The context must not be null.
QWidget* overlayHostFor(QWidget* context) {
  for (QWidget* w = context; w; w = w->parentWidget()) {
    if (qobject_cast<theme::ThemeScope*>(w)) return w;
  }
  for (QWidget* w = context; w; w = w->parentWidget()) {
    if (qobject_cast<state::StateScope*>(w)) return w;
  }
  return context->window();
}

ModalOverlay::ModalOverlay(QWidget* context, QWidget* panel, Placement placement, bool barrierDismissible,
                           SheetSide side, SheetConstraints constraints, bool draggable)
    : QWidget(overlayHostFor(context)),
      panel_(panel),
      placement_(placement),
      barrierDismissible_(barrierDismissible),
      side_(side),
      constraints_(constraints),
      draggable_(draggable && placement == Placement::sheet) {
  setObjectName(QStringLiteral("ModalOverlay"));
  // Keeps mouse events from travelling on to the page behind the barrier.
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::StrongFocus);
  panel_->setParent(this);
  parentWidget()->installEventFilter(this);
  // The keyboard may stay in the page under the dialog (a field that takes the caret back): its Escape
  // still closes the dialog and never reaches the page.
  openOverlays().push_back(this);
  qApp->installEventFilter(this);
  // Also for content that changes after it is shown (a loaded body in place of its placeholder).
  panel_->installEventFilter(this);
  // Comes before layoutPanel(), which places the panel by the overlay's own size.
  setGeometry(parentWidget()->rect());
  layoutPanel();
  show();
  raise();
  panel_->show();
  // A toast shown just before keeps off the panel.
  errors::placeToastsAnew(window());
  // The overlay takes the focus first, so Escape reaches keyPressEvent() even if the panel has no
  // child to focus.
  setFocus();
  if (QWidget* first = panel_->nextInFocusChain(); first && panel_->isAncestorOf(first)) {
    first->setFocus(Qt::PopupFocusReason);
  }
}

// After finish() closed_ is already true and nothing is emitted again. When the host is destroyed
// first, closed() goes out here, with result() still empty.
ModalOverlay::~ModalOverlay() {
  forget(this);
  if (!closed_) {
    closed_ = true;
    emit closed();
  }
}

ModalOverlay* ModalOverlay::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* overlay = qobject_cast<const ModalOverlay*>(w)) return const_cast<ModalOverlay*>(overlay);
  }
  return nullptr;
}

// The value is stored before finish() emits closed(), so a handler can read it. After closeWith(5)
// a later dismiss() returns at once and the 5 stays; result() without a value means it was
// dismissed.
void ModalOverlay::closeWith(std::any value) {
  if (closed_) return;
  result_ = std::move(value);
  finish();
}

void ModalOverlay::dismiss() {
  if (closed_) return;
  finish();
}

// closed_ is set and the list updated before the signal, so a handler that closes again does
// nothing and the next Escape goes to the overlay beneath. deleteLater() lets the event handler
// that led here return before the object goes.
void ModalOverlay::finish() {
  closed_ = true;
  forget(this);
  qApp->removeEventFilter(this);
  hide();
  emit closed();
  deleteLater();
}

void ModalOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), style::kBarrierColor);
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // A press the panel ignores also arrives here, mapped to the overlay's coordinates; the geometry
  // test keeps it from closing.
  if (barrierDismissible_ && !panel_->geometry().contains(event->position().toPoint())) dismiss();
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (barrierDismissible_) dismiss();
    // Accepted even when the overlay stays open, so the key does not travel on to the page.
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The distance pulled towards the sheet's edge, never negative. For a left sheet, going from x 200
// to 150 gives 50, and going to 260 gives 0. Global positions are used because the panel moves
// under the pointer.
int ModalOverlay::dragOffset(QPointF globalPosition) const {
  const QPointF delta = globalPosition - dragStart_;
  switch (side_) {
    case SheetSide::left:
      return std::max(0, static_cast<int>(-delta.x()));
    case SheetSide::right:
      return std::max(0, static_cast<int>(delta.x()));
    case SheetSide::top:
      return std::max(0, static_cast<int>(-delta.y()));
    case SheetSide::bottom:
      return std::max(0, static_cast<int>(delta.y()));
  }
  return 0;
}

bool ModalOverlay::handleDrag(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
    return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (type) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) return false;
      dragging_ = true;
      dragStart_ = mouse->globalPosition();
      // Kept for the whole drag: each move counts from it, and a short drag returns to it.
      restGeometry_ = panel_->geometry();
      return true;
    case QEvent::MouseMove: {
      if (!dragging_) return false;
      const int offset = dragOffset(mouse->globalPosition());
      const bool horizontal = side_ == SheetSide::left || side_ == SheetSide::right;
      const int sign = (side_ == SheetSide::left || side_ == SheetSide::top) ? -1 : 1;
      panel_->move(restGeometry_.topLeft() +
                   (horizontal ? QPoint(sign * offset, 0) : QPoint(0, sign * offset)));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!dragging_) return false;
      dragging_ = false;
      const bool horizontal = side_ == SheetSide::left || side_ == SheetSide::right;
      const int extent = horizontal ? restGeometry_.width() : restGeometry_.height();
      // For a sheet 300 wide, 100 is not enough (300 > 300 fails) and 101 closes it. This does not
      // ask barrierDismissible_, so a draggable sheet closes this way even if its barrier does
      // not.
      if (dragOffset(mouse->globalPosition()) * 3 > extent) {
        dismiss();
      } else {
        panel_->setGeometry(restGeometry_);
      }
      return true;
    }
    default:
      return false;
  }
}

bool ModalOverlay::takesEscapeOutside(QObject* watched, const QEvent* event) const {
  if (closed_ || !isEscape(event) || !watched->isWidgetType()) return false;
  const auto* receiver = static_cast<const QWidget*>(watched);
  // Inside a dialog its own overlay answers; other windows (a popup menu) answer themselves.
  if (ModalOverlay::of(receiver) || receiver->window() != window()) return false;
  const auto& open = openOverlays();
  // Every open overlay filters the application's events, so each one looks for the newest of its
  // window and only that one answers.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if ((*it)->window() == window()) return *it == this;
  }
  return false;
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends a ShortcutOverride before the key press; accepting it keeps Escape from triggering a
  // shortcut, and the press that follows does the closing. Both are swallowed even when the
  // overlay may not be dismissed.
  if (takesEscapeOutside(watched, event)) {
    event->accept();
    if (event->type() == QEvent::KeyPress && barrierDismissible_) dismiss();
    return true;
  }
  if (watched == panel_ && draggable_ && !closed_ && handleDrag(event)) return true;
  if (watched == panel_ && event->type() == QEvent::LayoutRequest && !closed_) {
    layoutPanel();
    errors::placeToastsAnew(window());
  }
  // No layout manages the overlay, so it follows the host's size by hand.
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    layoutPanel();
  }
  return QWidget::eventFilter(watched, event);
}

void ModalOverlay::layoutPanel() {
  const QSize area = size();
  // A minimum the panel sets on itself binds like its layout's.
  QSize hint = panel_->sizeHint().expandedTo(panel_->minimumSizeHint()).expandedTo(panel_->minimumSize());
  if (placement_ == Placement::center) {
    const int margin = style::kDialogWindowMargin;
    // A panel that bounds its own width (wide editors) replaces the kit's bound; one that asks for more
    // than the kit's bound gets it.
    const int maxWidth = panel_->maximumWidth() < QWIDGETSIZE_MAX
                             ? panel_->maximumWidth()
                             : std::max(style::kDialogMaxWidth, panel_->minimumWidth());
    // The lower bound shrinks to maxWidth when that is smaller, as std::clamp needs low <= high: a
    // panel capped at 200 under a larger kDialogMinWidth gets 200. The window's width less both
    // margins has the last word.
    const int width = std::min(std::clamp(hint.width(), std::min(style::kDialogMinWidth, maxWidth), maxWidth),
                               std::max(0, area.width() - 2 * margin));
    // Asked only once the width is final, since wrapped text grows taller as it gets narrower.
    int height = panel_->hasHeightForWidth() ? panel_->heightForWidth(width) : hint.height();
    height = std::min(height, std::max(0, area.height() - 2 * margin));
    panel_->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width, height);
    return;
  }
  auto bound = [](double value, double low, double high) {
    return static_cast<int>(std::floor(std::clamp(value, low, std::isinf(high) ? value : high)));
  };
  switch (side_) {
    case SheetSide::left:
    case SheetSide::right: {
      // The hint is raised to maxWidth and then bounded by it, so a side sheet does not shrink to
      // its content: with a maximum of 400, hints of 250 and 500 both give 400.
      const int width = bound(std::max<double>(hint.width(), constraints_.maxWidth), constraints_.minWidth,
                              constraints_.maxWidth);
      const int x = side_ == SheetSide::left ? 0 : area.width() - width;
      panel_->setGeometry(x, 0, width, area.height());
      return;
    }
    case SheetSide::top:
    case SheetSide::bottom: {
      // Here the content counts: a hint of 300 within bounds of 100 and 600 stays 300, and a
      // bottom sheet in an area 800 high then starts at y 500.
      const int height = bound(hint.height(), constraints_.minHeight, constraints_.maxHeight);
      const int y = side_ == SheetSide::top ? 0 : area.height() - height;
      panel_->setGeometry(0, y, area.width(), height);
      return;
    }
  }
}

}  // namespace vorlen::views
