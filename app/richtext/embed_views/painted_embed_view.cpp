#include "richtext/embed_views/painted_embed_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace vorlen::richtext {

namespace {

class TappableFace : public QWidget {
 public:
  TappableFace(QWidget* parent, const EmbedFace* face, PaintedEmbedView::Tap onTap)
      : QWidget(parent), face_(face), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }
  // Its view is gone: the face draws and answers nothing until its deferred delete.
  void detach() {
    face_ = nullptr;
    onTap_ = {};
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!face_ || !face_->paint) return;
    QPainter painter(this);
    face_->paint(painter, QRectF(rect()));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) {
      onTap_(this);
      return;
    }
    QWidget::mouseReleaseEvent(event);
  }

 private:
  const EmbedFace* face_;
  PaintedEmbedView::Tap onTap_;
};

}  // namespace

PaintedEmbedView::PaintedEmbedView(FaceOf faceOf, Tap onTap, QString widgetName)
    : faceOf_(std::move(faceOf)), onTap_(std::move(onTap)), widgetName_(std::move(widgetName)) {}

PaintedEmbedView::~PaintedEmbedView() {
  for (const auto& connection : connections_) QObject::disconnect(connection);
  if (widget_) static_cast<TappableFace*>(widget_.data())->detach();
}

QSizeF PaintedEmbedView::size(const editor::EmbedStyle& style, qreal availableWidth) {
  face_ = faceOf_(style, availableWidth);
  if (widget_) widget_->update();
  return face_.size;
}

void PaintedEmbedView::paint(QPainter& painter, const QRectF& rect, const editor::EmbedStyle&) {
  if (face_.paint) face_.paint(painter, rect);
}

QWidget* PaintedEmbedView::createWidget(QWidget* parent) {
  if (!onTap_) return nullptr;
  widget_ = new TappableFace(parent, &face_, onTap_);
  if (!widgetName_.isEmpty()) widget_->setObjectName(widgetName_);
  if (!accessibleName_.isEmpty()) widget_->setAccessibleName(accessibleName_);
  return widget_;
}

bool PaintedEmbedView::takeTap(QWidget* host) {
  if (!onTap_) return false;
  // What the tap starts may replace the document holding this view.
  const Tap onTap = onTap_;
  onTap(host);
  return true;
}

void PaintedEmbedView::refresh() {
  requestUpdate(true);
  if (widget_) widget_->update();
}

}  // namespace vorlen::richtext
