#pragma once
// Tints its child while the pointer is over it: the theme's secondary colour, faded in and out.
#include <QVariantAnimation>
#include <QWidget>

namespace vorlen::editor_views {

class HoverHighlightBox : public QWidget {
  Q_OBJECT
 public:
  explicit HoverHighlightBox(QWidget* child, QWidget* parent = nullptr);

  QWidget* child() const { return child_; }
  bool isHovered() const { return hovered_; }
  // How far the tint has faded in, 0 … 1.
  qreal tint() const { return tint_; }
  const QVariantAnimation& fade() const { return fade_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setHovered(bool hovered);

  QWidget* child_;
  bool hovered_ = false;
  qreal tint_ = 0;
  QVariantAnimation fade_;
};

}  // namespace vorlen::editor_views
