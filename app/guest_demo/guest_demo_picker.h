#pragma once
// The switch between the two demo spectra, one in physics and one in mathematics: a two-segment control
// whose thumb slides under the chosen demo before the other demo opens.
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace vorlen::guest_demo {

inline constexpr char kLinearDemoKey[] = "linear-relation-demo";
inline constexpr char kQuadraticDemoKey[] = "quadratic-discriminant-demo";

class GuestDemoPickerOption;

class GuestDemoPicker : public QWidget {
  Q_OBJECT
 public:
  explicit GuestDemoPicker(const QString& currentFixtureKey, QWidget* parent = nullptr);

  const QString& selectedKey() const { return selectedKey_; }
  bool isNavigating() const { return navigating_; }
  // A choice made while the thumb slides to the previous one is ignored.
  void select(const QString& key);
  void setCurrentFixtureKey(const QString& key);
  GuestDemoPickerOption* option(int index) const { return index == 0 ? first_ : second_; }

 signals:
  // The picker went to the demo's location.
  void navigated(const QString& location);

 private:
  friend class GuestDemoPickerTrack;
  void restyle();
  QString currentKey_;
  QString selectedKey_;
  bool navigating_ = false;
  QWidget* track_;
  GuestDemoPickerOption* first_;
  GuestDemoPickerOption* second_;
  QVariantAnimation slide_;
};

// One segment: the label centred in at most two lines; a tap or Enter runs the action.
class GuestDemoPickerOption : public QWidget {
  Q_OBJECT
 public:
  GuestDemoPickerOption(const QString& label, std::function<void()> action, QWidget* parent = nullptr);
  QString label() const { return label_; }
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString label_;
  std::function<void()> action_;
  bool selected_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace vorlen::guest_demo
