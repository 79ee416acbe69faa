/*
 * Paints and sizes the toolbar's buttons and runs the choice menu of ToolbarPicker. ToolbarControl
 * supplies the hover flag and the focus and size rules; its subclasses combine the shared helpers
 * for fill, glyph and ink in their paint events. Colours are read from the theme at each paint,
 * and state setters only store values and ask for a repaint. Each sizeHint() adds up the same
 * style constants that the matching paintEvent() lays out with, so the two must be changed
 * together.
 */
#include "richtext/editors/toolbar/toolbar_buttons.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "richtext/editors/toolbar/toolbar_style.h"

namespace vorlen::toolbar {

namespace {

QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(float(color.alphaF() * opacity));
  return color;
}

void paintButtonFill(QPainter& p, const QRectF& box, const QColor& fill) {
  if (fill.alpha() == 0) return;
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(box, style::kIconButtonRadius, style::kIconButtonRadius);
}

// The fill of a toolbar button that is neither selected nor open: muted while pressed or hovered.
QColor restingFill(const theme::AppTheme& theme, bool down, bool hovered) {
  // Pressed comes before hovered, so a button held down shows the full muted colour and not the
  // fainter hover one.
  if (down) return theme.colors.muted;
  if (hovered) return withOpacity(theme.colors.muted, style::kHoverFillOpacity);
  return Qt::transparent;
}

void paintGlyph(QPainter& p, const GlyphPainter& glyph, int size, const QColor& ink, qreal dpr,
                QPointF centre) {
  if (!glyph) return;
  const QPixmap pixmap = glyph(size, ink, dpr);
  // A pixmap's size is in device pixels, so it is divided by its ratio before centring. A 36 by 36
  // pixmap of ratio 2 measures 18 by 18; around the centre (19, 19) it is drawn from (10, 10).
  const QSizeF box = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
  p.drawPixmap(QPointF(centre.x() - box.width() / 2, centre.y() - box.height() / 2), pixmap);
}

QColor inkOf(const theme::AppTheme& theme, bool enabled, bool selected) {
  // Disabled is decided first, so a button that is both selected and disabled loses the primary
  // colour.
  if (!enabled) return withOpacity(theme.colors.mutedForeground, 0.6);
  return selected ? theme.colors.primary : theme.colors.foreground;
}

}  // namespace

// Only the icon's identity is captured; the pixmap is made when the painter is called, with the
// size, ink and pixel ratio of that moment.
GlyphPainter glyphOf(ToolbarIcon icon) {
  return
      [icon](int size, const QColor& color, qreal dpr) { return toolbarIconPixmap(icon, size, color, dpr); };
}

ToolbarControl::ToolbarControl(const QString& tooltip, QWidget* parent) : QAbstractButton(parent) {
  // The editor keeps the keyboard focus and its selection while its toolbar is used.
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setToolTip(tooltip);
  setAccessibleName(tooltip);
  // With a fixed policy a layout gives the control exactly its sizeHint(), so a subclass whose
  // hint changes has to announce it with updateGeometry().
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToolbarControl::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void ToolbarControl::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

ToolbarIconButton::ToolbarIconButton(GlyphPainter glyph, const QString& tooltip, QWidget* parent)
    : ToolbarControl(tooltip, parent), glyph_(std::move(glyph)) {}

void ToolbarIconButton::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

// Replaces the colour along with the visibility: a call without a colour clears the former one,
// and the bar falls back to the theme's foreground.
void ToolbarIconButton::setBar(bool shown, std::optional<QColor> color) {
  bar_ = shown;
  barColor_ = std::move(color);
  update();
}

QSize ToolbarIconButton::sizeHint() const {
  return {style::kIconButtonSize, style::kIconButtonSize};
}

void ToolbarIconButton::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The selected fill takes the place of the resting one, so a selected button looks the same when
  // hovered or pressed. A disabled button shows no hover.
  paintButtonFill(p, QRectF(rect()),
                  selected_ ? withOpacity(theme.colors.primary, style::kSelectedFillOpacity)
                            : restingFill(theme, isDown(), isHovered() && isEnabled()));
  paintGlyph(p, glyph_, style::kIconGlyphSize, inkOf(theme, isEnabled(), selected_), devicePixelRatioF(),
             QRectF(rect()).center());
  if (bar_) {
    p.setPen(Qt::NoPen);
    p.setBrush(barColor_.value_or(theme.colors.foreground));
    p.drawRoundedRect(
        QRectF(style::kColorBarInsetX, height() - style::kColorBarBottom - style::kColorBarHeight,
               width() - 2 * style::kColorBarInsetX, style::kColorBarHeight),
        1, 1);
  }
}

ToolbarLabeledButton::ToolbarLabeledButton(GlyphPainter glyph, const QString& label, const QString& tooltip,
                                           QWidget* parent)
    : ToolbarControl(tooltip, parent), glyph_(std::move(glyph)) {
  setText(label);
  // Overrides the accessible name that the base constructor took from the tooltip.
  setAccessibleName(label);
}

QSize ToolbarLabeledButton::sizeHint() const {
  // From left to right: padding, glyph, gap, label, padding. The label is not capped here, unlike
  // in ToolbarPicker.
  return {style::kLabelledPaddingX * 2 + style::kLabelledGlyphSize + style::kLabelledGap +
              QFontMetrics(font()).horizontalAdvance(text()),
          style::kIconButtonSize};
}

