/*
 * Fixes one Chinese locale as the process default and loads Qt's matching translation file; the
 * outcome is kept in a function-local static.
 */
#include "frame/views/app_locale.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

namespace vorlen::views {

QLocale appLocale() {
  return QLocale(QLocale::Chinese, QLocale::China);
}

bool installAppLocale() {
  static const bool installed = [] {
    QLocale::setDefault(appLocale());
    // The application object must exist by now: it owns the translator and installTranslator needs
    // it.
    auto* qtTexts = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!qtTexts->load(appLocale(), QStringLiteral("qt"), QStringLiteral("_"), folder)) {
      qInfo().noquote() << QStringLiteral("ℹ️ Qt's Chinese texts not found in ") + folder;
      delete qtTexts;
      return false;
    }
    QCoreApplication::installTranslator(qtTexts);
    return true;
  }();
  return installed;
}

}  // namespace vorlen::views
