#pragma once
// The picture of an image embed: the skeleton while it loads (and for an object-store key nobody can
// resolve), the image contained and centred in the box, or the failure box in the error colour. It
// carries the tap hint and reports taps.
#include <QImage>
#include <QWidget>
#include <optional>

#include "richtext/editors/views/embed_image_source.h"

namespace vorlen::richtext::media_embeds {

class MediaImageBox : public QWidget {
  Q_OBJECT
 public:
  enum class Shown { skeleton, image, failed };

  explicit MediaImageBox(bool tappable, QWidget* parent = nullptr);

  // Loads the source; an absent one fails at once.
  void load(const std::optional<editors::EmbedImageSource>& source);

  Shown shown() const { return shown_; }
  const QImage& image() const { return image_; }
  QString failureText() const;

 signals:
  void tapped();
  // The image came or failed: the box's size may change.
  void settled();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setShown(Shown shown);

  bool tappable_;
  Shown shown_ = Shown::skeleton;
  QImage image_;
  QWidget* skeleton_ = nullptr;
  bool pressed_ = false;
};

}  // namespace vorlen::richtext::media_embeds
