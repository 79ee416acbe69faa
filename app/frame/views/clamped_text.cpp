/*
 * Lays out a text in a limited number of lines and paints them by hand. linesAt does the breaking
 * and eliding for both heightForWidth and paintEvent, so the height asked for matches what is
 * drawn. applyTheme picks the font from the theme and must run again when the weight, palette or
 * parent changes, because the measurements depend on that font.
 */
#include "frame/views/clamped_text.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include "frame/theme/theme_scope.h"

namespace vorlen::views {

ClampedText::ClampedText(const QString& text, int maxLines, TextRole role, TextSize size, QWidget* parent)
    : QWidget(parent), text_(text), maxLines_(maxLines), role_(role), size_(size) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setToolTip(text);
  applyTheme();
}

void ClampedText::setBold(bool bold) {
  bold_ = bold;
  applyTheme();
}

void ClampedText::applyTheme() {
  // setFont sends change events of its own; the flag turns a nested call into a no-op.
  if (applying_) return;
  applying_ = true;
  const auto& t = theme::ThemeScope::themeOf(this);
  const theme::TextStyle* styleOf = &t.typography.body;
  if (size_ == TextSize::small12) styleOf = &t.typography.small;
  if (size_ == TextSize::large16) styleOf = &t.typography.large;
  if (size_ == TextSize::title18) styleOf = &t.typography.title;
  QFont f = t.font(*styleOf);
  if (bold_) f.setWeight(QFont::DemiBold);
  setFont(f);
  applying_ = false;
  // The new font changes line height and breaks, so the parent layout has to ask for the sizes
  // again.
  updateGeometry();
  update();
}

void ClampedText::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyTheme();
}

QStringList ClampedText::linesAt(int width) const {
  const QFontMetrics m(font());
  QStringList lines;
  // Newlines become spaces one for one, so the text wraps as a single paragraph.
  const QString flat = QString(text_).replace(u'\n', u' ');
  QTextLayout layout(flat, font());
  layout.beginLayout();
  for (int i = 0; i < maxLines_; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(1, width));
    const QString part = flat.mid(line.textStart(), line.textLength());
    // The last allowed line is elided from its own start to the end of the text. With two lines
    // and 50 characters, a second line starting at 20 with length 18 ends at 38, so characters 20
    // to 49 go to elidedText.
    if (i == maxLines_ - 1 && line.textStart() + line.textLength() < flat.size()) {
      lines << m.elidedText(flat.mid(line.textStart()), Qt::ElideRight, std::max(1, width));
    } else {
      lines << part;
    }
  }
  layout.endLayout();
  // At least one line is returned, so the height is not zero even when maxLines_ is 0.
  if (lines.isEmpty()) lines << QString();
  return lines;
}

int ClampedText::heightForWidth(int width) const {
  return int(linesAt(width).size()) * QFontMetrics(font()).lineSpacing();
}

QSize ClampedText::sizeHint() const {
  // Asks for a single line plus 2 pixels of slack, up to 480: a 100-pixel text asks for 102, a
  // 700-pixel one for 480 and the height of its wrapped lines.
  const int width = std::min(QFontMetrics(font()).horizontalAdvance(text_) + 2, 480);
  return {width, heightForWidth(width)};
}

QSize ClampedText::minimumSizeHint() const {
  return {40, QFontMetrics(font()).lineSpacing()};
}

void ClampedText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const auto& c = theme::ThemeScope::themeOf(this).colors;
  QColor ink = c.foreground;
  if (role_ == TextRole::mutedForeground) ink = c.mutedForeground;
  if (role_ == TextRole::destructive) ink = c.destructive;
  if (role_ == TextRole::primary) ink = c.primary;
  p.setPen(ink);
  p.setFont(font());
  const QFontMetrics m(font());
  int y = 0;
  for (const QString& line : linesAt(width())) {
    p.drawText(QRect(0, y, width(), m.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += m.lineSpacing();
  }
}

}  // namespace vorlen::views
