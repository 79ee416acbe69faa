/*
 * Swaps two handles around a side sheet: a tap on the rail's own handle runs open(), which shows a
 * SheetBody holding the content and a second, closing handle, while the first one fades out. The
 * closing handle, the sheet's callback and Escape reach the close() coroutine through
 * startClose(); the beforeLeave slot awaits it directly. sheetOpen_, closing_ and controller_
 * decide which of these calls does anything, and rebuild() picks the handle to show from
 * sheetOpen_. Callbacks can come after the rail has gone, and it can go while close() is
 * suspended, so both check a QPointer to it.
 */
#include "flow/editor/views/child_reference_rail.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <algorithm>

#include "flow/editor/views/child_reference_rail_style.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"
#include "frame/views/shape_path.h"
#include "node/sessions/child_node_catalog.h"

namespace vorlen::flow_editor {

using namespace style;

namespace {

// The sheet's panel: the theme's background with rounded right corners, the management panel on the left
// and the close handle centred on the right edge.
class SheetPanel : public QWidget {
 public:
  // Adding both widgets to the row makes the panel their parent, so they go with it. The content
  // takes the spare width; without content the panel holds just the handle.
  SheetPanel(QWidget* content, ChildReferenceRailHandle* handle) {
    setObjectName(QStringLiteral("solution-flow-child-reference-sheet-panel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (content) row->addWidget(content, 1);
    row->addWidget(handle, 0, Qt::AlignVCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Open towards the page's edge on the left; outlined where it meets the page.
    const QPainterPath outline = views::roundedPath(QRectF(rect()).adjusted(-1, 0.5, -0.5, -0.5),
                                                    {0, kSheetPanelRadius, kSheetPanelRadius, 0});
    // The outline's left side lies at x = -1, outside the widget, so its stroke is clipped there.
    // The half-pixel inset elsewhere puts the 1-pixel border on whole pixels.
    p.fillPath(outline, colors.background);
    p.setPen(QPen(colors.border, 1));
    p.drawPath(outline);
  }
};

// The sheet: the panel aligned to the left and to the top of the area the rail stands in, at most 0.8 of
// the window's height and never beyond that area, so that it never covers the page's header above it.
class SheetBody : public QWidget {
 public:
  SheetBody(SheetPanel* panel, QWidget* area) : panel_(panel), area_(area) {
    setObjectName(QStringLiteral("solution-flow-child-reference-sheet-body"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(kSheetLeftPadding, 0, 0, 0);
    // From the area's top: a title under it is covered whole, never cut through.
    column_->addWidget(panel, kSheetPanelStretch);
    // With a stretch of 100 against 1, the panel grows to its maximum height first and this takes
    // the rest below it.
    column_->addStretch(1);
    if (area_) area_->installEventFilter(this);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    fit();
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    fit();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The area's event is observed, not consumed: the area can change its place without this
    // widget being resized.
    if (watched == area_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) fit();
    return QWidget::eventFilter(watched, event);
  }

 private:
  // Turns the area's place into margins and a height limit. With body and window 1000 high at the
  // same top and the area from y = 60 to 760, top is 60, bottom is 1000 - 760 = 240, and the panel
  // gets min(800, 700) = 700.
  void fit() {
    int top = 0;
    int bottom = 0;
    // mapTo() needs an ancestor, and the two positions compare only within one window. Otherwise
    // both margins stay 0.
    if (area_ && area_->window() == window()) {
      const int areaTop = area_->mapTo(window(), QPoint(0, 0)).y();
      const int ownTop = mapTo(window(), QPoint(0, 0)).y();
      top = std::clamp(areaTop - ownTop, 0, height());
      // top is at most height(), so this upper bound is never negative, as std::clamp requires,
      // and the two margins together never exceed the body.
      bottom = std::clamp(ownTop + height() - (areaTop + area_->height()), 0, height() - top);
    }
    const QMargins margins(kSheetLeftPadding, top, 0, bottom);
    if (column_->contentsMargins() != margins) column_->setContentsMargins(margins);
    panel_->setMaximumHeight(
        std::min(int(window()->height() * kSheetPanelHeightShare), std::max(0, height() - top - bottom)));
  }

  SheetPanel* panel_;
  // Not owned: the area can be destroyed before the sheet, and fit() then works without it.
  QPointer<QWidget> area_;
  QVBoxLayout* column_;
};

// The handle's opacity from one value to the other over the rail's fade.
QPropertyAnimation* fadeAnimation(QWidget* handle, double from, double to, QEasingCurve::Type curve) {
  // Effect and animation both belong to the handle and die with it, even midway. The opacity is
  // set before the effect is attached, since a new effect starts at 0.7. The caller starts the
  // animation.
  auto* fade = new QGraphicsOpacityEffect(handle);
  fade->setOpacity(from);
  handle->setGraphicsEffect(fade);
  auto* fading = new QPropertyAnimation(fade, "opacity", handle);
  fading->setDuration(kRailFadeMs);
  fading->setEasingCurve(curve);
  fading->setStartValue(from);
  fading->setEndValue(to);
  return fading;
}

// The pointer is a parameter, so the coroutine keeps its own copy while suspended; a lambda's
// capture would end with the lambda. Without a rail it finishes at once.
QCoro::Task<void> closeRail(QPointer<SolutionFlowChildReferenceRail> rail) {
  if (rail) co_await rail->close();
}

}  // namespace

QString childReferenceRailTooltip(int childCount) {
  const QString base = QString::fromUtf8(kRailTooltip);
  if (childCount < 1) return base + QString::fromUtf8(kRailNoChildren);
  return base + QString::fromUtf8(kRailChildCount).arg(childCount);
}

ChildReferenceRailHandle::ChildReferenceRailHandle(SolutionFlowChildReferenceHandleMode mode, int childCount,
                                                   std::function<void()> onTap, const QString& key,
                                                   QWidget* parent)
    : QWidget(parent), mode_(mode), count_(childCount), onTap_(std::move(onTap)) {
  setObjectName(key);
  setFixedSize(kRailHandleWidth, kRailHandleHeight);
  setCursor(Qt::PointingHandCursor);
}

// The size is fixed and the badge text is worked out while painting, so a repaint is enough.
void ChildReferenceRailHandle::setChildCount(int count) {
  if (count == count_) return;
  count_ = count;
  update();
}

// The close handle is given the count too but shows no badge.
QString ChildReferenceRailHandle::badgeText() const {
  if (mode_ != SolutionFlowChildReferenceHandleMode::open || count_ <= 0) return {};
  return QString::number(count_);
}

QSize ChildReferenceRailHandle::sizeHint() const {
  return {kRailHandleWidth, kRailHandleHeight};
}

void ChildReferenceRailHandle::paintEvent(QPaintEvent*) {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool open = mode_ == SolutionFlowChildReferenceHandleMode::open;
  const double r = kRailHandleRadius;
  const views::CornerRadii radii = open ? views::CornerRadii{0, r, r, 0} : views::CornerRadii{r, 0, 0, r};
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QPainterPath path = views::roundedPath(box, radii);
  p.fillPath(path, colors.card);
  p.setPen(QPen(colors.border, 1));
  p.drawPath(path);

  // The close chevron points back towards where the sheet came from, following the text direction.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const views::AppIcon icon = open ? views::AppIcon::chevronRight
                                   : (rtl ? views::AppIcon::chevronRight : views::AppIcon::chevronLeft);
  const QPixmap glyph = views::iconPixmap(icon, kRailChevronSize, colors.primary, devicePixelRatioF());
  const QString badge = badgeText();
  QFont font = this->font();
  font.setPixelSize(kRailBadgeFontSize);
  const QFontMetrics metrics(font);
  // With a text height of 12 the pill is 14 high and total is 20 + 6 + 14 = 40, so in 138 pixels
  // the chevron starts at 49 and the pill at 75. Without a badge the chevron alone is centred, at
  // 59.
  const int badgeHeight = badge.isEmpty() ? 0 : metrics.height() + 2;
  const int total = kRailChevronSize + (badge.isEmpty() ? 0 : kRailBadgeGap + badgeHeight);
  const int top = (height() - total) / 2;
  p.drawPixmap(QRect((width() - kRailChevronSize) / 2, top, kRailChevronSize, kRailChevronSize), glyph);
  if (badge.isEmpty()) return;
  // Never narrower than high, so a single digit sits in a circle and longer numbers widen it to a
  // pill.
  const int badgeWidth = std::max(badgeHeight, metrics.horizontalAdvance(badge) + 2 * kRailBadgePadding);
  const QRectF pill((width() - badgeWidth) / 2.0, top + kRailChevronSize + kRailBadgeGap, badgeWidth,
                    badgeHeight);
  p.setPen(Qt::NoPen);
  p.setBrush(colors.muted);
  p.drawRoundedRect(pill, badgeHeight / 2.0, badgeHeight / 2.0);
  p.setFont(font);
  p.setPen(colors.foreground);
  p.drawText(pill, Qt::AlignCenter, badge);
}

// Releasing outside the handle cancels the tap. The base handler still runs after onTap_, so the
// callback must not delete the handle directly.
void ChildReferenceRailHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
  QWidget::mouseReleaseEvent(event);
}

SolutionFlowChildReferenceRail::SolutionFlowChildReferenceRail(ChildReferenceRailInputs inputs,
                                                               QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("solution-flow-child-reference-rail-box"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Without a container the rail still works, but its count stays 0.
  if (inputs_.container) {
    // A child added in the sheet shows in the tooltip and the badge at once.
    auto* watch = inputs_.container->watch(node_sessions::childNodeCatalogProvider(inputs_.nodeId), this);
    connect(watch, &state::Subscription::changed, this, [this] { rebuild(); });
  }
  rebuild();
}

SolutionFlowChildReferenceRail::~SolutionFlowChildReferenceRail() {
  // The sheet may still be open here; removing a filter that is not installed does nothing.
  qApp->removeEventFilter(this);
  if (controller_) controller_->dispose();
  // The slot is shared and can outlive the rail, so it is left empty rather than holding a closure
  // for a rail that is gone.
  if (inputs_.beforeLeave) *inputs_.beforeLeave = nullptr;
}

// Can run at any time and repeatedly: it rereads the count, renews the leave slot, then either
// retires the open handle, updates it or makes a new one.
void SolutionFlowChildReferenceRail::rebuild() {
  count_ = 0;
  if (inputs_.container && !inputs_.container->isDisposed())
    count_ = int(inputs_.container->read(node_sessions::childNodeCatalogProvider(inputs_.nodeId)).size());
  // The editor awaits this close before it saves or discards.
  if (inputs_.beforeLeave) {
    QPointer<SolutionFlowChildReferenceRail> self(this);
    *inputs_.beforeLeave = [self] { return closeRail(self); };
  }
  if (sheetHandle_) sheetHandle_->setChildCount(count_);
  if (sheetOpen_) {
    if (handle_) fadeOut(handle_);
    // Cleared at once though the widget lives until its fade ends, so another rebuild() while the
    // sheet is open does not start a second fade.
    handle_ = nullptr;
    return;
  }
  if (handle_) {
    handle_->setChildCount(count_);
    handle_->setToolTip(childReferenceRailTooltip(count_));
    return;
  }
  // A handle still fading out would otherwise share the column with the new one. If it has already
  // gone, the pointer is null and the delete does nothing.
  delete fading_.data();
  QPointer<SolutionFlowChildReferenceRail> self(this);
  handle_ = new ChildReferenceRailHandle(
      SolutionFlowChildReferenceHandleMode::open, count_,
      [self] {
        if (self) self->open();
      },
      QStringLiteral("solution-flow-child-reference-visible"), this);
  handle_->setToolTip(childReferenceRailTooltip(count_));
  handle_->setProperty("tooltipKey", QStringLiteral("solution-flow-child-reference-rail"));
  layout()->addWidget(handle_);
  // Set by close() alone, so the rail's first handle appears without a fade.
  if (!fadeIn_) return;
  // The handle fades back in once the sheet has gone.
  fadeIn_ = false;
  QPropertyAnimation* fading = fadeAnimation(handle_, 0.0, 1.0, QEasingCurve::OutCubic);
  // Once the handle is opaque the effect is dropped, and painting no longer passes through it.
  connect(fading, &QPropertyAnimation::finished, handle_, [handle = handle_] {
    if (handle) handle->setGraphicsEffect(nullptr);
  });
  fading->start(QAbstractAnimation::DeleteWhenStopped);
}

void SolutionFlowChildReferenceRail::fadeOut(ChildReferenceRailHandle* handle) {
  // No tap reaches it meanwhile; a handle made before it is gone takes its place at once.
  handle->setAttribute(Qt::WA_TransparentForMouseEvents);
  fading_ = handle;
  QPropertyAnimation* fading = fadeAnimation(handle, 1.0, 0.0, QEasingCurve::InCubic);
  // Deleted later, not directly: the animation sending this signal is a child of the handle.
  connect(fading, &QPropertyAnimation::finished, handle, &QObject::deleteLater);
  fading->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget* SolutionFlowChildReferenceRail::buildSheet() {
  QPointer<SolutionFlowChildReferenceRail> self(this);
  sheetHandle_ = new ChildReferenceRailHandle(
      SolutionFlowChildReferenceHandleMode::close, count_,
      [self] {
        if (self) self->startClose();
      },
      QStringLiteral("solution-flow-child-reference-sheet-handle"));
  QWidget* content = inputs_.sheetContent ? inputs_.sheetContent() : nullptr;
  // The rail's parent is the area the sheet is fitted to.
  return new SheetBody(new SheetPanel(content, sheetHandle_), parentWidget());
}

void SolutionFlowChildReferenceRail::open() {
  if (sheetOpen_ || closing_ || controller_) return;
  QPointer<SolutionFlowChildReferenceRail> self(this);
  controller_ = views::showPersistentSideSheet(this, QString::fromUtf8(kChildReferenceSheetKey), buildSheet(),
                                               views::SheetSide::left, [self] {
                                                 if (self) self->startClose();
                                               });
  // Without a controller no state has changed, so the handle stays and a later tap can try again.
  if (!controller_) return;
  // Set before rebuild(), which chooses by it to fade the open handle out.
  sheetOpen_ = true;
  qApp->installEventFilter(this);
  rebuild();
}

// For callers that cannot await: the handle's tap, the sheet's callback and the event filter.
void SolutionFlowChildReferenceRail::startClose() {
  shell::startGuarded(QStringLiteral("SolutionFlowChildReferenceRail.close"), this,
                      [this] { return close(); });
}

QCoro::Task<void> SolutionFlowChildReferenceRail::close() {
  // A call made while a close is running returns at once and does not wait for that one.
  if (closing_ || (!sheetOpen_ && !controller_)) co_return;
  QPointer<SolutionFlowChildReferenceRail> self(this);
  // Set before the first suspension, so that calls arriving meanwhile see it.
  closing_ = true;
  qApp->removeEventFilter(this);
  try {
    // A local pointer, because after the await neither the rail's members nor the controller can
    // be taken for granted.
    if (QPointer<views::PersistentSideSheetController> controller = controller_) {
      co_await controller->close();
      if (controller) controller->dispose();
    }
  } catch (...) {
    // The members are reset only if the rail still exists; the exception goes on to the awaiter
    // either way.
    if (self) {
      self->closing_ = false;
      self->sheetOpen_ = false;
      self->controller_ = nullptr;
    }
    throw;
  }
  if (!self) co_return;
  controller_ = nullptr;
  sheetHandle_ = nullptr;
  sheetOpen_ = false;
  closing_ = false;
  // Both this and the cleared sheetOpen_ must come before rebuild(): the one asks for the fade,
  // the other lets it make a handle at all.
  fadeIn_ = true;
  rebuild();
}

bool SolutionFlowChildReferenceRail::eventFilter(QObject* watched, QEvent* event) {
  // While the sheet is open, Escape anywhere closes it and goes no further.
  const bool press = event->type() == QEvent::KeyPress;
  // Qt offers a key as ShortcutOverride first and, once that is accepted, sends it as a KeyPress
  // instead of firing a shortcut. Escape therefore passes here twice, and both events are
  // QKeyEvents.
  if ((press || event->type() == QEvent::ShortcutOverride) && sheetOpen_) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      // Taken before any shortcut of the page; the press itself closes.
      event->accept();
      if (press && !closing_) startClose();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vorlen::flow_editor
