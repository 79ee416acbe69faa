#include "account/sign_in_flow.h"

#include <QDebug>

#include "account/auth_gate.h"
#include "account/device_stores.h"
#include "account/user_state.h"
#include "client_errors.h"
#include "endpoints.h"
#include "frame/app_state/server_holders.h"
#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "frame/router/phone_flow.h"
#include "frame/router/route_guards.h"
#include "frame/router/router.h"

namespace vorlen::account {

std::optional<QString> resolvePostLoginRoute(std::optional<bool> userHasRole,
                                             std::optional<bool> isPhoneBound, const QString& matchedLocation,
                                             const Location& requested) {
  const auto target = router::resolveReturnTo(matchedLocation, requested);
  if (isPhoneBound == false) return router::bindPhoneLocation(target);
  if (!isPhoneBound || !userHasRole) return std::nullopt;
  if (!*userHasRole) return router::pickUserTypeLocation(target);
  return target.value_or(QStringLiteral("/"));
}

namespace {

std::optional<router::UserRoles> rolesOf(const UserState& user) {
  if (!user.user()) return std::nullopt;
  return router::UserRoles{.hasAuthorId = user.user()->authorId.has_value(),
                           .hasViewerId = user.user()->viewerId.has_value()};
}

std::optional<QString> acceptedReturnTo(QWidget* page) {
  Router* r = page ? Router::of(page) : nullptr;
  const RouterState* state = r ? r->stateOf(page) : nullptr;
  if (!state) return std::nullopt;
  return router::safeReturnTo(state->uri);
}

void reportFlowError(const QString& label, const QPointer<QWidget>& page) {
  reportAppError(unwrapWireRecord(std::current_exception()), std::nullopt, label, ErrorDisplayMode::toast,
                 page);
}

}  // namespace

std::exception_ptr unwrapWireRecord(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const WireException& e) {
    return std::make_exception_ptr(e.record());
  } catch (...) {
  }
  return error;
}

router::GuardInputs guardInputsOf(const AccountContext& context) {
  router::GuardInputs inputs;
  inputs.signedIn = context.session->signedInUser().has_value();
  inputs.userStateHasValue = context.user->hasValueOrKeptUser();
  inputs.user = rolesOf(*context.user);
  inputs.isPhoneBound = context.gate->state().isPhoneBound;
  return inputs;
}

void refreshRouterOnAccountChanges(const AccountContext& context, Router* router,
                                   state::StateContainer* container) {
  QObject::connect(context.session, &SessionManager::signedInUserChanged, router, &Router::refresh);
  QPointer<state::StateContainer> admins(container);
  QObject::connect(context.gate, &AuthGate::stateChanged, router, [router, admins] {
    if (admins) admins->invalidate(app_state::adminStatusProvider);
    router->refresh();
  });
  QObject::connect(context.user, &UserState::changed, router, &Router::refresh);
}

QCoro::Task<void> completeSignIn(AccountContext& context, QPointer<QWidget> page) {
  co_await context.gate->refreshAfterSignIn();
  if (!page) co_return;
  Router* r = Router::of(page);
  const RouterState* state = r ? r->stateOf(page) : nullptr;
  if (!state) co_return;
  const auto hasRole = router::userHasRole(rolesOf(*context.user), context.user->hasValue());
  const auto location =
      resolvePostLoginRoute(hasRole, context.gate->state().isPhoneBound, state->matchedLocation, state->uri);
  if (location) r->go(*location);
}

QCoro::Task<bool> signOutDevice(AccountContext& context) {
  bool ok = true;
  try {
    co_await context.client->requireAuthModule().status.signOutDevice();
  } catch (...) {
    ok = false;
  }
  try {
    co_await context.session->updateSignedInUser(std::nullopt);
  } catch (...) {
    qWarning().noquote() << QStringLiteral("[SignOut] failed to clear local auth: ") +
                                AppError::from(std::current_exception())->message();
  }
  co_return ok;
}

void PendingPasswordSetup::set(PendingPasswordSetupState state) {
  state_ = std::move(state);
  emit changed();
}

void PendingPasswordSetup::clear() {
  if (!state_) return;
  state_.reset();
  emit changed();
}

PhoneLoginController::PhoneLoginController(AccountContext* context, QObject* parent)
    : QObject(parent), context_(context) {
  const AgreementConsentStore consent(context_->preferences);
  state_.agreementAccepted = consent.isAcceptedAgreementVersion(context_->config.effectiveAgreementVersion());
}

