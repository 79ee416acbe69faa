#pragma once
// The driver of the canvas viewport's animation: a value running from 0 to 1 over a duration, with a
// tick on every change of the value and a notice when it completes or is reset to 0. The canvas runs on
// the Qt animation timer; tests step a manual driver.
#include <QEasingCurve>
#include <functional>
#include <memory>

class QVariantAnimation;

namespace vorlen::flow_canvas {

class ViewportAnimationDriver {
 public:
  enum class Status { dismissed, forward, completed };
  virtual ~ViewportAnimationDriver() = default;

  // Runs from the current value to 1.
  virtual void forward() = 0;
  // Stops where it is; no status notice.
  virtual void stop() = 0;
  // Value 0: a tick, and a dismissed notice when the status changes.
  virtual void reset() = 0;
  virtual double value() const = 0;
  virtual bool isAnimating() const = 0;

  std::function<void()> onTick;
  std::function<void(Status)> onStatus;
};

// The 280 ms of the viewport, on the Qt animation timer.
std::unique_ptr<ViewportAnimationDriver> makeTimedAnimationDriver(int durationMs);

// Moves only when told: advance(ms) steps the value, completing at the duration.
class ManualAnimationDriver : public ViewportAnimationDriver {
 public:
  explicit ManualAnimationDriver(int durationMs) : durationMs_(durationMs) {}
  void forward() override;
  void stop() override { running_ = false; }
  void reset() override;
  double value() const override { return value_; }
  bool isAnimating() const override { return running_; }
  void advance(int ms);
  // Runs to the end.
  void finish() { advance(durationMs_); }

 private:
  void setStatus(Status status);
  int durationMs_;
  double value_ = 0;
  bool running_ = false;
  Status status_ = Status::dismissed;
};

// The viewport's curve: ease in and out, cubic (0.645, 0.045, 0.355, 1.0).
QEasingCurve viewportAnimationCurve();

}  // namespace vorlen::flow_canvas
