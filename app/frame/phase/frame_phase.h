#pragma once
// The phases of one turn of the UI loop. A frame is the work the loop is doing now (an event, a
// view's rebuild); microtasks run as soon as it returns, after-frame callbacks after the microtasks.
// Work that must not run inside a build (pushes to other holders, focus changes) goes to one of them.
#include <QObject>
#include <coroutine>
#include <exception>
#include <functional>
#include <vector>

namespace vorlen::frame {

class FramePhase : public QObject {
  Q_OBJECT
 public:
  using Callback = std::function<void()>;
  using CallbackId = quint64;
  using ErrorHandler = std::function<void(std::exception_ptr)>;

  // The one instance of the UI thread.
  static FramePhase& instance();

  // Runs the task once the current frame's work returns, before any after-frame callback.
  void scheduleMicrotask(Callback task);
  // Runs the callback after the current frame (a callback added by one of them runs a frame later).
  CallbackId addPostFrameCallback(Callback callback);
  // Drops a callback that has not run yet; nothing for one that ran or is unknown.
  void cancelPostFrameCallback(CallbackId id);

  // True while a frame scope is open (a view builds).
  bool inFrame() const { return frameDepth_ > 0; }

  // Runs microtasks and after-frame callbacks until none is left. Tests drive frames with it; the
  // loop calls it by itself. Throws std::logic_error when the work does not settle.
  void pump();
  bool idle() const { return microtasks_.empty() && postFrame_.empty(); }

  // Runs the callback, handing a failure to the error handler instead of the loop.
  void runGuarded(const Callback& callback) { run(callback); }

  // Failures of tasks and callbacks (never thrown into the loop); by default a warning line.
  void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

 private:
  friend class FrameScope;
  FramePhase() = default;
  void drainMicrotasks();
  // One frame's end: microtasks, then the after-frame callbacks queued before it began.
  void endFrame();
  void scheduleFlush();
  void run(const Callback& callback);

  std::vector<Callback> microtasks_;
  std::vector<std::pair<CallbackId, Callback>> postFrame_;
  CallbackId nextId_ = 1;
  int frameDepth_ = 0;
  bool flushScheduled_ = false;
  ErrorHandler errorHandler_;
};

// Marks a view's build as the current frame for as long as it lives.
class FrameScope {
 public:
  FrameScope() { ++FramePhase::instance().frameDepth_; }
  ~FrameScope() { --FramePhase::instance().frameDepth_; }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;
};

inline void scheduleMicrotask(FramePhase::Callback task) {
  FramePhase::instance().scheduleMicrotask(std::move(task));
}
inline FramePhase::CallbackId addPostFrameCallback(FramePhase::Callback callback) {
  return FramePhase::instance().addPostFrameCallback(std::move(callback));
}

// co_await on it resumes the coroutine in a microtask: one yield to the loop. Keep it named
// (`NextMicrotask yield; co_await yield;`): no braces inside a co_await (GCC 12, docs/architecture.md).
struct NextMicrotask {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiting) const {
    scheduleMicrotask([waiting] { waiting.resume(); });
  }
  void await_resume() const noexcept {}
};

}  // namespace vorlen::frame