void PhoneLoginController::setState(PhoneLoginState state) {
  if (state == state_) return;
  state_ = std::move(state);
  emit stateChanged();
}

void PhoneLoginController::setAgreementAccepted(bool accepted) {
  PhoneLoginState next = state_;
  next.agreementAccepted = accepted;
  setState(next);
  AgreementConsentStore(context_->preferences).applyConsent(accepted, context_->config);
}

QCoro::Task<void> PhoneLoginController::startLogin(QPointer<QWidget> page, QString phone) {
  QPointer<PhoneLoginController> self(this);
  if (state_.isLoading) co_return;
  if (!state_.agreementAccepted) {
    showAccountToast(page, QStringLiteral("请先同意权限协议"),
                     QStringLiteral("需要同意权限与用户协议后才能登录"));
    co_return;
  }
  phone = phone.trimmed();
  if (phone.isEmpty()) {
    showAccountToast(page, QStringLiteral("请输入手机号"));
    co_return;
  }
  context_->pendingSetup->clear();
  PhoneLoginState loading = state_;
  loading.isLoading = true;
  setState(loading);
  try {
    const Uuid requestId = co_await context_->client->endpoints().smsIdp.startLogin(phone);
    if (self) {
      PhoneLoginState next = state_;
      next.loginRequestId = requestId;
      setState(next);
    }
    if (page) showAccountToast(page, QStringLiteral("验证码已发送"));
  } catch (...) {
    if (page) {
      reportFlowError(QStringLiteral("PhoneLoginController.startLogin"), page);
    }
  }
  if (!self) co_return;
  PhoneLoginState done = state_;
  done.isLoading = false;
  setState(done);
}

bool takeCodeStepInput(QWidget* page, bool codeSent, QString& phone, QString& code) {
  phone = phone.trimmed();
  code = code.trimmed();
  const QString missing = !codeSent         ? QStringLiteral("请先发送验证码")
                          : phone.isEmpty() ? QStringLiteral("请输入手机号")
                          : code.isEmpty()  ? QStringLiteral("请输入验证码")
                                            : QString();
  if (missing.isEmpty()) return true;
  showAccountToast(page, missing);
  return false;
}

QCoro::Task<void> PhoneLoginController::verifyCode(QString code, QPointer<QWidget> page, QString phone) {
  QPointer<PhoneLoginController> self(this);
  if (state_.isLoading) co_return;
  if (!takeCodeStepInput(page, state_.loginRequestId.has_value(), phone, code)) co_return;
  PhoneLoginState loading = state_;
  loading.isLoading = true;
  setState(loading);
  try {
    const SmsVerifyLoginResult result =
        co_await context_->client->endpoints().smsIdp.verifyLoginCode(*state_.loginRequestId, code);
    if (page && self) {
      if (!result.needsPassword) {
        co_await finishLogin(page, result.token, phone);
      } else {
        context_->pendingSetup->set({.phone = phone, .verificationCode = code, .loginToken = result.token});
        const auto returnTo = acceptedReturnTo(page);
        if (Router* r = Router::of(page)) {
          r->go(router::phoneFlowLocation(router::PhoneFlowScreen::passwordSetup, returnTo));
        }
      }
    }
  } catch (...) {
    if (page) {
      reportFlowError(QStringLiteral("PhoneLoginController.verifyCode"), page);
    }
  }
  if (!self) co_return;
  PhoneLoginState done = state_;
  done.isLoading = false;
  setState(done);
}

QCoro::Task<void> PhoneLoginController::finishLogin(QPointer<QWidget> page, QString token, QString phone) {
  AccountContext* context = context_;
  const AuthSuccess session =
      co_await context->client->endpoints().smsIdp.finishLogin(token, phone, std::optional<QString>{});
  co_await context->session->updateSignedInUser(session);
  LastLoginMethodStore(context->preferences).save(LastLoginMethod::sms);
  context->pendingSetup->clear();
  if (page) co_await completeSignIn(*context, page);
}

void showAccountToast(QWidget* page, const QString& title, const QString& description) {
  if (!page) return;
  errors::ErrorToast::show(page, description.isEmpty() ? title : title + QLatin1Char('\n') + description);
}

}  // namespace vorlen::account
