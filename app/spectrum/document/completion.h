#pragma once
// The end of one piece of work that several coroutines wait for.
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <QObject>

namespace vorlen::spectrum {

class Completion : public QObject {
  Q_OBJECT
 public:
  bool isDone() const { return done_; }
  void finish() {
    done_ = true;
    emit finished();
  }
  // Returns at once when done already.
  QCoro::Task<void> wait() {
    if (done_) co_return;
    co_await qCoro(this, &Completion::finished);
  }

 signals:
  void finished();

 private:
  bool done_ = false;
};

}  // namespace vorlen::spectrum
