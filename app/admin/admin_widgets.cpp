/*
 * Builds and paints the consoles' shared widgets by hand from the theme of the scope they sit in.
 * The painting code looks its colours up at paint time, so a repaint is enough to follow a theme
 * change; the badge also keeps a font and a text colour that it has to renew itself. Layout
 * helpers hand back bare widgets or labels for the caller to place, and clearing a layout is the
 * counterpart that disposes of them. Outlines are drawn on rectangles inset by half a pixel, which
 * keeps a 1 px pen sharp.
 */
#include "admin/admin_widgets.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextLayout>

#include "admin/admin_style.h"
#include "frame/theme/contrast_roles.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/divider_line.h"
#include "frame/views/icon_view.h"
#include "richtext/editors/views/flow_layout.h"

namespace vorlen::admin {

namespace {

const theme::ThemeColors& colorsOf(const QWidget* widget) {
  return theme::ThemeScope::themeOf(widget).colors;
}

}  // namespace

// Centres the inner widget with stretches of 1, 100 and 1 around a maximum width. With maxWidth
// 720 in a 1020 px viewport the inner widget stops at 720 and the remaining 300 px split into 150
// on either side; in a 600 px viewport it takes about 588. With maxWidth 0 the side stretches are
// 0 and it gets the whole width.
ScrollColumn::ScrollColumn(int maxWidth, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  auto* inner = new QWidget;
  if (maxWidth > 0) inner->setMaximumWidth(maxWidth);
  column_ = new QVBoxLayout(inner);
  column_->setContentsMargins(0, 0, 0, style::kPagePadding);
  column_->setSpacing(style::kColumnSpacing);
  column_->setAlignment(Qt::AlignTop);
  row->addStretch(maxWidth > 0 ? 1 : 0);
  row->addWidget(inner, maxWidth > 0 ? 100 : 1);
  row->addStretch(maxWidth > 0 ? 1 : 0);
  // The scroll area takes ownership of body. Qt wants the layout installed before this call,
  // otherwise the content is not shown.
  setWidget(body);
  viewport()->setAutoFillBackground(false);
}

// Only the items go; the layout keeps its margins, spacing and alignment, so the column can be
// filled again straight away.
void ScrollColumn::clear() {
  clearLayout(column_);
}

// Takes items from the front until none is left. An item is either a widget's wrapper, whose
// widget has to be disposed of separately, or a nested layout, which is its own item.
void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Out of the tree at once, so nothing finds it any more; deleted once its own events are done.
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    // A nested layout is emptied before it is deleted, because deleting a layout leaves the
    // widgets it arranged alive under their parent.
    if (QLayout* inner = item->layout()) clearLayout(inner);
    delete item;
  }
}

// The page must not have a layout yet, since Qt refuses to install a second one. The page owns the
// returned column.
ScrollColumn* pageColumn(QWidget* page, int maxWidth) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new ScrollColumn(maxWidth);
  scroll->setObjectName(QStringLiteral("admin-page-column"));
  layout->addWidget(scroll);
  return scroll;
}

