/*
 * Draws the fields and buttons of the to-do dialogs by hand, taking colours from the theme in
 * effect at each paint. One painter draws a dot, glyph and cut text for both the rows of the
 * select's list and its closed box, so the two look alike. The select keeps its entries in a
 * vector that runs parallel to the combo box rows, and a separate text for the closed box, so both
 * setters must be used to refresh it fully. Swatches and icon buttons only hold state and repaint
 * when it changes.
 */
#include "todo_form_widgets.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/themed_label.h"
#include "richtext/editors/todo/todo_style.h"

namespace vorlen::todo {

namespace {

// Called anew in each paint and held no longer than that, so a changed theme shows at the next
// repaint.
const theme::ThemeColors& colorsOf(const QWidget* widget) {
  return theme::ThemeScope::themeOf(widget).colors;
}

void paintFieldFrame(QPainter& p, const QWidget* field, bool focused) {
  views::paintFieldFrame(p, field, QRectF(field->rect()), focused, todoFieldMetrics());
}

// Dot, glyph and the text cut to the width, from the left of the box.
void paintEntry(QPainter& p, const QRect& box, const SelectEntry& entry, const QColor& textColor,
                const QFont& font, qreal dpr) {
  // This moves right past each part that is drawn, so an entry without dot or glyph starts its
  // text at the left edge.
  int x = box.left();
  const int mid = box.center().y();
  p.setRenderHint(QPainter::Antialiasing);
  if (entry.dot) {
    p.setPen(Qt::NoPen);
    p.setBrush(entry.color);
    p.drawEllipse(QRectF(x, mid - style::kTypeDotSize / 2.0, style::kTypeDotSize, style::kTypeDotSize));
    x += style::kTypeDotSize + style::kEntryGap;
  }
  if (!entry.iconKey.isEmpty()) {
    p.drawPixmap(x, mid - style::kEntryGlyphSize / 2,
                 todoTypeGlyph(entry.iconKey, style::kEntryGlyphSize, entry.color, dpr));
    x += style::kEntryGlyphSize + style::kEntryGap;
  }
  // A box narrower than its dot and glyph would give a negative width; it is held at 0 instead.
  const QRect textBox(x, box.top(), std::max(0, box.right() - x), box.height());
  p.setFont(font);
  p.setPen(textColor);
  p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetrics(font).elidedText(entry.text, Qt::ElideRight, textBox.width()));
}

// Draws the list rows from the select's entries, not from the model's text, so row i must be entry
// i. The select is its parent, which keeps the pointer valid for as long as the delegate lives.
class SelectEntryDelegate : public QStyledItemDelegate {
 public:
  explicit SelectEntryDelegate(TodoSelect* select) : QStyledItemDelegate(select), select_(select) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto& entries = select_->entries();
    // A row without an entry draws nothing, which guards the index below while the entries and the
    // rows are being replaced one after the other.
    if (index.row() < 0 || size_t(index.row()) >= entries.size()) return;
    const auto& c = colorsOf(select_);
    p->save();
    const bool current = index.row() == select_->currentIndex();
    // The bit test binds tighter than the "or": the fill appears for a hovered row or for the
    // current one.
    if (option.state & QStyle::State_MouseOver || current) {
      p->setRenderHint(QPainter::Antialiasing);
      p->setPen(Qt::NoPen);
      p->setBrush(c.muted);
      p->drawRoundedRect(QRectF(option.rect).adjusted(2, 1, -2, -1), 6, 6);
    }
    paintEntry(*p, option.rect.adjusted(style::kFieldPaddingX, 0, -style::kFieldPaddingX, 0),
               entries[size_t(index.row())], c.foreground, select_->font(), select_->devicePixelRatioF());
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), style::kEntryHeight};
  }

 private:
  TodoSelect* select_;
};

}  // namespace

// The layout makes the box the parent of both label and field, so the field is deleted with the
// box. Without a parent the caller owns the box.
QWidget* labeledField(const QString& label, QWidget* field, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kLabelGap);
  auto* title = new views::ThemedLabel(label, views::TextRole::foreground, views::TextSize::body14);
  title->setWeight(QFont::Medium);
  title->setBuddy(field);
  column->addWidget(title);
  column->addWidget(field);
  return box;
}

// The line field, the text area and the select's own frame all take their sizes from here, so a
// change keeps them aligned.
views::FieldMetrics todoFieldMetrics() {
  return {style::kFieldHeight, style::kFieldPaddingX, style::kFieldPaddingY, style::kFieldRadius,
          style::kFieldBorderWidth};
}

