#pragma once
// Resetting a forgotten SMS password: a code to the number, the code checked, the new password set. The
// progress lives in phonePasswordResetControllerProvider for the whole run; these are its requests.
// Each does nothing while one runs; `page` is the context of toasts, dialogs and navigation, and an
// answer that arrives after the page went away shows nothing.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "account/account_context.h"
#include "frame/feature_holders/phone_password_holders.h"

namespace vorlen::account {

// A small handle: the requests copy what they need, so they may outlive it.
class PhonePasswordResetFlow {
 public:
  PhonePasswordResetFlow(AccountContext* context, state::StateContainer* container)
      : context_(context), container_(container) {}

  // None once the container is gone.
  std::optional<feature_holders::PhonePasswordResetState> state() const;
  void reset();

  QCoro::Task<void> startPasswordReset(QPointer<QWidget> page, QString phone) const {
    return start(context_, container_, page, std::move(phone));
  }
  QCoro::Task<void> verifyCode(QPointer<QWidget> page, QString code, QString phone) const {
    return verify(context_, container_, page, std::move(code), std::move(phone));
  }
  QCoro::Task<void> finishPasswordReset(QPointer<QWidget> page, QString password) const {
    return finish(context_, container_, page, std::move(password));
  }

 private:
  using Container = QPointer<state::StateContainer>;
  static QCoro::Task<void> start(AccountContext* context, Container container, QPointer<QWidget> page,
                                 QString phone);
  static QCoro::Task<void> verify(AccountContext* context, Container container, QPointer<QWidget> page,
                                  QString code, QString phone);
  static QCoro::Task<void> finish(AccountContext* context, Container container, QPointer<QWidget> page,
                                  QString password);

  AccountContext* context_;
  QPointer<state::StateContainer> container_;
};

}  // namespace vorlen::account
