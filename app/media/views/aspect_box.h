#pragma once
// A box of a fixed aspect ratio (width ÷ height) at the width it is given, its one child filling it,
// optionally with rounded, clipped corners.
#include <QWidget>

namespace vorlen::media {

class AspectBox : public QWidget {
  Q_OBJECT
 public:
  AspectBox(double aspect, int cornerRadius = 0, QWidget* parent = nullptr);

  // Replaces the child (the old one is deleted).
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }
  double aspect() const { return aspect_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  double aspect_;
  int radius_;
  QWidget* content_ = nullptr;
};

}  // namespace vorlen::media
