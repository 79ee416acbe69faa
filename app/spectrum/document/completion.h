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
  // Only the first call counts: a waiter hears one end.
  void finish() {
    if (done_) return;
    done_ = true;
    emit finished();
  }
  // Returns at once when done already.
  QCoro::Task<void> wait() {
    if (done_) co_return;
    // A named awaiter (GCC 12, docs/architecture.md).
    auto ended = qCoro(this, &Completion::finished);
    co_await ended;
  }

 signals:
  void finished();

 private:
  bool done_ = false;
};

}  // namespace vorlen::spectrum
