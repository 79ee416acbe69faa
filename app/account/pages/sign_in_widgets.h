#pragma once
// The small views every sign-in step shares.
#include <qcoro/qcorotask.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <functional>

#include "frame/config/app_config.h"
#include "frame/prefs/preferences.h"

class QSvgRenderer;

namespace vorlen::account {

// A scrolling area with 24 points of margin; its content is centred and at most 360 points wide.
class AuthFormScaffold : public QScrollArea {
  Q_OBJECT
 public:
  explicit AuthFormScaffold(QWidget* content, QWidget* parent = nullptr);
};

// "上次登录" when shown; takes no space otherwise. Drawn in the text colour at 45 per cent.
class LastLoginBadge : public QLabel {
  Q_OBJECT
 public:
  explicit LastLoginBadge(bool shown, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A single-line text field drawn from the theme's roles.
class FormField : public QLineEdit {
  Q_OBJECT
 public:
  explicit FormField(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A flat button that is only its text, in a colour role of the theme (the link colour by default).
class TextButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TextButton(const QString& text, QPalette::ColorRole role = QPalette::Link,
                      QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPalette::ColorRole role_;
};

// The consent box, drawn from the theme's roles so that it stands out on light and dark alike.
class ConsentCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit ConsentCheckBox(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
};

// The WeChat mark, 22 by 22 points ("wechat-brand-icon"), drawn from the app's own picture at any scale.
class WechatBrandIcon : public QWidget {
  Q_OBJECT
 public:
  explicit WechatBrandIcon(QWidget* parent = nullptr);
  bool loaded() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSvgRenderer* renderer_;
};

// A check box, then "记住密码" and 8 points of space; the label toggles too.
class RememberPasswordCheckbox : public QWidget {
  Q_OBJECT
 public:
  explicit RememberPasswordCheckbox(QWidget* parent = nullptr);
  void setValue(bool value);
  bool value() const;
  QCheckBox* checkBox() const { return box_; }
 signals:
  void changed(bool value);

 private:
  QCheckBox* box_;
};

// Check box, "我已阅读并同意" and the link that opens the agreement.
class AgreementConsentRow : public QWidget {
  Q_OBJECT
 public:
  AgreementConsentRow(Preferences* preferences, AppConfig config, QWidget* parent = nullptr);
  void setAccepted(bool accepted);
  QCheckBox* checkBox() const { return box_; }

 signals:
  void changed(bool accepted);

 private:
  QCheckBox* box_;
  Preferences* preferences_;
  AppConfig config_;
};

// The agreement with "我知道了" and "同意并继续"; true when the user agreed.
QCoro::Task<bool> showAgreementDialog(QWidget* context, QString text);

// The reading dialogs of the me panel: the agreement (with the browser button when a privacy policy
// address resolves) and the children's section.
QCoro::Task<void> showAgreementReadingDialog(QPointer<QWidget> context, Preferences* preferences,
                                             AppConfig config);
QCoro::Task<void> showChildrenPrivacyDialog(QPointer<QWidget> context, Preferences* preferences,
                                            AppConfig config);

// "退出登录" / "确定要退出当前账号吗？": true when the user confirmed.
QCoro::Task<bool> confirmSignOut(QWidget* context);

}  // namespace vorlen::account
