#include "account/phone_binding.h"

#include "account/sign_in_flow.h"
#include "endpoints.h"
#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"

namespace vorlen::account {

namespace {

void reportBindError(const std::exception_ptr& error, const QString& method, QWidget* page) {
  if (!page) return;
  reportAppError(unwrapWireRecord(error), std::nullopt, QStringLiteral("PhoneBindController.") + method,
                 ErrorDisplayMode::toast, page);
}

}  // namespace

QString bindAndLoginDisabledText(SmsBindAndLoginDisabledReason reason) {
  switch (reason) {
    case SmsBindAndLoginDisabledReason::oldAccountHasDifferentWechat:
      return QStringLiteral("旧账号已绑定其他微信");
    case SmsBindAndLoginDisabledReason::policyRejected:
      return QStringLiteral("当前策略不允许执行此操作");
    case SmsBindAndLoginDisabledReason::unknown:
      break;
  }
  return QStringLiteral("状态暂不可用");
}

QString bindConflictText(const SmsVerifyBindResultV2& result) {
  QString text = QStringLiteral(
      "该手机号已绑定到其他账号。\n若继续，将切换到该手机号对应的原账号，并保留手机号在原账号下。");
  if (!result.bindAndLoginEnabled && result.bindAndLoginDisabledReason) {
    text += QStringLiteral("\n\n“绑定并登录”当前不可用：") +
            bindAndLoginDisabledText(*result.bindAndLoginDisabledReason) +
            QStringLiteral("\n请改用旧账号登录，或先找回旧账号后再处理。");
  }
  return text;
}

PhoneBindController::PhoneBindController(AccountContext* context, BindConflictPrompt prompt, QObject* parent)
    : QObject(parent), context_(context), prompt_(std::move(prompt)) {}

void PhoneBindController::change(const std::function<void(PhoneBindState&)>& edit) {
  PhoneBindState next = state_;
  edit(next);
  if (next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

void PhoneBindController::forgetConflict(PhoneBindState& s) {
  s.pendingConflict.reset();
  s.pendingConflictPhone.reset();
}

QCoro::Task<void> PhoneBindController::startBind(QPointer<QWidget> page, QString phone) {
  QPointer<PhoneBindController> self(this);
  if (state_.busy) co_return;
  phone = phone.trimmed();
  if (phone.isEmpty()) {
    showAccountToast(page, QStringLiteral("请输入手机号"));
    co_return;
  }
  ++generation_;
  change([this](PhoneBindState& s) {
    s.busy = true;
    forgetConflict(s);
  });
  AccountContext* context = context_;
  try {
    const Uuid requestId = co_await context->client->endpoints().phoneBind.startBindPhone(phone);
    if (self) change([&](PhoneBindState& s) { s.bindRequestId = requestId; });
    if (page) showAccountToast(page, QStringLiteral("验证码已发送"));
  } catch (...) {
    reportBindError(std::current_exception(), QStringLiteral("startBind"), page);
  }
  if (self) change([](PhoneBindState& s) { s.busy = false; });
}

QCoro::Task<void> PhoneBindController::verifyCode(QPointer<QWidget> page, QString code, QString phone) {
  QPointer<PhoneBindController> self(this);
  if (state_.busy) co_return;
  phone = phone.trimmed();
  if (phone.isEmpty()) {
    showAccountToast(page, QStringLiteral("请输入手机号"));
    co_return;
  }
  // A held conflict is settled before anything is verified again.
  if (state_.pendingConflict) {
    co_await resolveConflict(page, state_.pendingConflictPhone.value_or(phone), *state_.pendingConflict);
    co_return;
  }
  if (!state_.bindRequestId) {
    showAccountToast(page, QStringLiteral("请先发送验证码"));
    co_return;
  }
  code = code.trimmed();
  if (code.isEmpty()) {
    showAccountToast(page, QStringLiteral("请输入验证码"));
    co_return;
  }
  change([](PhoneBindState& s) { s.busy = true; });
  AccountContext* context = context_;
  std::optional<SmsVerifyBindResultV2> result;
  try {
    result = co_await context->client->endpoints().phoneBind.verifyBindCodeV2(*state_.bindRequestId, code);
  } catch (...) {
    reportBindError(std::current_exception(), QStringLiteral("verifyCode"), page);
  }
  if (!self) co_return;
  change([](PhoneBindState& s) { s.busy = false; });
  if (!result || !page) co_return;
  if (!result->hasConflict) {
    co_await finishBind(page, SmsBindFinishDecision::bindAndLogin, phone, *result);
    co_return;
  }
  change([&](PhoneBindState& s) {
    s.pendingConflict = *result;
    s.pendingConflictPhone = phone;
  });
  co_await resolveConflict(page, phone, *result);
}

QCoro::Task<void> PhoneBindController::resolveConflict(QPointer<QWidget> page, QString phone,
                                                       SmsVerifyBindResultV2 result) {
  QPointer<PhoneBindController> self(this);
  if (conflictDialogOpen_ || !page) co_return;
  conflictDialogOpen_ = true;
  const int noted = generation_;
  std::optional<SmsBindFinishDecision> answer;
  bool failed = false;
  try {
    answer = co_await prompt_(page, result);
  } catch (...) {
    failed = true;
  }
  if (!self) co_return;
  conflictDialogOpen_ = false;
  if (failed) co_return;
  if (!answer) {
    ++generation_;
    change([this](PhoneBindState& s) { forgetConflict(s); });
    co_return;
  }
  // An answer that arrives after a newer request, a cancel or a finished bind is dropped.
  if (generation_ != noted || !page) co_return;
  co_await finishBind(page, *answer, phone, result, noted);
}

QCoro::Task<void> PhoneBindController::finishBind(QPointer<QWidget> page, SmsBindFinishDecision decision,
                                                  QString phone, SmsVerifyBindResultV2 result,
                                                  std::optional<int> expectedGeneration) {
  QPointer<PhoneBindController> self(this);
  phone = phone.trimmed();
  if (phone.isEmpty()) {
    showAccountToast(page, QStringLiteral("请输入手机号"));
    co_return;
  }
  change([](PhoneBindState& s) { s.busy = true; });
  if (expectedGeneration && *expectedGeneration != generation_) {
    change([](PhoneBindState& s) { s.busy = false; });
    co_return;
  }
  AccountContext* context = context_;
  try {
    const AuthSuccess session = co_await context->client->endpoints().phoneBind.finishBindPhoneV2(
        result.bindToken, phone, decision, result.expectedConflictOwnerAuthUserId);
    if (self) {
      ++generation_;
      change([this](PhoneBindState& s) { forgetConflict(s); });
    }
    // This may be the number's existing account rather than the one that asked.
    co_await context->session->updateSignedInUser(session);
    if (self) co_await completeSignIn(*context, page);
  } catch (...) {
    const auto error = std::current_exception();
    const auto refusal = wireRecordOf<SmsPhoneBindException>(error);
    const auto reason = refusal ? std::optional(refusal->reason) : std::nullopt;
    if (reason == SmsPhoneBindExceptionReason::conflictStateChanged ||
        reason == SmsPhoneBindExceptionReason::bindAndLoginDisabled) {
      // Back to the phone step: the number has to be proved again.
      if (self) {
        ++generation_;
        change([this](PhoneBindState& s) {
          s.bindRequestId.reset();
          forgetConflict(s);
        });
      }
      showAccountToast(page, reason == SmsPhoneBindExceptionReason::conflictStateChanged
                                 ? QStringLiteral("账号状态已变化，请重新发送验证码")
                                 : QStringLiteral("当前无法直接切到旧账号，请改用旧账号登录或先找回旧账号"));
    } else {
      reportBindError(error, QStringLiteral("finishBind"), page);
    }
  }
  if (self) change([](PhoneBindState& s) { s.busy = false; });
}

}  // namespace vorlen::account
