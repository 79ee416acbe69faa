#include "frame/phase/frame_phase.h"

#include <QMetaObject>
#include <QtDebug>
#include <algorithm>
#include <stdexcept>

namespace vorlen::frame {

FramePhase& FramePhase::instance() {
  static FramePhase* phase = new FramePhase();
  return *phase;
}

void FramePhase::scheduleMicrotask(Callback task) {
  microtasks_.push_back(std::move(task));
  scheduleFlush();
}

FramePhase::CallbackId FramePhase::addPostFrameCallback(Callback callback) {
  const CallbackId id = nextId_++;
  postFrame_.emplace_back(id, std::move(callback));
  scheduleFlush();
  return id;
}

void FramePhase::cancelPostFrameCallback(CallbackId id) {
  std::erase_if(postFrame_, [id](const auto& entry) { return entry.first == id; });
}

void FramePhase::scheduleFlush() {
  if (flushScheduled_) return;
  flushScheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        flushScheduled_ = false;
        endFrame();
        if (!idle()) scheduleFlush();
      },
      Qt::QueuedConnection);
}

void FramePhase::run(const Callback& callback) {
  try {
    callback();
  } catch (...) {
    if (errorHandler_) {
      errorHandler_(std::current_exception());
      return;
    }
    try {
      throw;
    } catch (const std::exception& e) {
      qWarning().noquote() << "[FramePhase] a deferred task failed:" << e.what();
    } catch (...) {
      qWarning().noquote() << "[FramePhase] a deferred task failed";
    }
  }
}

void FramePhase::drainMicrotasks() {
  while (!microtasks_.empty()) {
    Callback task = std::move(microtasks_.front());
    microtasks_.erase(microtasks_.begin());
    run(task);
  }
}

void FramePhase::endFrame() {
  drainMicrotasks();
  auto callbacks = std::move(postFrame_);
  postFrame_.clear();
  for (auto& [id, callback] : callbacks) {
    run(callback);
    drainMicrotasks();
  }
}

void FramePhase::pump() {
  for (int round = 0; !idle(); ++round) {
    if (round == 10000) throw std::logic_error("FramePhase::pump: the deferred work does not settle");
    endFrame();
  }
}

}  // namespace vorlen::frame
