/*
 * Runs the password step of phone sign-in on top of a controller that holds its state. The
 * constructor asks the controller to build, and each stateChanged leads to sync, which shows the
 * busy page, the load error or the form. buildForm makes the fields on the first state, and
 * firstFill then puts in the stored number and password once. The password rules take a separate
 * path: the field writes them to the shared state container and the submit button reads them
 * there.
 */
#include "account/pages/password_login_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "account/device_stores.h"
#include "account/pages/account_style.h"
#include "account/pages/password_form_parts.h"
#include "account/pages/password_widgets.h"
#include "account/pages/sign_in_widgets.h"
#include "account/password_login.h"
#include "account/phone_flow_steps.h"
#include "frame/errors/app_error.h"

namespace vorlen::account {

using namespace password_parts;

PasswordLoginForm::PasswordLoginForm(AccountContext* context, state::StateContainer* container,
                                     QWidget* parent)
    : QWidget(parent),
      context_(context),
      container_(container),
      controller_(new PhonePasswordLoginController(context, this)),
      stack_(new QStackedLayout(this)),
      busy_(busyIndicator(QStringLiteral("password-login-busy"))),
      loadError_(new QLabel) {
  loadError_->setWordWrap(true);
  loadError_->setForegroundRole(style::kError);
  // QStackedLayout makes the first widget added the current one, so the busy page shows until sync
  // picks another.
  stack_->addWidget(busy_);
  stack_->addWidget(loadError_);
  connect(controller_, &PhonePasswordLoginController::stateChanged, this, &PasswordLoginForm::sync);
  // Comes after the connection, so a state reported while building already reaches sync.
  controller_->build();
}

// Needs a controller state, which it dereferences at once; sync calls it only after checking for
// one. The signals are connected at the end because their handlers use fields made further up,
// such as password_ in the phone field's handler.
QWidget* PasswordLoginForm::buildForm() {
  const PhonePasswordLoginState& s = *controller_->state();
  auto* form = new QWidget;
  form->setObjectName(QStringLiteral("password-login-form"));
  auto* column = new QVBoxLayout(form);
  column->setSpacing(style::kFormSpacing);
  column->addWidget(headerLabel(QStringLiteral("手机号密码登录")));
  column->addWidget(noteLabel(
      QStringLiteral("仅适用于已设置短信密码的手机号账号；若该手机号尚未设置短信密码，请先使用短信登录并在"
                     "验码后进入设密页。")));

  column->addWidget(new QLabel(QStringLiteral("手机号")));
  auto* phoneRow = new QHBoxLayout;
  phone_ = new FormField;
  phone_->setObjectName(QStringLiteral("phone-field"));
  phone_->setPlaceholderText(QStringLiteral("请输入手机号"));
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  phoneRow->addWidget(phone_, 1);
  column->addLayout(phoneRow);
  // With no saved number or just one there is nothing to pick, and pickerButton_ and picker_ stay
  // null. Only the handlers connected inside this branch may use them.
  if (s.savedPhones.size() >= 2) {
    pickerButton_ = new views::KitButton(QString(), views::ButtonVariant::ghost);
    pickerButton_->setObjectName(QStringLiteral("saved-phones-button"));
    pickerButton_->setAppIcon(views::AppIcon::chevronDown, style::kPickerIconSize);
    pickerButton_->setToolTip(QStringLiteral("已保存的手机号"));
    phoneRow->addWidget(pickerButton_);
    picker_ = new QListWidget;
    picker_->setObjectName(QStringLiteral("saved-phones-list"));
    picker_->addItems(s.savedPhones);
    // Caps the list at the height of its rows plus the frame on both sides: 3 numbers at 20 px a
    // row with a 1 px frame give 3 * 20 + 2 * 1 = 62 px.
    picker_->setMaximumHeight(picker_->sizeHintForRow(0) * int(s.savedPhones.size()) +
                              2 * picker_->frameWidth());
    picker_->hide();
    column->addWidget(picker_);
    connect(pickerButton_, &QPushButton::clicked, this, [this] {
      picker_->setVisible(!picker_->isVisible());
      pickerButton_->setAppIcon(
          picker_->isVisible() ? views::AppIcon::chevronUp : views::AppIcon::chevronDown,
          style::kPickerIconSize);
    });
    connect(picker_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
      picker_->hide();
      pickerButton_->setAppIcon(views::AppIcon::chevronDown, style::kPickerIconSize);
      // The lambda captures nothing and takes the form and number as parameters, because a
      // coroutine keeps its parameters across a suspension but not the captures of a lambda object
      // that has gone.
      const auto run = [](PasswordLoginForm* self, QString phone) -> QCoro::Task<void> {
        QPointer<PasswordLoginForm> guard(self);
        co_await self->controller_->selectSavedPhone(phone, self->phone_, self->password_->lineEdit());
        // The form may be destroyed during the wait, hence the guard. Text set by code does not
        // emit textEdited, so the rules have to be checked by hand here.
        if (guard) guard->password_->validate();
      };
      run(this, item->text());
    });
  }

