/*
 * Paints a flat button from a glyph painter and the theme's colours, and runs its own tooltip as a
 * separate window. Hovering shows the tooltip at once and a held press shows it through a one-shot
 * timer; leaving, hiding or destroying the button removes it. Clicks still come from the base
 * class, so the mouse overrides must pass their events on.
 */
#include "richtext/editors/views/rich_toolbar_icon_button.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "richtext/editors/views/editor_views_style.h"

namespace vorlen::editor_views {

RichToolbarIconButton::RichToolbarIconButton(const QString& label, EditorIcon icon,
                                             std::function<void()> onPressed, bool active, QWidget* parent)
    : RichToolbarIconButton(label, glyphOf(icon), std::move(onPressed), active, parent) {
  // Set only here, after delegating; the glyph constructor leaves the icon empty.
  icon_ = icon;
}

RichToolbarIconButton::RichToolbarIconButton(const QString& label, GlyphPainter glyph,
                                             std::function<void()> onPressed, bool active, QWidget* parent)
    : QAbstractButton(parent), label_(label), glyph_(std::move(glyph)), active_(active) {
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(label);
  // Reachable by the Tab key only: a click does not take the focus from the editor being typed in.
  setFocusPolicy(Qt::TabFocus);
  longPress_.setSingleShot(true);
  longPress_.setInterval(style::kLongPressMs);
  connect(&longPress_, &QTimer::timeout, this, &RichToolbarIconButton::showTooltip);
  // An empty function is left unconnected, since calling one would throw.
  if (onPressed) connect(this, &QAbstractButton::clicked, this, [onPressed] { onPressed(); });
}

RichToolbarIconButton::~RichToolbarIconButton() {
  // The tooltip has no parent widget to delete it, so it has to go here.
  hideTooltip();
}

void RichToolbarIconButton::setActive(bool active) {
  active_ = active;
  update();
}

QWidget* RichToolbarIconButton::shownTooltip() const {
  return tooltip_ && tooltip_->isVisible() ? tooltip_.data() : nullptr;
}

QSize RichToolbarIconButton::sizeHint() const {
  return {style::kToolbarButtonSize, style::kToolbarButtonSize};
}

void RichToolbarIconButton::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = Qt::transparent;
  // Active or pressed wins over hover, which gets the same colour at 60 percent. A disabled button
  // shows no hover but keeps its active fill.
  if (active_ || isDown()) {
    fill = theme.colors.muted;
  } else if (hovered_ && isEnabled()) {
    fill = theme.colors.muted;
    fill.setAlphaF(0.6f);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(rect()), style::kToolbarButtonRadius, style::kToolbarButtonRadius);
  const QColor ink = isEnabled() ? theme.colors.foreground : theme.colors.mutedForeground;
  const QPixmap glyph = glyph_(style::kToolbarIconSize, ink, devicePixelRatioF());
  // The pixmap counts device pixels, so its size is divided by its ratio before centring: 36
  // pixels at ratio 2 take 18 units and start at 7 in a button 32 wide.
  const QSizeF glyphSize = QSizeF(glyph.size()) / glyph.devicePixelRatio();
  p.drawPixmap(QPointF((width() - glyphSize.width()) / 2, (height() - glyphSize.height()) / 2), glyph);
}

void RichToolbarIconButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  showTooltip();
  QAbstractButton::enterEvent(event);
}

void RichToolbarIconButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  // Without this a pending timeout could bring the tooltip back after the pointer has gone.
  longPress_.stop();
  update();
  hideTooltip();
  QAbstractButton::leaveEvent(event);
}

void RichToolbarIconButton::mousePressEvent(QMouseEvent* event) {
  longPress_.start();
  QAbstractButton::mousePressEvent(event);
}

void RichToolbarIconButton::mouseReleaseEvent(QMouseEvent* event) {
  // Stops only a pending long press; a tooltip already shown stays until the pointer leaves or the
  // button hides.
  longPress_.stop();
  QAbstractButton::mouseReleaseEvent(event);
}

void RichToolbarIconButton::hideEvent(QHideEvent* event) {
  // As a window of its own, the tooltip would stay on screen when the button is hidden.
  hideTooltip();
  QAbstractButton::hideEvent(event);
}

void RichToolbarIconButton::showTooltip() {
  // The long-press timer may fire after the button was hidden, hence the visibility check.
  if (label_.isEmpty() || !isVisible()) return;
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  // A long press during a hover reuses the label, which is then styled and placed anew from the
  // current theme.
  if (!tooltip_) {
    tooltip_ = new QLabel(label_, nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    tooltip_->setAttribute(Qt::WA_TransparentForMouseEvents);
    tooltip_->setObjectName(QStringLiteral("rich-toolbar-tooltip"));
  }
  tooltip_->setFont(theme.font(theme.typography.small));
  tooltip_->setContentsMargins(style::kTooltipPaddingX, style::kTooltipPaddingY, style::kTooltipPaddingX,
                               style::kTooltipPaddingY);
  tooltip_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: %3px; }")
                              .arg(theme.colors.foreground.name(), theme.colors.background.name())
                              .arg(style::kTooltipRadius));
  // Has to follow the font, margins and style sheet, which decide the size, and precede the move,
  // which uses it.
  tooltip_->adjustSize();
  const QPoint top = mapToGlobal(QPoint(width() / 2, 0));
  // With the button's top centre at (500, 300), a label of 80 by 24 and a gap of 6, the label goes
  // to (460, 270).
  tooltip_->move(top.x() - tooltip_->width() / 2, top.y() - style::kTooltipGap - tooltip_->height());
  tooltip_->show();
}

void RichToolbarIconButton::hideTooltip() {
  if (!tooltip_) return;
  tooltip_->hide();
  tooltip_->deleteLater();
  // Cleared at once, so that the next show builds a new label instead of reviving one due for
  // deletion.
  tooltip_ = nullptr;
}

}  // namespace vorlen::editor_views
