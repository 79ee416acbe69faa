/*
 * Lets a user whose number was just verified choose a first password. Number and code come from
 * the pending setup in the account context and are only displayed; the new password goes to
 * finishPasswordSetup. sync listens to both the pending setup and the setup provider, and decides
 * between the form, the busy indicator and a return to the SMS step. The leaving_ flag keeps that
 * return from being started twice.
 */
#include "account/pages/password_setup_form.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "account/pages/account_style.h"
#include "account/pages/password_form_parts.h"
#include "account/pages/password_widgets.h"
#include "account/pages/sign_in_widgets.h"
#include "account/password_setup_flow.h"
#include "account/phone_flow_steps.h"
#include "account/sign_in_flow.h"
#include "frame/feature_holders/phone_password_holders.h"
#include "frame/views/back_header.h"

namespace vorlen::account {

using namespace password_parts;
using router::PhoneFlowScreen;

PasswordSetupForm::PasswordSetupForm(AccountContext* context, state::StateContainer* container,
                                     QWidget* parent)
    : QWidget(parent), context_(context), container_(container) {
  setObjectName(QStringLiteral("password-setup-form"));
  auto* column = new QVBoxLayout(this);
  column->setSpacing(style::kFormSpacing);
  auto* header = new QHBoxLayout;
  auto* backButton = new views::HeaderBackButton([self = QPointer(this)]() -> QCoro::Task<> {
    if (self) self->back();
    co_return;
  });
  backButton->setObjectName(QStringLiteral("back-button"));
  header->addWidget(backButton);
  header->addWidget(headerLabel(QStringLiteral("设置短信密码")), 1);
  column->addLayout(header);
  busy_ = busyIndicator(QStringLiteral("password-setup-busy"));
  column->addWidget(busy_);

  body_ = new QWidget;
  auto* body = new QVBoxLayout(body_);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(style::kFormSpacing);
  body->addWidget(noteLabel(QStringLiteral("验证码已通过，请设置短信密码后继续。")));
  body->addWidget(new QLabel(QStringLiteral("手机号")));
  phone_ = new FormField;
  phone_->setObjectName(QStringLiteral("phone-field"));
  // Number and code are what was already verified, so they can't be edited; sync fills them in.
  phone_->setReadOnly(true);
  phone_->setEnabled(false);
  body->addWidget(phone_);
  body->addWidget(new QLabel(QStringLiteral("验证码")));
  code_ = new FormField;
  code_->setObjectName(QStringLiteral("code-field"));
  code_->setReadOnly(true);
  code_->setEnabled(false);
  body->addWidget(code_);
  newPassword_ = new NewPasswordForm(container, QStringLiteral("设置短信密码"),
                                     QStringLiteral("请输入短信密码"), QStringLiteral("设置密码并继续"));
  body->addWidget(newPassword_);
  column->addWidget(body_);
  column->addStretch();

  connect(newPassword_, &NewPasswordForm::submitted, this,
          [this](const QString& password) { finishPasswordSetup(context_, container_, this, password); });
  // Two sources feed sync: the pending setup says what to show, the provider whether the finishing
  // call is running.
  connect(context_->pendingSetup, &PendingPasswordSetup::changed, this, &PasswordSetupForm::sync);
  auto* watch = container->watch(feature_holders::phonePasswordSetupControllerProvider, this);
  connect(watch, &state::Subscription::changed, this, &PasswordSetupForm::sync);
  sync();
}

// Nothing pending shows the busy indicator and leads away; otherwise busy alone chooses between
// indicator and body.
void PasswordSetupForm::sync() {
  const auto& pending = context_->pendingSetup->state();
  const bool busy = passwordSetupBusy(container_);
  if (!pending) {
    // Nothing verified to finish (any more): back to the SMS step after the frame.
    busy_->show();
    body_->hide();
    // While the finishing call runs, a missing pending setup does not send the user back. The
    // check is made again when the provider reports a change.
    if (!busy && !leaving_) {
      leaving_ = true;
      // Deferred because sync also runs in the constructor, before the host has put this form in
      // its layout. With this as context, the call is dropped if the form is destroyed first.
      QTimer::singleShot(0, this, [this] {
        context_->pendingSetup->clear();
        goToPhoneFlowStep(this, PhoneFlowScreen::smsLogin);
      });
    }
    return;
  }
  busy_->setVisible(busy);
  body_->setVisible(!busy);
  phone_->setText(pending->phone);
  code_->setText(pending->verificationCode);
}

void PasswordSetupForm::back() {
  // Set before the clearing, so that a sync it causes does not queue a second navigation to the
  // SMS step.
  leaving_ = true;
  context_->pendingSetup->clear();
  leavePhoneFlowStep(this, PhoneFlowScreen::smsLogin);
}

}  // namespace vorlen::account