void ToolbarLabeledButton::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintButtonFill(p, QRectF(rect()), restingFill(theme, isDown(), isHovered() && isEnabled()));
  const QColor ink = inkOf(theme, isEnabled(), false);
  paintGlyph(p, glyph_, style::kLabelledGlyphSize, ink, devicePixelRatioF(),
             QPointF(style::kLabelledPaddingX + style::kLabelledGlyphSize / 2.0, height() / 2.0));
  p.setPen(ink);
  p.setFont(font());
  const int textLeft = style::kLabelledPaddingX + style::kLabelledGlyphSize + style::kLabelledGap;
  // At the hinted width the text box is the label's advance plus 1, a spare unit at the right
  // edge.
  p.drawText(QRect(textLeft, 0, width() - textLeft - style::kLabelledPaddingX + 1, height()),
             Qt::AlignVCenter | Qt::AlignLeft, text());
}

QAbstractButton* toolbarLabeledIconButton(GlyphPainter glyph, const QString& label,
                                          std::function<void()> onPressed, bool compact, const QString& key,
                                          QWidget* parent) {
  // The cast gives both branches one common pointer type, which the conditional operator needs.
  // The label doubles as the tooltip in either form. With a null parent the caller has to take
  // ownership.
  QAbstractButton* button =
      compact ? static_cast<QAbstractButton*>(new ToolbarIconButton(std::move(glyph), label, parent))
              : new ToolbarLabeledButton(std::move(glyph), label, label, parent);
  if (!key.isEmpty()) button->setObjectName(key);
  if (onPressed) QObject::connect(button, &QAbstractButton::clicked, button, [onPressed] { onPressed(); });
  return button;
}

ToolbarPicker::ToolbarPicker(const QString& tooltip, std::vector<ToolbarChoice> choices, QWidget* parent)
    : ToolbarControl(tooltip, parent), choices_(std::move(choices)) {
  connect(this, &QAbstractButton::clicked, this, &ToolbarPicker::openMenu);
}

ToolbarPicker::~ToolbarPicker() {
  // The menu is created without a parent, so nothing else would delete it with the picker;
  // deleting a null pointer does nothing when it was never opened.
  delete menu_;
}

void ToolbarPicker::setCurrent(const QString& label, std::optional<QString> value) {
  // Compared before setText(), because afterwards text() would equal the label every time and no
  // size change would be noticed.
  const bool resized = label != text();
  setText(label);
  current_ = std::move(value);
  // A menu that already exists is rebuilt, so its check mark follows the new value even while it
  // is open.
  if (menu_) fillMenu();
  if (resized) updateGeometry();
  update();
}

// Needs an existing menu, which both callers make sure of. The theme and font are taken again at
// each rebuild, so a theme change shows at the next opening.
void ToolbarPicker::fillMenu() {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  menu_->clear();
  menu_->setPalette(theme.qtPalette());
  menu_->setFont(font());
  for (const ToolbarChoice& choice : choices_) {
    QAction* action = menu_->addAction(choice.label);
    action->setCheckable(true);
    // With no current value nothing is checked; if several choices shared the value, each of them
    // would be.
    action->setChecked(current_ && *current_ == choice.value);
    connect(action, &QAction::triggered, this, [this, value = choice.value] { emit chosen(value); });
  }
}

void ToolbarPicker::openMenu() {
  // The menu is a window of its own: it takes the theme's colours itself.
  if (!menu_) menu_ = new QMenu;
  // The name is set at every opening, so it follows a later change of the picker's own name: a
  // picker named "size" has a menu named "size-menu".
  menu_->setObjectName(objectName() + QStringLiteral("-menu"));
  fillMenu();
  // popup() returns at once; the choice arrives later through the triggered signal of an action.
  menu_->popup(mapToGlobal(QPoint(0, height())));
}

QSize ToolbarPicker::sizeHint() const {
  const QFontMetrics metrics(font());
  // A long label stops widening the button at kPickerMaxLabelWidth, and paintEvent() shortens it
  // with an ellipsis.
  const int label = std::min(metrics.horizontalAdvance(text()), style::kPickerMaxLabelWidth);
  return {style::kPickerPaddingX * 2 + label + style::kPickerChevronGap + style::kPickerChevronSize,
          style::kIconButtonSize};
}

void ToolbarPicker::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // An open menu keeps the button in its pressed look after the mouse button is released.
  paintButtonFill(p, QRectF(rect()),
                  restingFill(theme, isDown() || (menu_ && menu_->isVisible()), isHovered()));
  const QRect inner = rect().adjusted(style::kPickerPaddingX, 0, -style::kPickerPaddingX, 0);
  const QRect labelBox = inner.adjusted(0, 0, -(style::kPickerChevronGap + style::kPickerChevronSize), 0);
  p.setPen(theme.colors.foreground);
  p.setFont(font());
  p.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetrics(font()).elidedText(text(), Qt::ElideRight, labelBox.width()));
  const QPixmap chevron = toolbarIconPixmap(ToolbarIcon::chevronDown, style::kPickerChevronSize,
                                            theme.colors.mutedForeground, devicePixelRatioF());
  // QRect::right() is one less than the true edge, hence the added 1. An inner box from 10 with
  // width 80 has right() 89 and its edge at 90, so a chevron of 14 would start at 76.
  p.drawPixmap(
      QPointF(inner.right() + 1 - style::kPickerChevronSize, (height() - style::kPickerChevronSize) / 2.0),
      chevron);
}

}  // namespace vorlen::toolbar
