#pragma once
// The image of an image embed in rich text: a blank box while it loads (80 for a side not given), the
// image scaled to fit its box once loaded (its own size when no side is given), and a box in the
// destructive colour saying "图片加载失败" when it cannot be had.
#include <QImage>
#include <QWidget>
#include <optional>

#include "embed_image_source.h"

namespace vorlen::richtext::editors {

class EmbedImageView : public QWidget {
  Q_OBJECT
 public:
  enum class State { loading, loaded, failed };

  // Without a source (none of the safe forms) it fails at once.
  EmbedImageView(std::optional<EmbedImageSource> source, std::optional<double> width,
                 std::optional<double> height, QWidget* parent = nullptr);

  // The embed's new size; both sides follow it.
  void setImageSize(std::optional<double> width, std::optional<double> height);
  State state() const { return state_; }
  QSize sizeHint() const override;

 signals:
  void settled();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<double> width_;
  std::optional<double> height_;
  State state_ = State::loading;
  QImage image_;
};

}  // namespace vorlen::richtext::editors
