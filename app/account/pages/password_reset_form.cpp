/*
 * Shows the three stages of a password reset in one set of widgets that are hidden, shown or
 * disabled in place. The stage is not stored here: sync works it out from the flow's state
 * whenever the watched reset provider changes. The buttons and Return keys only start calls on the
 * flow, and their results come back through that state. Leaving by the header or the link resets
 * the flow first, then navigates.
 */
#include "account/pages/password_reset_form.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "account/pages/account_style.h"
#include "account/pages/password_form_parts.h"
#include "account/pages/password_widgets.h"
#include "account/pages/sign_in_widgets.h"
#include "account/phone_flow_steps.h"
#include "frame/feature_holders/phone_password_holders.h"
#include "frame/views/back_header.h"

namespace vorlen::account {

using namespace password_parts;
using feature_holders::phonePasswordResetControllerProvider;
using router::PhoneFlowScreen;

PasswordResetForm::PasswordResetForm(AccountContext* context, state::StateContainer* container,
                                     QWidget* parent)
    : QWidget(parent), context_(context), flow_(context, container) {
  setObjectName(QStringLiteral("password-reset-form"));
  auto* column = new QVBoxLayout(this);
  column->setSpacing(style::kFormSpacing);
  auto* header = new QHBoxLayout;
  // The button holds a QPointer, so a call that comes after the form is gone does nothing.
  auto* backButton = new views::HeaderBackButton([self = QPointer(this)]() -> QCoro::Task<> {
    if (self) self->back();
    co_return;
  });
  backButton->setObjectName(QStringLiteral("back-button"));
  title_ = headerLabel(QStringLiteral("忘记密码"));
  header->addWidget(backButton);
  header->addWidget(title_, 1);
  column->addLayout(header);
  busy_ = busyIndicator(QStringLiteral("password-reset-busy"));
  column->addWidget(busy_);

  body_ = new QWidget;
  auto* body = new QVBoxLayout(body_);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(style::kFormSpacing);
  note_ = noteLabel(QString());
  body->addWidget(note_);
  body->addWidget(new QLabel(QStringLiteral("手机号")));
  phone_ = new FormField;
  phone_->setObjectName(QStringLiteral("phone-field"));
  phone_->setPlaceholderText(QStringLiteral("请输入手机号"));
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  body->addWidget(phone_);
  codeLabel_ = new QLabel(QStringLiteral("验证码"));
  body->addWidget(codeLabel_);
  code_ = new FormField;
  code_->setObjectName(QStringLiteral("code-field"));
  code_->setPlaceholderText(QStringLiteral("请输入验证码"));
  code_->setInputMethodHints(Qt::ImhDigitsOnly);
  body->addWidget(code_);
  auto* buttons = new QHBoxLayout;
  send_ = new views::KitButton(QStringLiteral("发送验证码"), views::ButtonVariant::primary);
  send_->setObjectName(QStringLiteral("send-code"));
  verify_ = new views::KitButton(QStringLiteral("验证验证码"), views::ButtonVariant::primary);
  verify_->setObjectName(QStringLiteral("verify-code"));
  resend_ = new views::KitButton(QStringLiteral("重新发送"), views::ButtonVariant::outline);
  resend_->setObjectName(QStringLiteral("resend-code"));
  buttons->addWidget(send_, 1);
  buttons->addWidget(verify_, 1);
  buttons->addWidget(resend_);
  body->addLayout(buttons);
  newPassword_ = new NewPasswordForm(container, QStringLiteral("新短信密码"),
                                     QStringLiteral("请输入新的短信密码"), QStringLiteral("重置密码"));
  body->addWidget(newPassword_);
  auto* backLink = linkButton(QStringLiteral("返回手机号密码登录"), QStringLiteral("password-login-link"));
  body->addWidget(backLink, 0, Qt::AlignHCenter);
  column->addWidget(body_);
  column->addStretch();

  // The reset comes before the navigation because the flow's state outlives this form; otherwise
  // the next visit would open at the abandoned stage.
  connect(backLink, &QAbstractButton::clicked, this, [this] {
    flow_.reset();
    goToPhoneFlowStep(this, PhoneFlowScreen::passwordLogin);
  });
  connect(send_, &QPushButton::clicked, this, &PasswordResetForm::send);
  connect(phone_, &QLineEdit::returnPressed, this, [this] {
    // The number can still be edited in the code stage, where send_ is hidden. The check keeps
    // Return from requesting another SMS there; that takes the resend button.
    if (send_->isVisible()) send();
  });
  connect(resend_, &QPushButton::clicked, this, &PasswordResetForm::send);
  // Shared by the button and by Return in the code field. Both texts are read at the moment of the
  // call, so the number sent along is the one now in the field.
  const auto verify = [this] { flow_.verifyCode(this, code_->text(), phone_->text()); };
  connect(verify_, &QPushButton::clicked, this, verify);
  connect(code_, &QLineEdit::returnPressed, this, verify);
  connect(newPassword_, &NewPasswordForm::submitted, this,
          [this](const QString& password) { flow_.finishPasswordReset(this, password); });
  auto* watch = container->watch(phonePasswordResetControllerProvider, this);
  connect(watch, &state::Subscription::changed, this, &PasswordResetForm::sync);
  // Brings the widgets to the state already held, which may be in the middle of a reset.
  sync();
}

// Derives the stage from two optional values, with the token taking precedence. No request id and
// no token is the number stage; an id alone is the code stage, with verify and resend visible; a
// token is the new password stage, even if the id is still set. Without a state the widgets stay
// as they are.
void PasswordResetForm::sync() {
  const auto s = flow_.state();
  if (!s) return;
  const bool passwordStep = s->resetToken.has_value();
  const bool codeStep = !passwordStep && s->resetRequestId.has_value();
  title_->setText(passwordStep ? QStringLiteral("重置短信密码") : QStringLiteral("忘记密码"));
  busy_->setVisible(s->busy);
  // The body is hidden during a request rather than rebuilt, so typed text is still there
  // afterwards.
  body_->setVisible(!s->busy);
  note_->setText(passwordStep ? QStringLiteral("验证码已通过，请设置新的短信密码。")
                 : codeStep ? QStringLiteral("请输入收到的短信验证码；验证通过后即可设置新的短信密码。")
                            : QStringLiteral("输入已绑定手机号后，我们会发送短信验证码用于重置密码。"));
  // Once the code is accepted, number and code stay visible but locked, since the token was issued
  // for them.
  phone_->setEnabled(!passwordStep);
  codeLabel_->setVisible(codeStep || passwordStep);
  code_->setVisible(codeStep || passwordStep);
  code_->setEnabled(!passwordStep);
  send_->setVisible(!codeStep && !passwordStep);
  verify_->setVisible(codeStep);
  resend_->setVisible(codeStep);
  newPassword_->setVisible(passwordStep);
  // The fields take the state's values when these change; edits in between stay.
  if (!synced_ || s->phone != shownPhone_) {
    // Example: the state holds number A and the user changes the field to B. A sync caused by busy
    // alone finds the state's number equal to shownPhone_ and keeps B. The inner comparison spares
    // a setText with the same text, which would move the cursor.
    if (phone_->text() != s->phone.value_or(QString())) phone_->setText(s->phone.value_or(QString()));
  }
  if (!synced_ || s->verificationCode != shownCode_) {
    if (code_->text() != s->verificationCode.value_or(QString()))
      code_->setText(s->verificationCode.value_or(QString()));
  }
  // Recorded after both comparisons above, which need the values of the previous sync.
  shownPhone_ = s->phone;
  shownCode_ = s->verificationCode;
  synced_ = true;
}

// Serves both the first SMS and a resend. The coroutine gets the form and number as parameters, so
// they stay valid while it waits.
void PasswordResetForm::send() {
  const auto task = [](PasswordResetForm* self, QString phone) -> QCoro::Task<void> {
    QPointer<PasswordResetForm> guard(self);
    co_await self->flow_.startPasswordReset(self, phone);
    // A code typed for an earlier SMS is dropped once the request returns, provided the form still
    // exists.
    if (guard) guard->code_->clear();
  };
  task(this, phone_->text());
}

void PasswordResetForm::back() {
  flow_.reset();
  leavePhoneFlowStep(this, PhoneFlowScreen::passwordLogin);
}

}  // namespace vorlen::account
