#pragma once
// The program's QApplication: an exception out of any event handler goes to the framework error hook
// instead of ending the process inside Qt's event loop.
#include <QApplication>

#include "host/app_export.h"

namespace vorlen {

class VORLEN_APP_EXPORT VorlenApplication : public QApplication {
  Q_OBJECT
 public:
  VorlenApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vorlen
