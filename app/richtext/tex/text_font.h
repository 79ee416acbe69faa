#pragma once
// Text set in the app's font (with its fallbacks for Chinese): \text, and characters the math font lacks.
#include <QStringList>

#include "tex_box.h"

namespace vorlen::tex {

// The families text is set in; the application's font until set.
QStringList currentTextFamilies();
void storeTextFamilies(const QStringList& families);

// The text as one box: its advance as width, its ink as height and depth.
Box textBox(const QString& text, double pixelSize, QRgb color);

}  // namespace vorlen::tex
