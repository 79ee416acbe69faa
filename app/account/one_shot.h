#pragma once
// The first of several outcomes (a dialog's answer, a stream's event, a time-out, the page closing),
// for a coroutine to wait on; later ones are ignored. The waiter owns it, so it outlives every sender.
#include <qcoro/qcorotask.h>
#include <QObject>

namespace vorlen::account {

class OneShot : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  void finish(int outcome);
  bool isDone() const { return done_; }
  int outcome() const { return outcome_; }
  QCoro::Task<int> wait();

 signals:
  void done();

 private:
  bool done_ = false;
  int outcome_ = 0;
};

}  // namespace vorlen::account