TileButton::TileButton(QWidget* parent) : QAbstractButton(parent) {
  // Labels inside draw with the text role of this background, not a button's.
  setBackgroundRole(QPalette::Window);
  setForegroundRole(QPalette::WindowText);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  // The height stays at the size hint, which comes from the layout placed inside the tile.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Hovering or clicking on the view reaches the tile behind it, so its hover fill and its clicked
// signal work across the content too.
void TileButton::passMouseThrough(QWidget* view) {
  view->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (auto* child : view->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// An idle tile paints nothing and shows the page behind it. Hover, focus and press share the same
// fill; focus adds the ring.
void TileButton::paintEvent(QPaintEvent*) {
  if (!underMouse() && !hasFocus() && !isDown()) return;
  const auto& c = colorsOf(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // The inset of 2 px leaves room for the ring inside the widget's bounds, where it is not
  // clipped.
  shape.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), style::kFieldRadius, style::kFieldRadius);
  painter.fillPath(shape, c.muted);
  if (hasFocus()) {
    painter.setPen(QPen(c.ring, 1));
    painter.drawPath(shape);
  }
}

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  setCursor(Qt::PointingHandCursor);
}

// Box, an 8 px gap, the text and 2 px of slack: a text 60 px wide and 17 px high gives 16 + 8 + 60
// + 2 = 86 by max(16, 17) + 8 = 25. The gap must match the text offset in paintEvent.
QSize CheckBox::sizeHint() const {
  const QFontMetrics m(font());
  return {style::kCheckBoxSize + 8 + m.horizontalAdvance(text()) + 2,
          std::max(style::kCheckBoxSize, m.height()) + 8};
}

void CheckBox::paintEvent(QPaintEvent*) {
  const auto& c = colorsOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // In a 24 px high widget the box starts at y = (24 - 16) / 2 + 0.5 = 4.5 and is 15 px wide, so
  // its outline covers exactly 16 whole pixels.
  const QRectF box(0.5, (height() - style::kCheckBoxSize) / 2.0 + 0.5, style::kCheckBoxSize - 1,
                   style::kCheckBoxSize - 1);
  QColor edge = isChecked() ? c.primary : theme::fieldOutline(c);
  if (!isEnabled()) edge.setAlphaF(0.5);
  p.setPen(QPen(hasFocus() ? c.ring : edge, 1));
  // The fill reuses the edge colour, so a disabled checked box is half transparent inside as well;
  // focus changes the outline alone.
  p.setBrush(isChecked() ? edge : Qt::transparent);
  p.drawRoundedRect(box, 3, 3);
  if (isChecked()) {
    QPen tick(c.primaryForeground, 1.8);
    tick.setCapStyle(Qt::RoundCap);
    p.setPen(tick);
    const QPointF o = box.topLeft();
    const double s = box.width();
    // The tick's points are fractions of the box: at 15 px they lie at (3.3, 7.8), (6.3, 10.8) and
    // (11.7, 4.5) from its corner.
    p.drawPolyline(QPolygonF{o + QPointF(s * 0.22, s * 0.52), o + QPointF(s * 0.42, s * 0.72),
                             o + QPointF(s * 0.78, s * 0.3)});
  }
  QColor ink = c.foreground;
  if (!isEnabled()) ink = c.mutedForeground;
  p.setPen(ink);
  p.setFont(font());
  p.drawText(QRect(style::kCheckBoxSize + 8, 0, width() - style::kCheckBoxSize - 8, height()),
             Qt::AlignVCenter | Qt::AlignLeft, text());
}

Select::Select(QWidget* parent) : views::KitSelect(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

Badge::Badge(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setContentsMargins(style::kBadgePaddingX, 0, style::kBadgePaddingX, 0);
  setFixedHeight(style::kBadgeHeight);
  setAlignment(Qt::AlignCenter);
  // No change event has arrived yet, so the first font and colour are set here.
  applyTheme();
}

void Badge::applyTheme() {
  // Setting the palette below sends a PaletteChange, which leads back here through changeEvent;
  // the flag stops that recursion.
  if (applying_) return;
  applying_ = true;
  const auto& t = theme::ThemeScope::themeOf(this);
  QFont f = t.font(t.typography.small);
  f.setWeight(QFont::Medium);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, t.colors.foreground);
  setPalette(pal);
  applying_ = false;
}

void Badge::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // A new parent can put the badge under another theme scope, so a badge created without a parent
  // gets its real look once it is placed.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyTheme();
}

void Badge::paintEvent(QPaintEvent* event) {
  const auto& c = colorsOf(this);
  {
    // The inner block ends this painter before QLabel opens its own on the same widget; two active
    // painters on one device are not allowed. The fill comes first so the text lies on it.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.border, 1));
    p.setBrush(c.muted);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kBadgeRadius,
                      style::kBadgeRadius);
  }
  QLabel::paintEvent(event);
}

Chip::Chip(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
}

QSize Chip::sizeHint() const {
  // The 18 px for the check mark, a 14 px icon and a 4 px gap, are reserved even while unchecked,
  // so toggling a chip never shifts its neighbours. A 40 px text gives 40 + 24 + 18 = 82.
  return {fontMetrics().horizontalAdvance(text()) + 2 * style::kChipPaddingX + 18, style::kChipHeight};
}

