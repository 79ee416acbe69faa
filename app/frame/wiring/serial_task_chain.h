#pragma once
// Runs asynchronous tasks one after another in the order they were enqueued. A failing task is
// reported to the failure callback and the chain goes on with the next one.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <deque>
#include <exception>
#include <functional>

namespace vorlen {

class SerialTaskChain : public QObject {
  Q_OBJECT
 public:
  using Task = std::function<QCoro::Task<void>()>;
  using OnFailure = std::function<void(std::exception_ptr)>;

  explicit SerialTaskChain(OnFailure onFailure, QObject* parent = nullptr);
  ~SerialTaskChain() override;

  // Starts the task once every task enqueued before it has ended.
  void enqueue(Task task);
  // True while a task runs or waits.
  bool busy() const { return running_; }

 signals:
  // The last queued task has ended.
  void idle();

 private:
  QCoro::Task<void> drain();

  OnFailure onFailure_;
  std::deque<Task> queue_;
  bool running_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorlen
