#include "frame/hub/home_tab_icons.h"

#include <QPixmap>

#include "frame/views/icon_fonts.h"

namespace vorlen::hub {

namespace {

QPixmap draw(int index, int size, const QColor& color) {
  constexpr qreal kRatio = 2.0;  // sharp on high-density screens, scaled down elsewhere
  // Data: bars; spectra: a small node tree; social: a speech bubble.
  const views::FontGlyph glyph = index == 0   ? views::lineGlyph(0xE2A3)   // chart-column
                                 : index == 1 ? views::lineGlyph(0xE125)   // network
                                              : views::lineGlyph(0xE116);  // message-circle
  return views::fontGlyphPixmap(glyph, size, color, kRatio);
}

}  // namespace

QIcon homeTabIcon(int index, int size, const QColor& normal, const QColor& selected) {
  QIcon icon;
  icon.addPixmap(draw(index, size, normal), QIcon::Normal, QIcon::Off);
  icon.addPixmap(draw(index, size, selected), QIcon::Normal, QIcon::On);
  return icon;
}

}  // namespace vorlen::hub
