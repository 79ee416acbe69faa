#pragma once
// Chinese for the whole program: the default locale (dates, numbers, the calendar) and Qt's own texts
// (context menus, standard buttons) from the Qt translations of the system.
#include <QLocale>

namespace vorlen::views {

// The app's first locale.
QLocale appLocale();

// Sets the default locale and installs Qt's Chinese texts once per process; later calls do nothing.
// False when the translations are not installed (Qt's texts then stay English).
bool installAppLocale();

}  // namespace vorlen::views
