/*
 * Shows one embed image as a skeleton, a picture or a failure text, and turns a left click into a
 * tap. Loading drives the state through setShown, which keeps the skeleton's visibility and the
 * repaint in step with it, and then announces that the box has settled. Painting reads only that
 * state and the stored image.
 */
#include "richtext/media_embeds/media_image_box.h"

#include <QMouseEvent>
#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "frame/views/skeletons.h"
#include "richtext/media_embeds/media_embeds_style.h"

namespace vorlen::richtext::media_embeds {

MediaImageBox::MediaImageBox(bool tappable, QWidget* parent) : QWidget(parent), tappable_(tappable) {
  setObjectName(QStringLiteral("media-image-box"));
  skeleton_ =
      new views::FallbackSizeBox(int(style::kPlaceholderExtent), int(style::kPlaceholderExtent), this);
  // The skeleton covers the whole box, so presses must pass through it to reach the tap handling.
  skeleton_->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (tappable_) {
    setToolTip(QString::fromUtf8(style::kTapHint));
    setCursor(Qt::PointingHandCursor);
  }
}

void MediaImageBox::load(const std::optional<editors::EmbedImageSource>& source) {
  setShown(Shown::skeleton);
  // Here settled is emitted before load returns, so listeners must be connected before the call.
  if (!source) {
    setShown(Shown::failed);
    emit settled();
    return;
  }
  editors::loadEmbedImage(*source, this, [this](const QImage& image, const QString&) {
    // Stored before the state changes, so the image state always comes with a non-null image.
    image_ = image;
    setShown(image.isNull() ? Shown::failed : Shown::image);
    emit settled();
  });
}

QString MediaImageBox::failureText() const {
  return shown_ == Shown::failed ? QString::fromUtf8(style::kLoadFailed) : QString();
}

void MediaImageBox::setShown(Shown shown) {
  shown_ = shown;
  skeleton_->setVisible(shown == Shown::skeleton);
  update();
}

void MediaImageBox::resizeEvent(QResizeEvent*) {
  skeleton_->setGeometry(rect());
}

void MediaImageBox::paintEvent(QPaintEvent*) {
  if (shown_ == Shown::skeleton) return;
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  if (shown_ == Shown::failed) {
    p.fillRect(rect(), theme.colors.destructive);
    QFont f = theme.font(theme.typography.body);
    f.setPixelSize(style::kFailureTextSize);
    p.setFont(f);
    p.setPen(theme.colors.destructiveForeground);
    p.drawText(rect(), Qt::AlignCenter, failureText());
    return;
  }
  // Contained, centred, at a medium filter quality.
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QSizeF target = image_.size();
  // An image of 400 by 200 in a box of 200 by 200 is drawn at 200 by 100, 50 from the top. Smaller
  // images are enlarged.
  target.scale(size(), Qt::KeepAspectRatio);
  const QRectF area(QPointF((width() - target.width()) / 2, (height() - target.height()) / 2), target);
  p.drawImage(area, image_);
}

void MediaImageBox::mousePressEvent(QMouseEvent* event) {
  pressed_ = tappable_ && event->button() == Qt::LeftButton;
  event->accept();
}

void MediaImageBox::mouseReleaseEvent(QMouseEvent* event) {
  // A tap needs press and release of the left button, both inside the box; releasing outside
  // cancels it.
  const bool tap =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (tap) emit tapped();
}

}  // namespace vorlen::richtext::media_embeds