TodoLineField::TodoLineField(QWidget* parent) : views::LineField({}, parent, todoFieldMetrics()) {}

TodoContentField::TodoContentField(QWidget* parent)
    : views::TextArea(1, style::kContentMaxLines, {}, parent, todoFieldMetrics()) {}

TodoSelect::TodoSelect(const QString& hint, QWidget* parent) : QComboBox(parent), hint_(hint) {
  setItemDelegate(new SelectEntryDelegate(this));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Keeps the choice by value, not by row: with values 3, 5, 7 and 5 chosen, new entries 5, 9 move
// the current row from 1 to 0. The text of the closed box is left as it was.
void TodoSelect::setEntries(const std::vector<SelectEntry>& entries) {
  // Clearing and refilling change the current index several times; listeners hear of none of it.
  const QSignalBlocker quiet(this);
  const QVariant shownValue = currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
  entries_ = entries;
  clear();
  for (const auto& entry : entries_) addItem(entry.text, entry.value);
  // Also needed when nothing was chosen, because a combo box makes the first item added to an
  // empty list current. A value that is gone gives -1, no choice.
  setCurrentIndex(findData(shownValue));
  update();
}

// Text and value are independent: a value that no entry holds leaves no row current, and the
// closed box then draws the text alone, without dot or glyph.
void TodoSelect::setShown(const QString& text, const QVariant& value) {
  const QSignalBlocker quiet(this);
  shown_ = text;
  setCurrentIndex(findData(value));
  // The text may change while the index stays the same, and then nothing else would ask for a
  // repaint.
  update();
}

QSize TodoSelect::sizeHint() const {
  return {160, style::kFieldHeight};
}

void TodoSelect::showPopup() {
  // The list is a window of its own: it takes the theme's palette and font from the select.
  view()->window()->setPalette(palette());
  // Set at every opening and before the list shows, so a palette or font changed since the last
  // time is picked up.
  view()->setPalette(palette());
  view()->window()->setFont(font());
  QComboBox::showPopup();
}

// Paints the whole closed box without the base class: background, frame, content, then chevron.
void TodoSelect::paintEvent(QPaintEvent*) {
  const auto& c = colorsOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(c.background);
  p.drawRoundedRect(QRectF(rect()), style::kFieldRadius, style::kFieldRadius);
  paintFieldFrame(p, this, hasFocus());
  const int arrow = 8;
  // Keeps the text off the chevron: the right side gives up the padding, the 8 px arrow and 8 px
  // of space.
  const QRect textBox = rect().adjusted(style::kFieldPaddingX, 0, -(style::kFieldPaddingX + arrow + 8), 0);
  const int index = currentIndex();
  // A current row isn't enough: with an empty shown text the hint is drawn even if an entry is
  // chosen.
  if (index >= 0 && size_t(index) < entries_.size() && !shown_.isEmpty()) {
    // The chosen entry as the list draws it, under the text the select was given.
    SelectEntry chosen = entries_[size_t(index)];
    chosen.text = shown_;
    paintEntry(p, textBox, chosen, c.foreground, font(), devicePixelRatioF());
  } else {
    const bool hinting = shown_.isEmpty();
    p.setPen(hinting ? c.mutedForeground : c.foreground);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(hinting ? hint_ : shown_, Qt::ElideRight, textBox.width()));
  }
  // The chevron.
  QPen pen(c.mutedForeground, 1.5);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  // The strokes rise 4 px from the tip, so a tip 2 px below the middle centres the chevron: at
  // height 40 it spans y 18 to 22.
  const QPointF tip(width() - style::kFieldPaddingX - arrow / 2.0, height() / 2.0 + 2);
  p.drawLine(tip, tip + QPointF(-arrow / 2.0, -arrow / 2.0));
  p.drawLine(tip, tip + QPointF(arrow / 2.0, -arrow / 2.0));
}

