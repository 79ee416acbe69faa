#pragma once
// An embed view drawn by a function at the surrounding style. With a tap it lays a widget over its box
// that draws the same and takes the taps (hand cursor); without one it only paints.
#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "richtext/editor/embed_builder.h"

namespace vorlen::richtext {

struct EmbedFace {
  QSizeF size;
  std::function<void(QPainter& painter, const QRectF& box)> paint;
  // The part of the height under the face's own text baseline, which stands on the line's.
  qreal below = 0;
};

class PaintedEmbedView : public editor::EmbedView {
 public:
  using FaceOf = std::function<EmbedFace(const editor::EmbedStyle& style, qreal availableWidth)>;
  using Tap = std::function<void(QWidget* tapped)>;

  PaintedEmbedView(FaceOf faceOf, Tap onTap = {}, QString widgetName = {});
  ~PaintedEmbedView() override;

  QSizeF size(const editor::EmbedStyle& style, qreal availableWidth) override;
  void paint(QPainter& painter, const QRectF& rect, const editor::EmbedStyle& style) override;
  qreal below() const override { return face_.below; }
  QWidget* createWidget(QWidget* parent) override;
  bool takeTap(QWidget* host) override;

  // The view is measured and drawn again whenever the sender emits the signal.
  template <typename Sender, typename Signal>
  void refreshOn(Sender* sender, Signal signal) {
    connections_.push_back(QObject::connect(sender, signal, [this] { refresh(); }));
  }
  void refresh();
  // What assistive technology reads for the tappable face.
  void setAccessibleName(QString name) { accessibleName_ = std::move(name); }

 private:
  FaceOf faceOf_;
  Tap onTap_;
  QString widgetName_;
  QString accessibleName_;
  EmbedFace face_;
  QPointer<QWidget> widget_;
  std::vector<QMetaObject::Connection> connections_;
};

}  // namespace vorlen::richtext
