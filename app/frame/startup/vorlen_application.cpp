#include "vorlen_application.h"

#include <QEvent>

#include "frame/startup/error_hooks.h"

namespace vorlen {

VorlenApplication::VorlenApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // These name the data folder (preferences, crash reports) and give the version the crash files carry.
  setOrganizationName(QStringLiteral("mardeko"));
  setApplicationName(QStringLiteral("Vorlen"));
  setApplicationVersion(QStringLiteral(VORLEN_VERSION));
  // Closing the main window quits the program.
  setQuitOnLastWindowClosed(true);
}

bool VorlenApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const QString context = QStringLiteral("handling event %1 for %2")
                                .arg(int(event->type()))
                                .arg(QString::fromLatin1(receiver->metaObject()->className()));
    ErrorHooks::reportFrameworkError(std::current_exception(), context);
    return false;
  }
}

}  // namespace vorlen
