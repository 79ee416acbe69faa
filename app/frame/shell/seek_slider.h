#pragma once
// A thin position slider over a video: a 2-pixel track and a round thumb. Its value (0..1) is set from
// outside; pressing or dragging reports the value under the pointer without moving the thumb, which
// follows whatever the player reports next.
#include <QWidget>

namespace vorlen::shell {

class SeekSlider : public QWidget {
  Q_OBJECT
 public:
  explicit SeekSlider(QWidget* parent = nullptr);

  double value() const { return value_; }
  // Clamped to 0..1.
  void setValue(double value);
  // The value at a horizontal position inside the slider.
  double valueAt(double x) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void moved(double value);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double value_ = 0;
  bool dragging_ = false;
};

}  // namespace vorlen::shell
