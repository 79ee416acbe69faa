/*
 * Paints a combo box by hand and recolours the list it opens, taking the colours from the theme
 * found for the widget. showPopup() themes the list just before each opening, and changeEvent()
 * does it again when the palette changes under an open list. The size hints and paintEvent() count
 * the same padding, gap and chevron, so a change to one belongs in the others too, or the text
 * elides too early.
 */
#include "frame/views/kit_select.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <algorithm>

#include "frame/theme/theme_scope.h"
#include "frame/views/form_fields.h"
#include "frame/views/icons.h"
#include "frame/views/kit_style.h"
#include "frame/views/popup_menu_theme.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

KitSelect::KitSelect(QWidget* parent) : QComboBox(parent) {
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(style::kFieldHeight);
}

// As wide as the longest entry or the placeholder, so choosing another entry does not change the
// width asked for. A widest text of 100 gives 100 + 16 + 8 = 124, plus the padding on both sides.
QSize KitSelect::sizeHint() const {
  int widest = fontMetrics().horizontalAdvance(placeholderText());
  for (int i = 0; i < count(); ++i) widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
  return {widest + 2 * style::kFieldPaddingX + kit_style::kSelectChevronSize + kit_style::kSelectChevronGap,
          style::kFieldHeight};
}

QSize KitSelect::minimumSizeHint() const {
  // The chosen entry may elide; the chevron and the padding stay.
  return {2 * style::kFieldPaddingX + kit_style::kSelectChevronSize + kit_style::kSelectChevronGap +
              fontMetrics().horizontalAdvance(QStringLiteral("…")),
          style::kFieldHeight};
}

void KitSelect::themePopup() {
  // The list is a window of its own: it takes the colours and the font of the place it opens from.
  QWidget* list = view()->window();
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  applyWindowTheme(list, this);
  QPalette colours = list->palette();
  colours.setColor(QPalette::Base, theme.colors.card);
  colours.setColor(QPalette::Window, theme.colors.card);
  colours.setColor(QPalette::Highlight, theme.colors.muted);
  colours.setColor(QPalette::HighlightedText, theme.colors.foreground);
  list->setPalette(colours);
  view()->setPalette(colours);
  view()->setFont(font());
}

void KitSelect::showPopup() {
  themePopup();
  QComboBox::showPopup();
}

void KitSelect::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  // A closed list is left alone, as showPopup() themes it on the next opening.
  if (event->type() == QEvent::PaletteChange && view()->window()->isVisible()) themePopup();
}

void KitSelect::paintEvent(QPaintEvent*) {
  const auto& c = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  p.setPen(Qt::NoPen);
  p.setBrush(c.background);
  p.drawRoundedRect(box, style::kFieldRadius, style::kFieldRadius);
  paintFieldFrame(p, this, box, hasFocus());
  const int chevron = kit_style::kSelectChevronSize;
  const QRect textBox = rect().adjusted(style::kFieldPaddingX, 0,
                                        -(style::kFieldPaddingX + chevron + kit_style::kSelectChevronGap), 0);
  // An index below 0 means nothing is chosen: the placeholder is shown, in the muted colour.
  const bool hinting = currentIndex() < 0;
  const QString shown = hinting ? placeholderText() : currentText();
  // Set after the field and its frame are drawn, so only the text and the chevron fade.
  if (!isEnabled()) p.setOpacity(0.5);
  p.setPen(hinting ? c.mutedForeground : c.foreground);
  p.setFont(font());
  p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
             fontMetrics().elidedText(shown, Qt::ElideRight, textBox.width()));
  p.drawPixmap(width() - style::kFieldPaddingX - chevron, (height() - chevron) / 2,
               iconPixmap(AppIcon::chevronDown, chevron, c.mutedForeground, devicePixelRatioF()));
}

}  // namespace vorlen::views
