#pragma once
// Pictures of the pages for a person to look at after a change, and how well their colours read.
#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vorlen::test {

// Saves a picture of the widget as <name>.png when VORLEN_SCREENSHOT_DIR names a folder.
inline void screenshot(QWidget* widget, const QString& name) {
  const QString dir = qEnvironmentVariable("VORLEN_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QCoreApplication::processEvents();
  if (!widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")))
    qWarning() << "could not save the screenshot" << name;
}

// WCAG contrast ratio of two colours (1 to 21): whether a text or outline can be seen on its background.
inline double contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace vorlen::test
