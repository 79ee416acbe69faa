/*
 * Runs a value from 0 to 1, either on a Qt animation or in steps given by hand, reporting progress
 * through onTick and status changes through onStatus. Both drivers resume from the value they
 * hold, so a completed run needs reset() before it can move again. The value is linear in time;
 * neither driver applies viewportAnimationCurve().
 */
#include "flow/canvas/viewport_animation.h"

#include <QPointF>
#include <QVariantAnimation>
#include <algorithm>

namespace vorlen::flow_canvas {

namespace {

class TimedAnimationDriver : public ViewportAnimationDriver {
 public:
  explicit TimedAnimationDriver(int durationMs) : durationMs_(durationMs) {
    animation_.setEndValue(1.0);
    QObject::connect(&animation_, &QVariantAnimation::valueChanged, [this](const QVariant& v) {
      value_ = v.toDouble();
      if (onTick) onTick();
    });
    QObject::connect(&animation_, &QVariantAnimation::finished, [this] {
      value_ = 1;
      setStatus(Status::completed);
    });
  }
  ~TimedAnimationDriver() override {
    // The callbacks are cleared first, so nothing set off by stopping can reach the code that
    // installed them.
    onTick = nullptr;
    onStatus = nullptr;
    animation_.stop();
  }

  void forward() override {
    animation_.stop();
    if (value_ >= 1) {
      setStatus(Status::completed);
      return;
    }
    // A started animation always begins at its start value: run what is left from here.
    animation_.setStartValue(value_);
    // Only the remaining share of the time is used: at value 0.25 with 280 ms, 210 ms are left.
    // The floor keeps a tiny remainder from truncating to 0.
    animation_.setDuration(std::max(1, int((1 - value_) * durationMs_)));
    setStatus(Status::forward);
    animation_.start();
  }
  void stop() override { animation_.stop(); }
  void reset() override {
    animation_.stop();
    value_ = 0;
    if (onTick) onTick();
    setStatus(Status::dismissed);
  }
  double value() const override { return value_; }
  bool isAnimating() const override { return animation_.state() == QAbstractAnimation::Running; }

 private:
  void setStatus(Status status) {
    // A repeated status is silent: forward() after a stop() halfway gives no second forward
    // notice.
    if (status == status_) return;
    status_ = status;
    if (onStatus) onStatus(status);
  }
  int durationMs_;
  QVariantAnimation animation_;
  double value_ = 0;
  Status status_ = Status::dismissed;
};

}  // namespace

std::unique_ptr<ViewportAnimationDriver> makeTimedAnimationDriver(int durationMs) {
  return std::make_unique<TimedAnimationDriver>(durationMs);
}

void ManualAnimationDriver::forward() {
  running_ = value_ < 1;
  setStatus(running_ ? Status::forward : Status::completed);
}

void ManualAnimationDriver::reset() {
  running_ = false;
  value_ = 0;
  if (onTick) onTick();
  setStatus(Status::dismissed);
}

void ManualAnimationDriver::advance(int ms) {
  if (!running_) return;
  value_ = std::min(1.0, value_ + double(ms) / durationMs_);
  if (onTick) onTick();
  // running_ is tested again because the tick may have called stop() or reset().
  if (value_ >= 1 && running_) {
    running_ = false;
    setStatus(Status::completed);
  }
}

void ManualAnimationDriver::setStatus(Status status) {
  if (status == status_) return;
  status_ = status;
  if (onStatus) onStatus(status);
}

QEasingCurve viewportAnimationCurve() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.645, 0.045), QPointF(0.355, 1.0), QPointF(1, 1));
  return curve;
}

}  // namespace vorlen::flow_canvas
