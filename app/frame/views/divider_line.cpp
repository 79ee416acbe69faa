/*
 * Draws a line by filling a widget fixed at one pixel high; the colour is looked up at each paint.
 */
#include "frame/views/divider_line.h"

#include <QPainter>

#include "frame/theme/theme_scope.h"

namespace vorlen::views {

DividerLine::DividerLine(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  setFixedHeight(1);
}

void DividerLine::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), theme::ThemeScope::themeOf(this).colors.border);
}

}  // namespace vorlen::views
