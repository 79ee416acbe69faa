#pragma once
// The app's widget style: the platform's own, with scroll bars drawn in the theme's colours (a muted
// groove and a handle in the muted text colour, the text colour while pressed or hovered). The stock
// bars draw a white handle on a near-white groove in the light look. A framed line field gets a rounded
// outline in the palette's mid role (the theme's field outline), the highlight while focused: the stock
// frame fades into the page.
#include <QProxyStyle>

namespace vorlen::theme {

class ThemedStyle : public QProxyStyle {
  Q_OBJECT
 public:
  ThemedStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget = nullptr) const override;
};

// The groove and handle colours of a scroll bar drawn with the palette (the theme scope's).
QColor scrollGrooveColour(const QPalette& palette);
QColor scrollHandleColour(const QPalette& palette, bool active);

// Makes ThemedStyle the application's style, once per process; nothing without a QApplication.
void installThemedStyle();

}  // namespace vorlen::theme