TodoIconButton::TodoIconButton(TodoActionIcon icon, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
  // The button has no text of its own, so the tooltip also serves as its name for screen readers.
  setToolTip(tooltip);
  setAccessibleName(tooltip);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TodoIconButton::sizeHint() const {
  return {style::kIconButtonSize, style::kIconButtonSize};
}

void TodoIconButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TodoIconButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void TodoIconButton::paintEvent(QPaintEvent*) {
  const auto& c = colorsOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Keyboard focus has no ring here; it shows as the same fill as hover and press.
  if (hovered_ || isDown() || hasFocus()) {
    p.setPen(Qt::NoPen);
    p.setBrush(c.muted);
    p.drawRoundedRect(QRectF(rect()), style::kIconButtonRadius, style::kIconButtonRadius);
  }
  const QColor ink = isEnabled() ? c.foreground : c.mutedForeground;
  const QPoint at((width() - style::kIconButtonGlyph) / 2, (height() - style::kIconButtonGlyph) / 2);
  p.drawPixmap(at, todoActionIcon(icon_, style::kIconButtonGlyph, ink, devicePixelRatioF()));
}

TodoCheckBox::TodoCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  setCursor(Qt::PointingHandCursor);
}

QSize TodoCheckBox::sizeHint() const {
  const QFontMetrics metrics(font());
  // The box ends at x 17 and the text starts one gap later, so this leaves 3 px spare after the
  // text. At least 20 px of height hold the 16 px box.
  return {18 + style::kEntryGap + metrics.horizontalAdvance(text()) + 2, std::max(20, metrics.height() + 4)};
}

void TodoCheckBox::paintEvent(QPaintEvent*) {
  const auto& c = colorsOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(1, (height() - 16) / 2.0, 16, 16);
  if (isChecked()) {
    p.setPen(Qt::NoPen);
    p.setBrush(c.primary);
    p.drawRoundedRect(box, 4, 4);
    QPen tick(c.primaryForeground, 2);
    tick.setCapStyle(Qt::RoundCap);
    tick.setJoinStyle(Qt::RoundJoin);
    p.setPen(tick);
    QPainterPath path;
    // At height 20 the box is at (1, 2), and the tick runs (5, 10), (8, 13), (13, 7).
    path.moveTo(box.left() + 4, box.center().y());
    path.lineTo(box.left() + 7, box.center().y() + 3);
    path.lineTo(box.right() - 4, box.top() + 5);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  } else {
    p.setPen(QPen(hasFocus() ? c.ring : c.mutedForeground, 1.5));
    p.setBrush(Qt::NoBrush);
    // Pulled in by half the 1.5 px pen, so the outline's outer edge matches the filled box and
    // checking it doesn't change its size.
    p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
  }
  p.setPen(c.foreground);
  p.drawText(QRect(int(box.right()) + style::kEntryGap, 0, width(), height()),
             Qt::AlignVCenter | Qt::AlignLeft, text());
}

ColorSwatch::ColorSwatch(const QString& label, const QString& color, QWidget* parent)
    : QAbstractButton(parent), color_(color) {
  setToolTip(label);
  setAccessibleName(label);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColorSwatch::setChosen(bool chosen) {
  if (chosen_ == chosen) return;
  chosen_ = chosen;
  update();
}

QSize ColorSwatch::sizeHint() const {
  // Room around the square for the ring: half the gap between two swatches on each side.
  const int room = style::kSwatchGap / 2;
  return {style::kSwatchSize + 2 * room, style::kSwatchSize + 2 * room};
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  const auto& c = colorsOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF square((width() - style::kSwatchSize) / 2.0, (height() - style::kSwatchSize) / 2.0,
                      style::kSwatchSize, style::kSwatchSize);
  const QColor fill = parseTodoTypeColor(color_);
  if (chosen_) {
    // A soft shadow under the square, then the ring around it.
    for (int i = style::kSwatchShadowBlur / 2; i > 0; --i) {
      QColor shade = fill;
      shade.setAlphaF(0.08);
      p.setPen(Qt::NoPen);
      p.setBrush(shade);
      p.drawRoundedRect(square.adjusted(-i, -i + 1, i, i + 1), style::kSwatchRadius + i,
                        style::kSwatchRadius + i);
    }
  }
  p.setPen(Qt::NoPen);
  // Drawn after the shadow, whose layers also cover the square's own area.
  p.setBrush(fill);
  p.drawRoundedRect(square, style::kSwatchRadius, style::kSwatchRadius);
  if (chosen_) {
    // A pen straddles its path, so the path lies half a ring width beyond the gap: gap 2 and width
    // 2 put it 3 px out, with the ring covering 2 to 4.
    const double out = style::kSwatchRingGap + style::kSwatchRingWidth / 2;
    p.setPen(QPen(c.foreground, style::kSwatchRingWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(square.adjusted(-out, -out, out, out), style::kSwatchRadius + out,
                      style::kSwatchRadius + out);
  }
}

}  // namespace vorlen::todo
