#include "account/password_login.h"

#include <QDebug>

#include "account/device_stores.h"
#include "account/sign_in_flow.h"
#include "endpoints.h"
#include "frame/errors/app_error.h"

namespace vorlen::account {

PhonePasswordLoginState PhonePasswordLoginState::copyWith(
    std::optional<std::function<std::optional<QString>()>> phoneValue, std::optional<bool> remember,
    std::optional<bool> accepted, std::optional<bool> submitting, bool clearPrefillPassword) const {
  PhonePasswordLoginState next = *this;
  if (phoneValue) next.phone = (*phoneValue)();
  if (remember) next.rememberPassword = *remember;
  if (accepted) next.agreementAccepted = *accepted;
  if (submitting) next.isSubmitting = *submitting;
  if (clearPrefillPassword) next.prefillPassword.reset();
  return next;
}

PhonePasswordLoginController::PhonePasswordLoginController(AccountContext* context, QObject* parent)
    : QObject(parent), context_(context) {}

void PhonePasswordLoginController::setState(PhonePasswordLoginState next) {
  if (state_ == next) return;
  state_ = std::move(next);
  emit stateChanged();
}

QCoro::Task<std::optional<SavedPhoneAccount>> PhonePasswordLoginController::loadSaved(QString phone) {
  try {
    co_return co_await SavedPhoneAccounts(context_->preferences, context_->secureStore).load(phone);
  } catch (...) {
    qWarning().noquote() << QStringLiteral("[PhonePasswordLogin] saved account unreadable: ") +
                                errors::AppError::from(std::current_exception())->message();
  }
  co_return std::nullopt;
}

QCoro::Task<void> PhonePasswordLoginController::build() {
  QPointer<PhonePasswordLoginController> self(this);
  try {
    PhonePasswordLoginState s;
    s.savedPhones = SavedPhoneAccounts(context_->preferences, context_->secureStore).listPhones();
    s.agreementAccepted = AgreementConsentStore(context_->preferences)
                              .isAcceptedAgreementVersion(context_->config.effectiveAgreementVersion());
    if (!s.savedPhones.isEmpty()) {
      const QString first = s.savedPhones.first();
      const auto saved =
          co_await SavedPhoneAccounts(context_->preferences, context_->secureStore).load(first);
      if (!self) co_return;
      s.phone = first;
      s.rememberPassword = saved && saved->remember;
      if (s.rememberPassword && saved->password && !saved->password->isEmpty())
        s.prefillPassword = saved->password;
    }
    lastPhone_ = s.phone;
    setState(std::move(s));
  } catch (...) {
    if (!self) co_return;
    loadError_ = std::current_exception();
    emit stateChanged();
  }
}

void PhonePasswordLoginController::setRememberPassword(bool remember) {
  if (state_) setState(state_->copyWith(std::nullopt, remember));
}

void PhonePasswordLoginController::setAgreementAccepted(bool accepted) {
  if (state_) setState(state_->copyWith(std::nullopt, std::nullopt, accepted));
  AgreementConsentStore(context_->preferences).applyConsent(accepted, context_->config);
}

void PhonePasswordLoginController::consumePrefillPassword() {
  if (state_) setState(state_->copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
}

QCoro::Task<void> PhonePasswordLoginController::onPhoneChanged(QString text,
                                                               QPointer<QLineEdit> passwordField) {
  QPointer<PhonePasswordLoginController> self(this);
  if (!state_) co_return;
  const QString normalized = normalizePhone(text);
  const std::optional<QString> phone = normalized.isEmpty() ? std::nullopt : std::optional(normalized);
  if (phone == lastPhone_) co_return;
  lastPhone_ = phone;
  if (passwordField) passwordField->clear();
  std::optional<SavedPhoneAccount> saved;
  if (phone) saved = co_await loadSaved(*phone);
  // A later change of the field wins over this one.
  if (!self || !state_ || lastPhone_ != phone) co_return;
  setState(state_->copyWith([phone] { return phone; }, saved && saved->remember));
}

QCoro::Task<void> PhonePasswordLoginController::selectSavedPhone(QString phone,
                                                                 QPointer<QLineEdit> phoneField,
                                                                 QPointer<QLineEdit> passwordField) {
  QPointer<PhonePasswordLoginController> self(this);
  if (!state_) co_return;
  const auto saved = co_await loadSaved(phone);
  if (!self || !state_) co_return;
  lastPhone_ = normalizePhone(phone);
  if (phoneField) phoneField->setText(phone);
  if (passwordField) {
    passwordField->clear();
    if (saved && saved->remember && saved->password && !saved->password->isEmpty()) {
      passwordField->setText(*saved->password);
    }
  }
  setState(state_->copyWith([phone] { return std::optional(phone); }, saved && saved->remember, std::nullopt,
                            std::nullopt, true));
}

QCoro::Task<void> PhonePasswordLoginController::submit(QPointer<QWidget> page, QString phone,
                                                       QString password) {
  QPointer<PhonePasswordLoginController> self(this);
  if (!state_ || state_->isSubmitting) co_return;
  if (!state_->agreementAccepted) {
    showAccountToast(page, QStringLiteral("请先同意权限协议"),
                     QStringLiteral("需要同意权限与用户协议后才能登录"));
    co_return;
  }
  phone = phone.trimmed();
  if (phone.isEmpty()) {
    showAccountToast(page, QStringLiteral("请输入手机号"));
    co_return;
  }
  // The password goes as typed: spaces are characters of it.
  if (password.isEmpty()) {
    showAccountToast(page, QStringLiteral("请输入密码"));
    co_return;
  }
  setState(state_->copyWith(std::nullopt, std::nullopt, std::nullopt, true));
  AccountContext* context = context_;
  const QString label = QStringLiteral("PhonePasswordLoginController.submit");
  try {
    // Saved before the request: a remembered password stays remembered whatever the server says.
    co_await SavedPhoneAccounts(context->preferences, context->secureStore)
        .save(phone, password, state_->rememberPassword);
    const AuthSuccess session =
        co_await context->client->endpoints().smsIdp.loginWithPassword(phone, password);
    co_await context->session->updateSignedInUser(session);
    LastLoginMethodStore(context->preferences).save(LastLoginMethod::password);
    if (page) co_await completeSignIn(*context, page);
  } catch (...) {
    if (page) {
      const std::exception_ptr error = std::current_exception();
      const auto refusal = wireRecordOf<SmsLoginException>(error);
      const bool wrongPassword = refusal && refusal->reason == SmsLoginExceptionReason::invalid;
      if (wrongPassword) {
        errors::ValidationAppError(errors::AppErrorCode::invalidCredentials,
                                   QStringLiteral("SmsLoginException: invalid"),
                                   QStringLiteral("账号或密码错误，请检查后重试"), error)
            .present(label, ErrorDisplayMode::toast, page);
      } else {
        reportAppError(unwrapWireRecord(error), std::nullopt, label, ErrorDisplayMode::toast, page);
      }
    }
  }
  if (self && state_) setState(state_->copyWith(std::nullopt, std::nullopt, std::nullopt, false));
}

}  // namespace vorlen::account
