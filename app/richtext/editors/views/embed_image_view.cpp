/*
 * Shows one embedded image in a widget of fixed size policy, sized by its hint. The constructor
 * starts the load, the delivery moves the state from loading to loaded or failed, and both the
 * hint and the painting go by that state. A changed image size only asks for a new layout and
 * repaint, not a new load.
 */
#include "embed_image_view.h"

#include <QPainter>
#include <cmath>

#include "frame/theme/theme_scope.h"

namespace vorlen::richtext::editors {

namespace {
constexpr int kLoadingSide = 80;
}

EmbedImageView::EmbedImageView(std::optional<EmbedImageSource> source, std::optional<double> width,
                               std::optional<double> height, QWidget* parent)
    : QWidget(parent), width_(width), height_(height) {
  setObjectName(QStringLiteral("embed-image-view"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  if (!source) {
    state_ = State::failed;
    return;
  }
  // The view is the context, so the lambda runs only while the view lives. It may run before the
  // constructor returns when the source is refused outright.
  loadEmbedImage(*source, this, [this](const QImage& image, const QString&) {
    image_ = image;
    state_ = image.isNull() ? State::failed : State::loaded;
    updateGeometry();
    update();
    emit settled();
  });
}

void EmbedImageView::setImageSize(std::optional<double> width, std::optional<double> height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  updateGeometry();
  update();
}

QSize EmbedImageView::sizeHint() const {
  const auto side = [](std::optional<double> value) { return int(std::lround(*value)); };
  if (state_ != State::loaded) {
    return QSize(width_ ? side(width_) : kLoadingSide, height_ ? side(height_) : kLoadingSide);
  }
  const QSizeF own = image_.size();
  if (!width_ && !height_) return own.toSize();
  // A side not given follows the image's aspect ratio.
  if (width_ && height_) return QSize(side(width_), side(height_));
  // A 400 x 300 image given only the width 200 gets the height 200 * 300 / 400 = 150.
  if (width_)
    return QSize(side(width_), int(std::lround(*width_ * own.height() / std::max(1.0, own.width()))));
  return QSize(int(std::lround(*height_ * own.width() / std::max(1.0, own.height()))), side(height_));
}

void EmbedImageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  if (state_ == State::failed) {
    p.fillRect(rect(), theme.colors.destructive);
    p.setPen(theme.colors.destructiveForeground);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("图片加载失败"));
    return;
  }
  if (state_ != State::loaded) return;
  // The ratio is kept even when both sides were given: 400 x 300 in a 200 x 200 box is drawn 200 x
  // 150, 25 from the top.
  const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
  const QRectF box(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(box, image_);
}

}  // namespace vorlen::richtext::editors
