/*
 * One drain coroutine empties the queue; enqueue starts it only when none is running, so a task
 * added meanwhile waits its turn.
 */
#include "frame/wiring/serial_task_chain.h"

namespace vorlen {

SerialTaskChain::SerialTaskChain(OnFailure onFailure, QObject* parent)
    : QObject(parent), onFailure_(std::move(onFailure)) {}

SerialTaskChain::~SerialTaskChain() {
  *alive_ = false;
}

void SerialTaskChain::enqueue(Task task) {
  queue_.push_back(std::move(task));
  if (!running_) {
    running_ = true;
    drain();
  }
}

QCoro::Task<void> SerialTaskChain::drain() {
  // This share of the flag outlives the chain, so after an await it tells whether members may
  // still be touched.
  const std::shared_ptr<bool> alive = alive_;
  while (*alive && !queue_.empty()) {
    Task next = std::move(queue_.front());
    queue_.pop_front();
    try {
      co_await next();
    } catch (...) {
      if (*alive && onFailure_) onFailure_(std::current_exception());
    }
  }
  if (!*alive) co_return;
  running_ = false;
  emit idle();
}

}  // namespace vorlen
