#pragma once
// The clock of debounces and delays: real (QTimer) in the app, fake in tests, where advance() moves
// time and fires what fell due, so no test sleeps.
#include <QObject>
#include <QtGlobal>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>

namespace vorlen::frame {

class Clock {
 public:
  using TimerId = quint64;
  virtual ~Clock() = default;

  // Milliseconds since an arbitrary start; never goes back.
  virtual qint64 nowMs() const = 0;
  // Calls fire once after ms milliseconds (at the earliest), unless cancelled before.
  virtual TimerId startTimer(int ms, std::function<void()> fire) = 0;
  // Nothing for a timer that fired, was cancelled or is unknown.
  virtual void cancelTimer(TimerId id) = 0;
  virtual bool isActive(TimerId id) const = 0;

  // The installed clock: a fake one while a test holds it, else the real one.
  static Clock& current();
};

class RealClock : public Clock {
 public:
  RealClock();
  ~RealClock() override;
  qint64 nowMs() const override;
  TimerId startTimer(int ms, std::function<void()> fire) override;
  void cancelTimer(TimerId id) override;
  bool isActive(TimerId id) const override;

 private:
  struct Timers;
  std::unique_ptr<Timers> timers_;
};

// Installs itself as the current clock while it lives. Time stands still until advance().
class FakeClock : public Clock {
 public:
  FakeClock();
  ~FakeClock() override;
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  qint64 nowMs() const override { return now_; }
  TimerId startTimer(int ms, std::function<void()> fire) override;
  void cancelTimer(TimerId id) override;
  bool isActive(TimerId id) const override;

  // Moves time on by ms, firing due timers in the order of their due time (then of their start); the
  // frame phase is pumped before the first and after each timer, so deferred work settles in between.
  void advance(int ms);
  int activeTimers() const { return int(timers_.size()); }

 private:
  struct Entry {
    qint64 due;
    std::function<void()> fire;
  };
  qint64 now_ = 0;
  TimerId nextId_ = 1;
  std::map<TimerId, Entry> timers_;
  Clock* previous_ = nullptr;
};

// co_await resumes after ms on the current clock; keep the awaiter named (GCC 12, docs/architecture.md).
struct Delay {
  int ms = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiting) const {
    Clock::current().startTimer(ms, [waiting] { waiting.resume(); });
  }
  void await_resume() const noexcept {}
};

}  // namespace vorlen::frame