void Chip::paintEvent(QPaintEvent*) {
  const auto& c = colorsOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(hasFocus() ? c.ring : (isChecked() ? c.primary : theme::fieldOutline(c)), 1));
  p.setBrush(isChecked() ? c.primary : c.background);
  p.drawRoundedRect(box, height() / 2.0, height() / 2.0);
  const QColor ink = isChecked() ? c.primaryForeground : c.foreground;
  int x = style::kChipPaddingX;
  if (isChecked()) {
    p.drawPixmap(x, (height() - 14) / 2,
                 views::iconPixmap(views::AppIcon::check, 14, ink, devicePixelRatioF()));
    // In an 82 px chip the text now starts at 30 and has 82 - 30 - 12 = 40 px, just the width
    // sizeHint measured.
    x += 18;
  }
  p.setPen(ink);
  p.setFont(font());
  p.drawText(QRect(x, 0, width() - x - style::kChipPaddingX, height()), Qt::AlignVCenter | Qt::AlignLeft,
             text());
}

Card::Card(QWidget* parent) : QFrame(parent) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(style::kCardPadding, style::kCardPadding, style::kCardPadding,
                              style::kCardPadding);
  column_->setSpacing(style::kCardSpacing);
}

void Card::paintEvent(QPaintEvent*) {
  const auto& c = colorsOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A soft shadow under the card lifts it off the page.
  QColor shadow(0, 0, 0, theme::ThemeScope::themeOf(this).dark ? 60 : 18);
  p.setPen(Qt::NoPen);
  p.setBrush(shadow);
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, 0), style::kCardRadius, style::kCardRadius);
  p.setPen(QPen(c.border, 1));
  p.setBrush(c.card);
  // The card ends 2.5 px above the widget's bottom while the shadow runs to the edge, so a strip
  // of about 2 px stays visible below. The shadow has to be painted first.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -2.5), style::kCardRadius, style::kCardRadius);
}

Alert::Alert(const QString& text, QWidget* action, bool destructive, QWidget* parent)
    : QFrame(parent), destructive_(destructive) {
  setObjectName(QStringLiteral("admin-alert"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(style::kCardPadding, style::kCardPadding - 4, style::kCardPadding,
                          style::kCardPadding - 4);
  row->setSpacing(style::kCardSpacing + 4);
  auto* icon = new views::IconView(views::AppIcon::warning, 18,
                                   destructive ? views::IconRole::destructive : views::IconRole::foreground);
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(style::kCardSpacing);
  label_ =
      new views::ThemedLabel(text, destructive ? views::TextRole::destructive : views::TextRole::foreground,
                             views::TextSize::body14);
  label_->setObjectName(QStringLiteral("alert-text"));
  label_->setWordWrap(true);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  texts->addWidget(label_);
  // The action joins the text's column, so it lines up with the text and not with the icon; the
  // alert becomes its parent.
  if (action) texts->addWidget(action, 0, Qt::AlignLeft);
  row->addLayout(texts, 1);
}

QString Alert::text() const {
  return label_->text();
}

void Alert::paintEvent(QPaintEvent*) {
  const auto& c = colorsOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor tint = destructive_ ? c.destructive : c.foreground;
  tint.setAlphaF(0.06);
  p.setPen(QPen(destructive_ ? c.destructive : c.border, 1));
  p.setBrush(tint);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kCardRadius, style::kCardRadius);
}

// A gap of 0 or less falls back to kWrapGap. The row has no parent until the caller places it.
QWidget* wrappingRow(const QList<QWidget*>& items, int gap) {
  auto* row = new QWidget;
  const int spacing = gap > 0 ? gap : style::kWrapGap;
  auto* flow = new editor_views::FlowLayout(spacing, spacing, row);
  flow->setContentsMargins(0, 0, 0, 0);
  for (QWidget* item : items) flow->addWidget(item);
  return row;
}

QWidget* divider() {
  return new views::DividerLine(QStringLiteral("admin-divider"));
}

views::ThemedLabel* sectionTitle(const QString& text) {
  auto* label = new views::ThemedLabel(text, views::TextRole::foreground, views::TextSize::large16);
  label->setWeight(QFont::DemiBold);
  label->setWordWrap(true);
  return label;
}

views::ThemedLabel* mutedText(const QString& text, views::TextSize size) {
  auto* label = new views::ThemedLabel(text, views::TextRole::mutedForeground, size);
  label->setWordWrap(true);
  return label;
}

views::ThemedLabel* selectableText(const QString& text, views::TextRole role, views::TextSize size) {
  auto* label = new views::ThemedLabel(text, role, size);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// These two greens are fixed values outside the theme's roles, so the theme's dark flag picks
// between them.
QColor successColor(const QWidget* widget) {
  return theme::ThemeScope::themeOf(widget).dark ? style::kSuccessDark : style::kSuccessLight;
}

}  // namespace vorlen::admin
