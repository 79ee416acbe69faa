#pragma once
// A one-shot event a coroutine can wait for with a bound: completes once, with or without an error.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <chrono>
#include <exception>
#include <memory>

namespace vorlen {

class Completion : public QObject {
  Q_OBJECT
 public:
  bool isDone() const { return done_; }
  const std::exception_ptr& error() const { return error_; }

  // Later calls are ignored: the first outcome stands.
  void complete() { finish(nullptr); }
  void fail(std::exception_ptr error) { finish(std::move(error)); }

 signals:
  void done();

 private:
  void finish(std::exception_ptr error) {
    if (done_) return;
    done_ = true;
    error_ = std::move(error);
    emit done();
  }

  bool done_ = false;
  std::exception_ptr error_;
};

// True when the completion finished within the bound (with or without an error), false on time-out.
QCoro::Task<bool> waitFor(std::shared_ptr<Completion> completion, std::chrono::milliseconds bound);

}  // namespace vorlen
