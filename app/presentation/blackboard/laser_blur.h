#pragma once
// A Gaussian blur of an offscreen picture in two one-dimensional passes, for the laser's soft line.
#include <QImage>

namespace vorlen::blackboard {

// Blurs a premultiplied ARGB picture in place; sigma is in the picture's own pixels.
void blurImage(QImage& image, double sigma);

}  // namespace vorlen::blackboard
