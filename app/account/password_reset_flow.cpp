#include "account/password_reset_flow.h"

#include "account/device_stores.h"
#include "account/phone_flow_steps.h"
#include "account/sign_in_flow.h"
#include "endpoints.h"
#include "frame/errors/app_error.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"

namespace vorlen::account {

using feature_holders::PhonePasswordResetController;
using feature_holders::phonePasswordResetControllerProvider;
using feature_holders::PhonePasswordResetState;
using router::PhoneFlowScreen;

namespace {

using Container = QPointer<state::StateContainer>;

// The holder's state, or none once its container is gone.
std::optional<PhonePasswordResetState> stateIn(const Container& container) {
  if (!container) return std::nullopt;
  try {
    return container->read(phonePasswordResetControllerProvider);
  } catch (...) {
    return std::nullopt;
  }
}

// Changes the holder while its container lives; a disposed one takes nothing.
void change(const Container& container, const std::function<void(PhonePasswordResetState&)>& edit) {
  if (!container) return;
  try {
    PhonePasswordResetController& holder = container->notifier(phonePasswordResetControllerProvider);
    PhonePasswordResetState next = holder.state();
    edit(next);
    holder.setState(next);
  } catch (...) {
  }
}

void setBusy(const Container& container, bool busy) {
  change(container, [busy](PhonePasswordResetState& s) { s.busy = busy; });
}

void resetState(const Container& container) {
  change(container, [](PhonePasswordResetState& s) { s = {}; });
}

bool busyIn(const Container& container) {
  const auto s = stateIn(container);
  return s && s->busy;
}

// A notice with its title, text and "知道了"; it closes by itself when the user is done.
void showNoticeDialog(QWidget* page, const QString& title, const QString& body) {
  shell::startGuarded(QStringLiteral("PhonePasswordResetFlow.samePasswordNotice"), page,
                      [page = QPointer<QWidget>(page), title, body]() -> QCoro::Task<void> {
                        if (!page) co_return;
                        auto showing = views::showActionDialog(
                            page, title,
                            [body]() -> QWidget* {
                              auto* text = new views::ThemedLabel(body, views::TextRole::foreground,
                                                                  views::TextSize::body14);
                              text->setObjectName(QStringLiteral("same-password-body"));
                              text->setWordWrap(true);
                              return text;
                            },
                            {{.label = QStringLiteral("知道了"),
                              .variant = views::ButtonVariant::primary,
                              .value = true,
                              .objectName = QStringLiteral("same-password-ok")}},
                            QStringLiteral("same-password-dialog"));
                        co_await std::move(showing);
                      });
}

QCoro::Task<void> showSamePasswordNotice(AccountContext* context, QPointer<QWidget> page) {
  std::optional<SmsSamePasswordBanner> banner;
  try {
    banner = co_await context->client->endpoints().smsAuthUi.getSamePasswordBanner();
  } catch (...) {
    // No banner then: the plain notice below.
  }
  if (!page) co_return;
  const QString title = banner && banner->title ? banner->title->trimmed() : QString();
  const QString body = banner && banner->body ? banner->body->trimmed() : QString();
  if (banner && banner->enabled && (!title.isEmpty() || !body.isEmpty())) {
    showNoticeDialog(page, title.isEmpty() ? QStringLiteral("提示") : title,
                     body.isEmpty() ? QStringLiteral("新密码不能与旧密码相同") : body);
  } else {
    showAccountToast(page, QStringLiteral("新密码不能与旧密码相同"));
  }
}

}  // namespace

std::optional<PhonePasswordResetState> PhonePasswordResetFlow::state() const {
  return stateIn(container_);
}

void PhonePasswordResetFlow::reset() {
  resetState(container_);
}

QCoro::Task<void> PhonePasswordResetFlow::start(AccountContext* context, Container container,
                                                QPointer<QWidget> page, QString phone) {
  if (busyIn(container)) co_return;
  phone = phone.trimmed();
  if (phone.isEmpty()) {
    showAccountToast(page, QStringLiteral("请输入手机号"));
    co_return;
  }
  setBusy(container, true);
  try {
    const Uuid requestId = co_await context->client->endpoints().smsIdp.startPasswordReset(phone);
    change(container, [&](PhonePasswordResetState& s) {
      s = {.busy = false, .phone = phone, .resetRequestId = requestId.text()};
    });
    if (page) showAccountToast(page, QStringLiteral("如果该手机号支持重置，我们已发送验证码"));
  } catch (...) {
    if (page) {
      reportAppError(unwrapWireRecord(std::current_exception()), std::nullopt,
                     QStringLiteral("PhonePasswordResetController.startPasswordReset"),
                     ErrorDisplayMode::toast, page);
    }
  }
  setBusy(container, false);
}

QCoro::Task<void> PhonePasswordResetFlow::verify(AccountContext* context, Container container,
                                                 QPointer<QWidget> page, QString code, QString phone) {
  const auto current = stateIn(container);
  if (!current || current->busy) co_return;
  if (!takeCodeStepInput(page, current->resetRequestId.has_value(), phone, code)) co_return;
  const auto requestId = Uuid::parse(*current->resetRequestId);
  setBusy(container, true);
  try {
    if (!requestId) throw SmsPasswordResetException{.reason = SmsPasswordResetExceptionReason::unknown};
    const SmsVerifyPasswordResetResult result =
        co_await context->client->endpoints().smsIdp.verifyPasswordResetCode(*requestId, code);
    if (!page) {
      setBusy(container, false);
      co_return;
    }
    if (result.blockedReason) {
      resetState(container);
      showAccountToast(page,
                       *result.blockedReason == SmsPasswordResetBlockedReason::passwordNotSetYet
                           ? QStringLiteral("该手机号尚未设置过短信密码，请先使用短信验证码登录完成首次设密")
                           : QStringLiteral("当前手机号暂不支持重置密码，请稍后重试"));
      goToPhoneFlowStep(page, PhoneFlowScreen::smsLogin);
      co_return;
    }
    if (!result.resetToken || result.resetToken->isEmpty()) {
      throw SmsPasswordResetException{.reason = SmsPasswordResetExceptionReason::unknown};
    }
    change(container, [&](PhonePasswordResetState& s) {
      s.busy = false;
      s.phone = phone;
      s.verificationCode = code;
      s.resetToken = *result.resetToken;
    });
  } catch (...) {
    if (page) {
      reportAppError(unwrapWireRecord(std::current_exception()), std::nullopt,
                     QStringLiteral("PhonePasswordResetController.verifyCode"), ErrorDisplayMode::toast,
                     page);
    }
  }
  setBusy(container, false);
}

QCoro::Task<void> PhonePasswordResetFlow::finish(AccountContext* context, Container container,
                                                 QPointer<QWidget> page, QString password) {
  const auto current = stateIn(container);
  if (!current || current->busy) co_return;
  if (!current->phone || current->phone->trimmed().isEmpty() || !current->resetToken) {
    showAccountToast(page, QStringLiteral("重置信息已失效，请重新开始"));
    resetState(container);
    if (page) goToPhoneFlowStep(page, PhoneFlowScreen::passwordReset);
    co_return;
  }
  const QString phone = *current->phone;
  const QString label = QStringLiteral("PhonePasswordResetController.finishPasswordReset");
  setBusy(container, true);
  try {
    co_await context->client->endpoints().smsIdp.finishPasswordReset(*current->resetToken, phone, password);
    // The number heads the saved list again, with its old password forgotten.
    SavedPhoneAccounts accounts(context->preferences, context->secureStore);
    accounts.touch(phone);
    co_await accounts.forgetPassword(phone);
    resetState(container);
    if (page) {
      showAccountToast(page, QStringLiteral("密码已重置，请使用新密码登录"));
      goToPhoneFlowStep(page, PhoneFlowScreen::passwordLogin);
    }
    co_return;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    setBusy(container, false);
    if (!page) co_return;
    const auto refusal = wireRecordOf<SmsPasswordResetException>(error);
    if (refusal && refusal->reason == SmsPasswordResetExceptionReason::samePassword) {
      // Never through the error helper: the user only picks another password.
      showSamePasswordNotice(context, page);
    } else if (refusal && refusal->reason == SmsPasswordResetExceptionReason::invalid) {
      errors::ValidationAppError(errors::AppErrorCode::validation,
                                 QStringLiteral("SmsPasswordResetException: invalid"),
                                 QStringLiteral("重置信息已失效，请返回重新开始"), error)
          .present(label, ErrorDisplayMode::toast, page);
    } else {
      reportAppError(unwrapWireRecord(error), std::nullopt, label, ErrorDisplayMode::toast, page);
    }
  }
}

}  // namespace vorlen::account