  auto* passwordRow = new QHBoxLayout;
  password_ = new PasswordInputField(container_, QStringLiteral("密码"), QStringLiteral("请输入密码"));
  remember_ = new RememberPasswordCheckbox;
  remember_->checkBox()->setObjectName(QStringLiteral("remember-password"));
  passwordRow->addWidget(password_, 1);
  passwordRow->addWidget(remember_, 0, Qt::AlignVCenter);
  column->addLayout(passwordRow);
  column->addWidget(new PasswordRuleHint(container_));

  // Read once while the form is built; both badges compare against this one value, so at most one
  // of them marks the last method.
  const auto last = LastLoginMethodStore(context_->preferences).read();
  auto* submitRow = new QHBoxLayout;
  auto* submit = new RuleGatedSubmitButton(container_, QStringLiteral("登录"));
  submitRow->addWidget(submit, 1);
  auto* passwordBadge = new LastLoginBadge(last == LastLoginMethod::password);
  passwordBadge->setObjectName(QStringLiteral("last-login-password"));
  submitRow->addWidget(passwordBadge);
  column->addLayout(submitRow);

  consent_ = new AgreementConsentRow(context_->preferences, context_->config);
  column->addWidget(consent_);

  auto* links = new QHBoxLayout;
  auto* forgot = linkButton(QStringLiteral("忘记密码"), QStringLiteral("forgot-password-link"));
  auto* sms = linkButton(QStringLiteral("短信验证码登录/注册"), QStringLiteral("sms-link"));
  links->addWidget(forgot);
  links->addStretch();
  links->addWidget(sms);
  auto* smsBadge = new LastLoginBadge(last == LastLoginMethod::sms);
  smsBadge->setObjectName(QStringLiteral("last-login-sms"));
  links->addWidget(smsBadge);
  column->addLayout(links);

  connect(phone_, &QLineEdit::textChanged, this,
          [this](const QString& text) { controller_->onPhoneChanged(text, password_->lineEdit()); });
  // Emptying the field for another number also clears what the rules showed for the old password.
  connect(password_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text.isEmpty()) password_->validate();
  });
  connect(remember_, &RememberPasswordCheckbox::changed, controller_,
          &PhonePasswordLoginController::setRememberPassword);
  connect(consent_, &AgreementConsentRow::changed, controller_,
          &PhonePasswordLoginController::setAgreementAccepted);
  connect(submit, &QPushButton::clicked, this, &PasswordLoginForm::submit);
  // Return takes the same path as a click and does nothing while the rules keep the button
  // disabled.
  connect(password_->lineEdit(), &QLineEdit::returnPressed, submit, [submit] {
    if (submit->isEnabled()) submit->click();
  });
  connect(phone_, &QLineEdit::returnPressed, password_->lineEdit(),
          [this] { password_->lineEdit()->setFocus(); });
  connect(forgot, &QAbstractButton::clicked, this,
          [this] { goToPhoneFlowStep(this, router::PhoneFlowScreen::passwordReset); });
  connect(sms, &QAbstractButton::clicked, this,
          [this] { goToPhoneFlowStep(this, router::PhoneFlowScreen::smsLogin); });
  return form;
}

// Without a state, a load error switches to the error page and anything else leaves the current
// page alone. With a state, the form is made if needed and the two check boxes follow the
// controller, while number and password are left to the user and firstFill.
void PasswordLoginForm::sync() {
  const auto& s = controller_->state();
  if (!s) {
    if (controller_->loadError()) {
      loadError_->setText(errors::AppError::from(controller_->loadError())->userMessage());
      stack_->setCurrentWidget(loadError_);
    }
    return;
  }
  if (!form_) {
    // The fields are made once, so typed texts survive the busy phase.
    form_ = buildForm();
    stack_->addWidget(form_);
  }
  remember_->setValue(s->rememberPassword);
  consent_->setAccepted(s->agreementAccepted);
  stack_->setCurrentWidget(s->isSubmitting ? busy_ : form_);
  if (!filled_) {
    // Set before the timer is started, so further state changes do not queue a second fill.
    filled_ = true;
    QTimer::singleShot(0, this, &PasswordLoginForm::firstFill);
  }
}

// Runs from the event loop, as does the password field's own first check. The order of the two
// does not matter: a reset of the empty field is followed by setPassword, and a field filled first
// is validated rather than reset.
void PasswordLoginForm::firstFill() {
  const auto& s = controller_->state();
  if (!s) return;
  // A number already typed wins over the stored one. The number goes in before the password
  // because its textChanged hands the password edit to the controller.
  if (s->phone && phone_->text().isEmpty()) phone_->setText(*s->phone);
  if (s->prefillPassword) {
    password_->setPassword(*s->prefillPassword);
    controller_->consumePrefillPassword();
  } else if (!password_->text().isEmpty()) {
    // The rules reflect whatever the field already holds.
    password_->validate();
  }
}

void PasswordLoginForm::submit() {
  // The texts go on untrimmed. The button is gated by the password rules alone, so an empty number
  // or an unticked consent can still arrive at the controller.
  controller_->submit(this, phone_->text(), password_->text());
}

}  // namespace vorlen::account
