#pragma once
// The program's QApplication: an exception out of any event handler goes to the framework error hook
// instead of ending the process inside Qt's event loop.
#include <QApplication>

namespace vorlen {

class VorlenApplication : public QApplication {
  Q_OBJECT
 public:
  VorlenApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vorlen
