#pragma once
// A video's picture on black with optional controls above it, both filling the surface.
#include <QWidget>

namespace vorlen::media {

class VideoSurface : public QWidget {
  Q_OBJECT
 public:
  explicit VideoSurface(QWidget* videoView, QWidget* parent = nullptr);

  QWidget* videoView() const { return view_; }
  void setOverlay(QWidget* overlay);
  QWidget* overlay() const { return overlay_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* view_;
  QWidget* overlay_ = nullptr;
};

}  // namespace vorlen::media
