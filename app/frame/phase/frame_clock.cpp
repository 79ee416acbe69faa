#include "frame/phase/frame_clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <unordered_map>

#include "frame/phase/frame_phase.h"

namespace vorlen::frame {

namespace {
Clock*& installed() {
  static Clock* clock = nullptr;
  return clock;
}
}  // namespace

Clock& Clock::current() {
  if (Clock* clock = installed()) return *clock;
  static RealClock* real = new RealClock();
  return *real;
}

struct RealClock::Timers {
  QElapsedTimer elapsed;
  TimerId nextId = 1;
  std::unordered_map<TimerId, QTimer*> running;
};

RealClock::RealClock() : timers_(std::make_unique<Timers>()) {
  timers_->elapsed.start();
}

RealClock::~RealClock() {
  for (auto& [id, timer] : timers_->running) delete timer;
}

qint64 RealClock::nowMs() const {
  return timers_->elapsed.elapsed();
}

Clock::TimerId RealClock::startTimer(int ms, std::function<void()> fire) {
  const TimerId id = timers_->nextId++;
  auto* timer = new QTimer();
  timer->setSingleShot(true);
  Timers* timers = timers_.get();
  QObject::connect(timer, &QTimer::timeout, timer, [timers, id, timer, fire = std::move(fire)] {
    timers->running.erase(id);
    timer->deleteLater();
    FramePhase::instance().runGuarded(fire);
  });
  timers_->running.emplace(id, timer);
  timer->start(std::max(0, ms));
  return id;
}

void RealClock::cancelTimer(TimerId id) {
  auto it = timers_->running.find(id);
  if (it == timers_->running.end()) return;
  it->second->stop();
  it->second->deleteLater();
  timers_->running.erase(it);
}

bool RealClock::isActive(TimerId id) const {
  return timers_->running.count(id) > 0;
}

FakeClock::FakeClock() : previous_(installed()) {
  installed() = this;
}

FakeClock::~FakeClock() {
  installed() = previous_;
}

Clock::TimerId FakeClock::startTimer(int ms, std::function<void()> fire) {
  const TimerId id = nextId_++;
  timers_.emplace(id, Entry{now_ + std::max(0, ms), std::move(fire)});
  return id;
}

void FakeClock::cancelTimer(TimerId id) {
  timers_.erase(id);
}

bool FakeClock::isActive(TimerId id) const {
  return timers_.count(id) > 0;
}

void FakeClock::advance(int ms) {
  const qint64 end = now_ + std::max(0, ms);
  FramePhase::instance().pump();
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due)) next = it;
    }
    if (next == timers_.end()) break;
    now_ = std::max(now_, next->second.due);
    std::function<void()> fire = std::move(next->second.fire);
    timers_.erase(next);
    fire();
    FramePhase::instance().pump();
  }
  now_ = end;
}

}  // namespace vorlen::frame
