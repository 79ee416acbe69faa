#include "media/views/aspect_box.h"

#include <QPainterPath>
#include <QRegion>
#include <cmath>

namespace vorlen::media {

AspectBox::AspectBox(double aspect, int cornerRadius, QWidget* parent)
    : QWidget(parent), aspect_(aspect), radius_(cornerRadius) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void AspectBox::setContent(QWidget* content) {
  if (content_ == content) return;
  delete content_;
  content_ = content;
  if (!content_) return;
  content_->setParent(this);
  content_->setGeometry(rect());
  content_->show();
}

int AspectBox::heightForWidth(int width) const {
  return int(std::lround(width / aspect_));
}

QSize AspectBox::sizeHint() const {
  return {480, heightForWidth(480)};
}

void AspectBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (content_) content_->setGeometry(rect());
  if (radius_ > 0) {
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), radius_, radius_);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
  }
}

}  // namespace vorlen::media
