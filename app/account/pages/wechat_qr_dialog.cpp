#include "account/pages/wechat_qr_dialog.h"

#include <qrencode.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>

#include "account/pages/wechat_qr_style.h"
#include "frame/views/kit_button.h"

namespace vorlen::account {

namespace {
namespace ws = wechat_style;
}

QrCodeView::QrCodeView(QWidget* parent) : QWidget(parent) {
  setFixedSize(ws::kCodeSize, ws::kCodeSize);
}

bool QrCodeView::setText(const QString& text) {
  clear();
  const QByteArray utf8 = text.toUtf8();
  std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
      QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
  if (!encoded) return false;
  text_ = text;
  width_ = encoded->width;
  modules_.resize(std::size_t(width_) * std::size_t(width_));
  // Bit 0 of each byte is the module's colour; the other bits describe its role.
  for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i] = (encoded->data[i] & 1) != 0;
  update();
  return true;
}

void QrCodeView::clear() {
  text_.clear();
  width_ = 0;
  modules_.clear();
  update();
}

void QrCodeView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ws::kCodeLight);
  if (width_ == 0) return;
  const int side = width_ + 2 * ws::kQuietZoneModules;
  const double module = double(std::min(width(), height())) / side;
  const double origin = ws::kQuietZoneModules * module;
  p.setPen(Qt::NoPen);
  p.setBrush(isEnabled() ? ws::kCodeDark : ws::kCodeDark.lighter(400));
  for (int y = 0; y < width_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // Slightly oversized cells leave no hairlines between neighbours.
      if (isDark(x, y))
        p.drawRect(QRectF(origin + x * module, origin + y * module, module + 0.5, module + 0.5));
    }
  }
}

void applyPageTheme(QDialog* dialog, const QWidget* page) {
  if (!page) return;
  // An inherited palette carries no roles of its own: mark every role as set, or the window ignores it.
  QPalette palette = page->palette();
  palette.setResolveMask(~QPalette::ResolveMask(0));
  dialog->setPalette(palette);
  dialog->setFont(page->font());
}

WechatQrDialog::WechatQrDialog(QWidget* parent) : QDialog(parent) {
  applyPageTheme(this, parent);
  setObjectName(QStringLiteral("wechat-qr-dialog"));
  setWindowTitle(QStringLiteral("微信登录"));
  setFixedWidth(ws::kDialogWidth);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(ws::kDialogSpacing);

  auto* title = new QLabel(QStringLiteral("微信扫码登录"));
  QFont tf = title->font();
  tf.setPointSize(tf.pointSize() + ws::kTitleFontDelta);
  tf.setBold(true);
  title->setFont(tf);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);

  code_ = new QrCodeView;
  code_->setObjectName(QStringLiteral("wechat-qr-code"));
  column->addWidget(code_, 0, Qt::AlignHCenter);

  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("wechat-qr-status"));
  status_->setAlignment(Qt::AlignCenter);
  status_->setWordWrap(true);
  column->addWidget(status_);

  auto* buttons = new QHBoxLayout;
  retry_ = new views::KitButton(QStringLiteral("重试"), views::ButtonVariant::primary);
  retry_->setObjectName(QStringLiteral("wechat-qr-retry"));
  auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
  cancel->setObjectName(QStringLiteral("wechat-qr-cancel"));
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(retry_);
  buttons->addStretch();
  column->addLayout(buttons);

  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(retry_, &QPushButton::clicked, this, &WechatQrDialog::retryRequested);
  showLoading();
}

void WechatQrDialog::setStatus(const QString& text, bool error) {
  status_->setText(text);
  QPalette palette = status_->palette();
  palette.setColor(QPalette::WindowText, this->palette().color(error ? ws::kError : ws::kMutedForeground));
  status_->setPalette(palette);
}

void WechatQrDialog::showLoading() {
  code_->clear();
  retry_->hide();
  setStatus(QStringLiteral("正在获取二维码…"), false);
}

void WechatQrDialog::showCode(const QString& loginAddress) {
  code_->setEnabled(true);
  code_->setText(loginAddress);
  retry_->hide();
  setStatus(QStringLiteral("请使用微信扫一扫登录"), false);
}

void WechatQrDialog::showScanned() {
  setStatus(QStringLiteral("扫码成功，请在微信中确认登录"), false);
}

void WechatQrDialog::showExpired(const QString& message) {
  code_->setEnabled(false);
  retry_->show();
  setStatus(message, true);
}

}  // namespace vorlen::account
