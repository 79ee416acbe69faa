#pragma once
// Draws the push buttons, selects and line fields of a widget the app does not build itself (Qt's file
// dialog) in the kit's look: the default button filled with the primary colour, the others outlined, a
// pressed button a step deeper; selects and fields as rounded fields with the field outline, the ring
// while focused, and the line icons' chevron. Everything else is drawn by the stock style beneath.
#include <QProxyStyle>

#include "frame/theme/app_theme.h"

namespace vorlen::views {

class KitControlStyle : public QProxyStyle {
  Q_OBJECT
 public:
  explicit KitControlStyle(theme::AppTheme theme);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;

 private:
  void paintField(QPainter* painter, const QRectF& box, bool focused) const;
  theme::AppTheme theme_;
};

}  // namespace vorlen::views
