#pragma once
// The two small views of the theme options: the check of the chosen option and a colour dot.
#include <QColor>
#include <QWidget>

namespace vorlen::views {

class SelectionCheckIcon : public QWidget {
  Q_OBJECT
 public:
  explicit SelectionCheckIcon(bool selected, QWidget* parent = nullptr);
  bool isSelected() const { return selected_; }
  // The primary colour when selected, the muted foreground otherwise.
  QColor color() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool selected_;
};

// A 10 × 10 dot of the colour centred in a 24 × 24 box.
class ColorSwatchDot : public QWidget {
  Q_OBJECT
 public:
  explicit ColorSwatchDot(const QColor& color, QWidget* parent = nullptr);
  const QColor& color() const { return color_; }
  QRectF dotRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
};

}  // namespace vorlen::views
