/*
 * Fits a fixed full text into whatever width the label is given. The constructor and each change
 * of width call layOut, which picks the line count and font size and writes a shortened copy into
 * the label; text_ stays whole and also serves as tooltip and accessible name.
 */
#include "node/cards/spectrum_card_title.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include "node/cards/spectrum_card_cover.h"
#include "node/cards/spectrum_card_style.h"

namespace vorlen::node_cards {

SpectrumCardTitle::SpectrumCardTitle(const QString& spectrumName, QWidget* parent)
    : views::ThemedLabel(QString(), views::TextRole::foreground, views::TextSize::large16, parent),
      text_(QString::fromUtf8(style::kTitlePrefix) + spectrumName) {
  setObjectName(QStringLiteral("spectrum_card_title"));
  setWeight(style::kTitleWeight);
  setToolTip(text_);
  setAccessibleName(text_);
  // The text's own length must not drive the layout; together with the zero minimum width this
  // lets the title shrink freely.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layOut(width());
}

QSize SpectrumCardTitle::minimumSizeHint() const {
  return {0, views::ThemedLabel::minimumSizeHint().height()};
}

void SpectrumCardTitle::resizeEvent(QResizeEvent* event) {
  views::ThemedLabel::resizeEvent(event);
  // layOut changes the text and maximum height, which can bring height-only resizes; those need no
  // new layout.
  if (event->oldSize().width() != event->size().width()) layOut(event->size().width());
}

void SpectrumCardTitle::layOut(int width) {
  const CardTitleLayout layout = cardTitleLayoutFor(width > 0 ? std::optional(width) : std::nullopt);
  setPixelSize(layout.textSize);
  // Measured after setPixelSize, so that the cuts match the new font.
  const QFontMetrics metrics(font());
  if (layout.oneLine) {
    setWordWrap(false);
    // Lifts the limit that an earlier two-line layout may have left.
    setMaximumHeight(QWIDGETSIZE_MAX);
    setText(width > 0 ? metrics.elidedText(text_, Qt::ElideRight, width) : text_);
    return;
  }
  // Two lines at most: the second ends in "…" when the name runs on.
  setWordWrap(false);
  // Breaks between characters, not words: with glyphs 16 wide and a width of 200, the first line
  // takes 12 (192).
  QString first;
  int cut = 0;
  while (cut < text_.size() && metrics.horizontalAdvance(text_.left(cut + 1)) <= width) ++cut;
  first = text_.left(cut);
  const QString rest = metrics.elidedText(text_.mid(cut), Qt::ElideRight, width);
  setText(rest.isEmpty() ? first : first + QLatin1Char('\n') + rest);
  setMaximumHeight(metrics.lineSpacing() * layout.maxLines + 2);
}

}  // namespace vorlen::node_cards
