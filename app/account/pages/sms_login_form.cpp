/*
 * Shows the SMS sign-in form as a view of PhoneLoginController. Clicks, Enter keys and consent
 * changes go to the controller, and its stateChanged signal leads back to sync(), which sets the
 * visible fields, the consent box and the loading page. The presence of loginRequestId separates
 * the two steps: entering a phone number, then entering the code. The last-login badges follow a
 * path of their own, from a provider in the state container that is looked up only after
 * construction.
 */
#include "account/pages/sms_login_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "account/device_stores.h"
#include "account/pages/account_style.h"
#include "account/pages/sign_in_widgets.h"
#include "account/sign_in_flow.h"
#include "account/wechat_sign_in.h"
#include "frame/router/phone_flow.h"
#include "frame/router/route_guards.h"
#include "frame/router/router.h"
#include "frame/state/state_scope.h"
#include "frame/views/kit_button.h"

namespace vorlen::account {

SmsLoginForm::SmsLoginForm(AccountContext* context, QWidget* parent)
    : QWidget(parent), context_(context), controller_(new PhoneLoginController(context, this)) {
  stack_ = new QStackedLayout(this);
  auto* form = new QWidget;
  form->setObjectName(QStringLiteral("sms-form"));
  auto* column = new QVBoxLayout(form);
  column->setSpacing(style::kFormSpacing);

  auto* header = new QLabel(QStringLiteral("短信验证码登录/注册"));
  QFont hf = header->font();
  hf.setPointSize(hf.pointSize() + 6);
  hf.setBold(true);
  header->setFont(hf);
  column->addWidget(header);
  auto* intro =
      new QLabel(QStringLiteral("输入手机号并验证即可登录或注册；新手机号验码通过后将进入设密页完成注册。"));
  intro->setWordWrap(true);
  intro->setForegroundRole(style::kMutedForeground);
  column->addWidget(intro);

  column->addWidget(new QLabel(QStringLiteral("手机号")));
  phone_ = new FormField;
  phone_->setObjectName(QStringLiteral("phone-field"));
  phone_->setPlaceholderText(QStringLiteral("请输入手机号"));
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  column->addWidget(phone_);
  codeLabel_ = new QLabel(QStringLiteral("验证码"));
  column->addWidget(codeLabel_);
  code_ = new FormField;
  code_->setObjectName(QStringLiteral("code-field"));
  code_->setPlaceholderText(QStringLiteral("请输入验证码"));
  code_->setInputMethodHints(Qt::ImhDigitsOnly);
  column->addWidget(code_);

  auto* buttons = new QHBoxLayout;
  send_ = new views::KitButton(QStringLiteral("发送验证码"), views::ButtonVariant::primary);
  send_->setObjectName(QStringLiteral("send-code"));
  verify_ = new views::KitButton(QStringLiteral("验证验证码"), views::ButtonVariant::primary);
  verify_->setObjectName(QStringLiteral("verify-code"));
  resend_ = new views::KitButton(QStringLiteral("重新发送"), views::ButtonVariant::outline);
  resend_->setObjectName(QStringLiteral("resend-code"));
  buttons->addWidget(send_, 1);
  buttons->addWidget(verify_, 1);
  smsBadge_ = new LastLoginBadge(false);
  smsBadge_->setObjectName(QStringLiteral("last-login-sms"));
  buttons->addWidget(smsBadge_);
  buttons->addWidget(resend_);
  column->addLayout(buttons);

  consent_ = new AgreementConsentRow(context_->preferences, context_->config);
  column->addWidget(consent_);

  auto* others = new QHBoxLayout;
  auto* passwordLink = new TextButton(QStringLiteral("手机号密码登录"));
  passwordLink->setObjectName(QStringLiteral("password-link"));
  others->addWidget(passwordLink);
  passwordBadge_ = new LastLoginBadge(false);
  passwordBadge_->setObjectName(QStringLiteral("last-login-password"));
  others->addWidget(passwordBadge_);
  others->addStretch();
  auto* wechat = new views::KitButton(QStringLiteral("微信一键登录"), views::ButtonVariant::outline);
  wechat->setObjectName(QStringLiteral("wechat-button"));
  others->addWidget(new WechatBrandIcon);
  others->addWidget(wechat);
  wechatBadge_ = new LastLoginBadge(false);
  wechatBadge_->setObjectName(QStringLiteral("last-login-wechat"));
  others->addWidget(wechatBadge_);
  column->addLayout(others);

  auto* loading = new QWidget;
  auto* loadingColumn = new QVBoxLayout(loading);
  auto* spinner = new QProgressBar;
  spinner->setObjectName(QStringLiteral("sms-loading"));
  // An empty range turns the bar into a busy indicator without a percentage.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  loadingColumn->addStretch();
  loadingColumn->addWidget(spinner);
  loadingColumn->addStretch();

  // The order matters: sync() addresses the form as index 0 and the loading page as index 1.
  stack_->addWidget(form);
  stack_->addWidget(loading);

  connect(send_, &QPushButton::clicked, this, &SmsLoginForm::send);
  // Resending is the same as sending: a login is started again with the number now in the phone
  // field.
  connect(resend_, &QPushButton::clicked, this, &SmsLoginForm::send);
  connect(verify_, &QPushButton::clicked, this, &SmsLoginForm::verify);
  connect(phone_, &QLineEdit::returnPressed, this, [this] {
    // Once a code has been requested, Enter in the phone field moves on to the code field instead
    // of requesting another one.
    if (controller_->state().loginRequestId) {
      code_->setFocus();
    } else {
      send();
    }
  });
  connect(code_, &QLineEdit::returnPressed, this, &SmsLoginForm::verify);
  // The controller holds the consent. The row reports the wish, and sync() writes the stored value
  // back to the box.
  connect(consent_, &AgreementConsentRow::changed, controller_, &PhoneLoginController::setAgreementAccepted);
  connect(passwordLink, &TextButton::clicked, this, [this] {
    Router* r = Router::of(this);
    // Takes the return target from the current route along to the password page, so that the user
    // still gets back there after switching methods. Without a router the link does nothing;
    // without a route state the target is simply left out.
    const RouterState* state = r ? r->stateOf(this) : nullptr;
    if (r) {
      r->go(router::phoneFlowLocation(router::PhoneFlowScreen::passwordLogin,
                                      state ? router::safeReturnTo(state->uri) : std::nullopt));
    }
  });
  connect(wechat, &QPushButton::clicked, this, [this] {
    // The consent is read at the moment of the click, so the WeChat sign-in gets the value shared
    // with the SMS steps.
    WechatLoginController::of(this, context_)->signIn(controller_->state().agreementAccepted, this);
  });
  connect(controller_, &PhoneLoginController::stateChanged, this, &SmsLoginForm::sync);
  showLastLoginMethod();
  // Once the page is in the app's state scope.
  QTimer::singleShot(0, this, &SmsLoginForm::followLastLoginMethod);
  // No stateChanged has arrived yet, so the first call is made by hand to hide the code field and
  // its buttons.
  sync();
}

void SmsLoginForm::followLastLoginMethod() {
  container_ = state::StateScope::containerOf(this);
  // Without a usable container there is nothing to follow, and the badges stay hidden as the
  // constructor left them.
  if (!container_ || container_->isDisposed()) return;
  connect(container_->watch(app_state::lastLoginMethodProvider, this), &state::Subscription::changed, this,
          &SmsLoginForm::showLastLoginMethod);
  // A sign-in saved a method: the holder reads it anew.
  connect(&LastLoginMethodChanges::instance(), &LastLoginMethodChanges::saved, this, [this] {
    // The signal comes from a shared instance that can outlast the container, so the container is
    // checked again at each save.
    if (container_ && !container_->isDisposed()) container_->invalidate(app_state::lastLoginMethodProvider);
  });
  // Picks up a value that is already there, without waiting for the next change.
  showLastLoginMethod();
}

void SmsLoginForm::showLastLoginMethod() {
  const auto* value = container_ && !container_->isDisposed()
                          ? container_->peek(app_state::lastLoginMethodProvider)
                          : nullptr;
  // No container, no value yet and no saved method all end as an empty optional. That equals none
  // of the methods below, so at most one badge is visible.
  const std::optional<LastLoginMethod> last =
      value && value->valueOrNull() ? *value->valueOrNull() : std::optional<LastLoginMethod>();
  smsBadge_->setVisible(last == LastLoginMethod::sms);
  passwordBadge_->setVisible(last == LastLoginMethod::password);
  wechatBadge_->setVisible(last == LastLoginMethod::wechat);
}

// Applies the controller's whole state each time, so it can be called at any moment and repeated.
// Setting the consent box here does not emit changed, so no loop back to the controller arises.
void SmsLoginForm::sync() {
  const PhoneLoginState& s = controller_->state();
  const bool requested = s.loginRequestId.has_value();
  codeLabel_->setVisible(requested);
  code_->setVisible(requested);
  send_->setVisible(!requested);
  verify_->setVisible(requested);
  resend_->setVisible(requested);
  consent_->setAccepted(s.agreementAccepted);
  // Has to be read before the index changes, since the end of loading is detected by comparing the
  // old page with the new state.
  const bool wasLoading = stack_->currentIndex() == 1;
  stack_->setCurrentIndex(s.isLoading ? 1 : 0);
  // Focus moves only when loading ends, so that an update such as ticking the consent box does not
  // pull the cursor away. After a request that yielded an id it goes to the code field, otherwise
  // to the phone field.
  if (wasLoading && !s.isLoading) (requested ? code_ : phone_)->setFocus();
}

void SmsLoginForm::send() {
  // The lambda captures nothing on purpose: its coroutine can outlive the lambda object, and
  // captures would go with that object. Parameters are copied into the coroutine's frame instead.
  const auto task = [](SmsLoginForm* self, QString phone) -> QCoro::Task<void> {
    QPointer<SmsLoginForm> guard(self);
    co_await self->controller_->startLogin(self, phone);
    // The form may be gone after the wait, hence the guard. The code field is emptied whatever the
    // outcome, so digits typed for an earlier request do not remain.
    if (guard) guard->code_->clear();
  };
  task(this, phone_->text());
}

// Serves both the button and Enter in the code field, and hands over the texts as they stand; what
// follows reaches the form through stateChanged.
void SmsLoginForm::verify() {
  controller_->verifyCode(code_->text(), this, phone_->text());
}

}  // namespace vorlen::account
