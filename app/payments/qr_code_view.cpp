/*
 * Encodes a text once, when the view is built, into a small two-colour image, and paints that
 * image enlarged and centred on white.
 */
#include "payments/qr_code_view.h"

#include <qrencode.h>
#include <QPainter>

namespace vorlen::payments {

namespace {
constexpr int kQuietZone = 4;
}  // namespace

QImage qrCodeImage(const QString& text) {
  // Version 0 lets the library pick the smallest symbol that holds the text; the final 1 keeps
  // upper and lower case distinct.
  const QByteArray utf8 = text.toUtf8();
  QRcode* code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  if (!code) return {};
  const int width = code->width;
  QImage image(width + 2 * kQuietZone, width + 2 * kQuietZone, QImage::Format_Mono);
  image.setColor(0, qRgb(255, 255, 255));
  image.setColor(1, qRgb(0, 0, 0));
  image.fill(0);
  for (int y = 0; y < width; ++y) {
    for (int x = 0; x < width; ++x) {
      // Bit 0 of each byte is the module's colour.
      if (code->data[y * width + x] & 1) image.setPixel(x + kQuietZone, y + kQuietZone, 1);
    }
  }
  // The library allocated the symbol, so it must be freed here once its modules are copied.
  QRcode_free(code);
  return image;
}

QrCodeView::QrCodeView(const QString& text, int side, QWidget* parent)
    : QWidget(parent), modules_(qrCodeImage(text)), side_(side) {
  setFixedSize(side, side);
  setAccessibleName(QStringLiteral("支付二维码"));
}

void QrCodeView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (modules_.isNull()) return;
  // Whole device pixels per module keep the edges sharp.
  const int scale = std::max(1, side_ / modules_.width());
  // With a side of 220 and 33 modules plus the quiet zone, 41 in all, scale is 5, drawn is 205 and
  // the code starts 7 pixels in.
  const int drawn = scale * modules_.width();
  const QRect target((side_ - drawn) / 2, (side_ - drawn) / 2, drawn, drawn);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(target, modules_);
}

}  // namespace vorlen::payments
