#pragma once
// A small clickable area around the help icon: the whole box reacts to taps, the pointer is a hand.
#include <QWidget>
#include <functional>

namespace vorlen::views {

class IconTapTarget : public QWidget {
  Q_OBJECT
 public:
  IconTapTarget(std::function<void()> onTap, int iconSize, QWidget* parent = nullptr);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onTap_;
};

}  // namespace vorlen::views
