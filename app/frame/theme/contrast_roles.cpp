/*
 * Measures the contrast of two colours and moves a colour in even steps towards a far one until it
 * reaches the wanted ratio. The first step that passes is taken, so the result stays as near to
 * the starting colour as the steps allow.
 */
#include "frame/theme/contrast_roles.h"

#include <algorithm>
#include <cmath>

namespace vorlen::theme {

namespace {

double luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double share) {
  const auto at = [share](double a, double b) { return a + (b - a) * share; };
  return QColor::fromRgbF(float(at(from.redF(), to.redF())), float(at(from.greenF(), to.greenF())),
                          float(at(from.blueF(), to.blueF())), from.alphaF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter: black and white
  // give 1.05 / 0.05 = 21, equal colours 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& ink, const QColor& ground, double minimum) {
  if (contrastRatio(ink, ground) >= minimum) return ink;
  // Towards white on a dark ground, towards black on a light one.
  const QColor far = luminance(ground) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
  constexpr int kSteps = 40;
  for (int step = 1; step <= kSteps; ++step) {
    const QColor candidate = mixed(ink, far, double(step) / kSteps);
    if (contrastRatio(candidate, ground) >= minimum) return candidate;
  }
  // Reached when even the far end misses the minimum. The default 4.5 is within reach on any
  // ground: at luminance 0.18, where the direction turns, white gives 1.05 / 0.23 = 4.57 and black
  // 0.23 / 0.05 = 4.6.
  return far;
}

QColor readableText(const ThemeColors& colors, const QColor& ink) {
  constexpr int kTintDarker = 110;
  // The second pass starts from the first one's result, so when both grounds call for the same
  // direction it moves the ink further and does not undo the first.
  return readableOn(readableOn(ink, colors.background), colors.muted.darker(kTintDarker));
}

QColor fieldOutline(const ThemeColors& colors) {
  // A little above the bound, so that it also holds on the grounds near the page's (a dialog's card).
  constexpr double kAimed = kOutlineContrast + 0.3;
  const auto standsOut = [&colors](const QColor& c) {
    return contrastRatio(c, colors.background) >= kAimed && contrastRatio(c, colors.card) >= kAimed;
  };
  constexpr int kSteps = 40;
  // Step 0 is the border itself, which stays unchanged if it already reaches 3.3 on both grounds.
  for (int step = 0; step <= kSteps; ++step) {
    const QColor candidate = mixed(colors.border, colors.foreground, double(step) / kSteps);
    if (standsOut(candidate)) return candidate;
  }
  return colors.foreground;
}

}  // namespace vorlen::theme
