#pragma once
// The author / reader toggle in the headers of the data and spectra tabs. It shows the side it is given
// (value true: the author side) and reports a tap as the opposite side; the owner sets the new value.
// On the author side a tooltip explains the switch: at once on hover, after a short press, and it
// lingers a moment after the pointer leaves. Every delayed step carries the generation it was scheduled
// in and does nothing once anything newer happened.
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QVariantAnimation;

namespace vorlen::hub {

class RoleSwitch : public QWidget {
  Q_OBJECT
 public:
  using OnChanged = std::function<void(bool isAuthor)>;

  RoleSwitch(bool value, OnChanged onChanged, QWidget* parent = nullptr);

  static QString tooltipText();

  bool value() const { return value_; }
  // The owner rebuilt the switch with a (possibly) new side.
  void setValue(bool value);

  // A request of the tooltip itself (the platform asking for it, or for it to go).
  void requestTooltip(bool visible);

  bool pressed() const { return pressed_; }
  bool tooltipShown() const { return tooltipShown_; }
  int generation() const { return generation_; }
  // Where the knob is between the reader end (0) and the author end (1); animated.
  qreal knobPosition() const { return knob_; }
  QSize sizeHint() const override;

 signals:
  void tooltipShownChanged(bool shown);
  // A delayed step came due, whether or not it still applied.
  void delayedStepRan();

 protected:
  bool event(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void hideTooltip();
  void setTooltipShown(bool shown);
  // Runs the step after the delay unless the generation moved on meanwhile.
  void afterDelay(int ms, std::function<void()> step);
  void placeTooltip();

  bool value_;
  OnChanged onChanged_;
  bool pressed_ = false;
  bool tooltipShown_ = false;
  int generation_ = 0;
  qreal knob_;
  QVariantAnimation* motion_;
  QPointer<QLabel> tooltip_;
};

}  // namespace vorlen::hub
