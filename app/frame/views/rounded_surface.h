#pragma once
// The surface of a sheet: the background colour, clipped so that the corners facing the page are
// rounded and the ones at the window's edge stay square.
#include <QWidget>

namespace vorlen::views {

// Where a sheet enters from.
enum class SheetSide { left, right, top, bottom };

class RoundedSurface : public QWidget {
  Q_OBJECT
 public:
  RoundedSurface(SheetSide side, QWidget* child, QWidget* parent = nullptr);

  SheetSide side() const { return side_; }
  QWidget* child() const { return child_; }
  // The rounded corners for the side, as Qt::Corner flags in a bit set (1 << corner).
  static int roundedCorners(SheetSide side);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  SheetSide side_;
  QWidget* child_;
};

}  // namespace vorlen::views
