#include "account/password_setup_flow.h"

#include <QDebug>

#include "account/device_stores.h"
#include "account/phone_flow_steps.h"
#include "account/sign_in_flow.h"
#include "endpoints.h"
#include "frame/errors/app_error.h"
#include "frame/feature_holders/phone_password_holders.h"

namespace vorlen::account {

using feature_holders::phonePasswordSetupControllerProvider;

namespace {

void setBusy(const QPointer<state::StateContainer>& container, bool busy) {
  if (!container) return;
  try {
    container->notifier(phonePasswordSetupControllerProvider).setBusy(busy);
  } catch (...) {
    // A container being disposed takes nothing.
  }
}

bool isInvalidLogin(const std::exception_ptr& error) {
  const auto refusal = wireRecordOf<SmsLoginException>(error);
  return refusal && refusal->reason == SmsLoginExceptionReason::invalid;
}

}  // namespace

bool passwordSetupBusy(state::StateContainer* container) {
  if (!container) return false;
  try {
    return container->read(phonePasswordSetupControllerProvider).busy;
  } catch (...) {
    return false;
  }
}

QCoro::Task<void> finishPasswordSetup(AccountContext* context, QPointer<state::StateContainer> container,
                                      QPointer<QWidget> page, QString password) {
  if (passwordSetupBusy(container)) co_return;
  const auto pending = context->pendingSetup->state();
  if (!pending) {
    if (page) {
      showAccountToast(page, QStringLiteral("验证已过期，请重新验证验证码"));
      goToPhoneFlowStep(page, router::PhoneFlowScreen::smsLogin);
    }
    co_return;
  }
  setBusy(container, true);
  bool signedIn = false;
  try {
    const AuthSuccess session = co_await context->client->endpoints().smsIdp.finishLogin(
        pending->loginToken, pending->phone, password);
    co_await context->session->updateSignedInUser(session);
    signedIn = true;
    if (page) co_await completeSignIn(*context, page);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (page && !signedIn) {
      const QString label = QStringLiteral("PhonePasswordSetupController.finishPasswordSetup");
      if (isInvalidLogin(error)) {
        errors::ValidationAppError(errors::AppErrorCode::validation,
                                   QStringLiteral("SmsLoginException: invalid"),
                                   QStringLiteral("短信验证已失效，请返回重新获取验证码"), error)
            .present(label, ErrorDisplayMode::toast, page);
      } else {
        reportAppError(unwrapWireRecord(error), std::nullopt, label, ErrorDisplayMode::toast, page);
      }
    }
  }
  setBusy(container, false);
  if (!signedIn) co_return;
  try {
    LastLoginMethodStore(context->preferences).save(LastLoginMethod::sms);
    context->pendingSetup->clear();
  } catch (...) {
    const auto error = errors::AppError::from(std::current_exception());
    qWarning().noquote() << QStringLiteral("设密成功后记账步骤失败（已忽略）: ") + error->message() +
                                QLatin1Char('\n') + error->stackTrace().value_or(QString());
  }
}

}  // namespace vorlen::account
