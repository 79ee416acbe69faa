#pragma once
// Pictures of the pages for a person to look at after a change, and how well their colours read.
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QWidget>

#include "view_checks.h"

namespace vorlen::test {

// Saves a picture of the widget as <name>.png when VORLEN_SCREENSHOT_DIR names a folder.
inline void screenshot(QWidget* widget, const QString& name) {
  const QString dir = qEnvironmentVariable("VORLEN_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QCoreApplication::processEvents();
  QDir().mkpath(dir);
  if (!widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")))
    qWarning() << "could not save the screenshot" << name;
}

}  // namespace vorlen::test
