#pragma once
// A horizontal slider drawn in the theme's colours (the style's own look loses its handle on the dark
// card); a press anywhere on the track moves the handle there and drags on from it.
#include <QSlider>

namespace vorlen::richtext::editors {

class ThemedSlider : public QSlider {
  Q_OBJECT
 public:
  explicit ThemedSlider(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Where the handle's centre is for a value, and the value for a position along the track.
  double centreFor(int value) const;
  int valueAt(double x) const;
};

}  // namespace vorlen::richtext::editors
