#pragma once
// One image to look at closely: it starts contained in the view (never enlarged past its own size), and
// zooms with the wheel or a pinch around the point under the pointer, from that contained size up to
// eight times it; a zoomed image is dragged with the pointer.
#include <QGraphicsView>
#include <QImage>

class QGraphicsPixmapItem;

namespace vorlen::richtext::editors {

class ZoomableImageView : public QGraphicsView {
  Q_OBJECT
 public:
  explicit ZoomableImageView(const QImage& image, QWidget* parent = nullptr);

  // Scale of the image against its own pixels.
  double zoom() const;
  double minimumZoom() const;
  double maximumZoom() const;
  // Multiplies the zoom (clamped to the bounds), keeping the viewport point `anchor` where it is.
  void zoomBy(double factor, QPointF anchor);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  double containedZoom() const;
  void applyZoom(double zoom);
  void applyTheme();

  QGraphicsPixmapItem* item_;
  QSize imageSize_;
  bool userZoomed_ = false;
};

}  // namespace vorlen::richtext::editors
