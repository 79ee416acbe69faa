/*
 * Builds one kernel and runs blurLines twice, along the rows and then along the columns of the
 * first result, telling the directions apart only by the step sizes.
 */
#include "presentation/blackboard/laser_blur.h"

#include <cmath>
#include <vector>

namespace vorlen::blackboard {

namespace {

std::vector<float> gaussianKernel(double sigma, int radius) {
  std::vector<float> kernel(2 * radius + 1);
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    const double w = std::exp(-(i * i) / (2 * sigma * sigma));
    kernel[i + radius] = float(w);
    sum += w;
  }
  // Weights that sum to 1 leave the inside of an evenly filled area unchanged.
  for (float& w : kernel) w = float(w / sum);
  return kernel;
}

// One pass over lines of `count` pixels `stride` apart; edges read as transparent.
void blurLines(QRgb* pixels, int lines, int lineStep, int count, int stride, const std::vector<float>& kernel,
               std::vector<float>& scratch) {
  const int radius = int(kernel.size() / 2);
  // Results wait here until the line is done, since later pixels still read their unblurred
  // neighbours.
  scratch.resize(std::size_t(count) * 4);
  for (int line = 0; line < lines; ++line) {
    QRgb* base = pixels + std::ptrdiff_t(line) * lineStep;
    for (int i = 0; i < count; ++i) {
      float a = 0, r = 0, g = 0, b = 0;
      const int from = std::max(0, i - radius);
      const int to = std::min(count - 1, i + radius);
      for (int j = from; j <= to; ++j) {
        const QRgb px = base[std::ptrdiff_t(j) * stride];
        // A wholly transparent premultiplied pixel is 0 and would add nothing.
        if (!px) continue;
        const float w = kernel[j - i + radius];
        a += w * qAlpha(px);
        r += w * qRed(px);
        g += w * qGreen(px);
        b += w * qBlue(px);
      }
      float* out = &scratch[std::size_t(i) * 4];
      out[0] = a, out[1] = r, out[2] = g, out[3] = b;
    }
    for (int i = 0; i < count; ++i) {
      const float* in = &scratch[std::size_t(i) * 4];
      base[std::ptrdiff_t(i) * stride] =
          qRgba(int(in[1] + 0.5f), int(in[2] + 0.5f), int(in[3] + 0.5f), int(in[0] + 0.5f));
    }
  }
}

}  // namespace

void blurImage(QImage& image, double sigma) {
  if (image.isNull() || sigma <= 0) return;
  if (image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Sigma 3 gives radius 9 and a kernel of 19 weights.
  const int radius = int(std::ceil(3 * sigma));
  const auto kernel = gaussianKernel(sigma, radius);
  // bits() detaches shared pixels, so other copies of the image stay as they were. It comes after
  // the conversion, which replaces the buffer.
  auto* pixels = reinterpret_cast<QRgb*>(image.bits());
  const int stride = int(image.bytesPerLine() / 4);
  std::vector<float> scratch;
  blurLines(pixels, image.height(), stride, image.width(), 1, kernel, scratch);
  // For columns, neighbours are a row step apart and lines one pixel apart.
  blurLines(pixels, image.width(), 1, image.height(), stride, kernel, scratch);
}

}  // namespace vorlen::blackboard
