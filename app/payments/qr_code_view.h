#pragma once
// A QR code of a text, black modules on white as scanners expect in either look, scaled to whole pixels
// per module. Drawn with libqrencode.
#include <QImage>
#include <QWidget>

namespace vorlen::payments {

// The code's modules as a one-pixel-per-module image with a quiet zone of four modules; null when the
// text cannot be encoded.
QImage qrCodeImage(const QString& text);

class QrCodeView : public QWidget {
  Q_OBJECT
 public:
  QrCodeView(const QString& text, int side, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {side_, side_}; }
  bool isEncoded() const { return !modules_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage modules_;
  int side_;
};

}  // namespace vorlen::payments
