#pragma once
// The WeChat QR sign-in dialog: the code of the login address, the state of the scan, and after an
// expired session a retry. The flow (wechat_sign_in.h) drives it; closing it cancels the flow.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <vector>

namespace vorlen::account {

// A QR code drawn from its modules (libqrencode), square, with the light quiet zone around it.
class QrCodeView : public QWidget {
  Q_OBJECT
 public:
  explicit QrCodeView(QWidget* parent = nullptr);
  // False (and no code) when the text cannot be encoded.
  bool setText(const QString& text);
  void clear();
  const QString& text() const { return text_; }
  // Modules per side; 0 without a code.
  int moduleCount() const { return width_; }
  bool isDark(int x, int y) const { return modules_[std::size_t(y * width_ + x)]; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  int width_ = 0;
  std::vector<bool> modules_;
};

// Dialogs are windows of their own, which Qt gives the application's palette: these take the page's.
void applyPageTheme(QDialog* dialog, const QWidget* page);

class WechatQrDialog : public QDialog {
  Q_OBJECT
 public:
  explicit WechatQrDialog(QWidget* parent = nullptr);

  void showLoading();
  void showCode(const QString& loginAddress);
  void showScanned();
  // The session ended: the message in place of the hint, the code greyed out, and "重试".
  void showExpired(const QString& message);

  QrCodeView* code() const { return code_; }
  QString statusText() const { return status_->text(); }

 signals:
  void retryRequested();

 private:
  void setStatus(const QString& text, bool error);

  QrCodeView* code_;
  QLabel* status_;
  QPushButton* retry_;
};

}  // namespace vorlen::account
