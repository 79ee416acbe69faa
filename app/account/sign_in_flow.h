#pragma once
// The common end of every sign-in, the post-login route, the device sign-out and the SMS-code flow.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "account/account_context.h"
#include "client_errors.h"
#include "frame/router/location.h"
#include "frame/router/route_guards.h"

namespace vorlen::state {
class StateContainer;
}

namespace vorlen::account {

// Where a signed-in user goes: "/bind-phone" or "/pick-user-type" with the return target, the target,
// or "/"; none while the phone-bound answer or the user's roles are not known yet.
std::optional<QString> resolvePostLoginRoute(std::optional<bool> userHasRole,
                                             std::optional<bool> isPhoneBound, const QString& matchedLocation,
                                             const Location& requested);

// The route guard's inputs as the session, the gate and the app user give them now.
router::GuardInputs guardInputsOf(const AccountContext& context);
// Runs the router's redirects again whenever one of those inputs changes. A change of the gate first
// invalidates the container's admin status, so its next reader asks the server again.
void refreshRouterOnAccountChanges(const AccountContext& context, Router* router,
                                   state::StateContainer* container = nullptr);

// After a flow stored the session: a forced phone-bound check, then the post-login route for the page
// (while it is still shown). Never throws.
QCoro::Task<void> completeSignIn(AccountContext& context, QPointer<QWidget> page);

// Asks the server to end this device's session (vorlen_auth_core.status.signOutDevice), then clears the
// local session whatever it answered. True when the server call succeeded. Never throws.
QCoro::Task<bool> signOutDevice(AccountContext& context);

// A verified new number on its way to the password set-up step.
struct PendingPasswordSetupState {
  QString phone;
  QString verificationCode;
  QString loginToken;
  bool operator==(const PendingPasswordSetupState&) const = default;
};

class PendingPasswordSetup : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  const std::optional<PendingPasswordSetupState>& state() const { return state_; }
  void set(PendingPasswordSetupState state);
  void clear();
 signals:
  void changed();

 private:
  std::optional<PendingPasswordSetupState> state_;
};

struct PhoneLoginState {
  bool agreementAccepted = false;
  bool isLoading = false;
  std::optional<Uuid> loginRequestId;
  bool operator==(const PhoneLoginState&) const = default;
};

class PhoneLoginController : public QObject {
  Q_OBJECT
 public:
  // Reads the stored consent for the configured agreement version.
  PhoneLoginController(AccountContext* context, QObject* parent = nullptr);

  const PhoneLoginState& state() const { return state_; }
  void setAgreementAccepted(bool accepted);
  // The page is the context of toasts and navigation; results for a page that is gone are dropped.
  QCoro::Task<void> startLogin(QPointer<QWidget> page, QString phone);
  QCoro::Task<void> verifyCode(QString code, QPointer<QWidget> page, QString phone);

 signals:
  void stateChanged();

 private:
  QCoro::Task<void> finishLogin(QPointer<QWidget> page, QString token, QString phone);
  void setState(PhoneLoginState state);

  AccountContext* context_;
  PhoneLoginState state_;
};

// The error conversion reads exception records thrown as decoded values; the client throws them inside
// WireException, so the flows take them out before reporting.
std::exception_ptr unwrapWireRecord(std::exception_ptr error);

// The exception record R behind a failure, whether thrown bare or inside WireException.
template <class R>
std::optional<R> wireRecordOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const R& record) {
    return record;
  } catch (const WireException& e) {
    if (const R* record = e.record().template get<R>()) return *record;
  } catch (...) {
  }
  return std::nullopt;
}

// A short note over the page's window (input checks and confirmations of the sign-in flows).
void showAccountToast(QWidget* page, const QString& title, const QString& description = {});

// The phone and code of a code step, trimmed; false, after a toast saying what is missing, when the code
// was not sent yet or either field is blank.
bool takeCodeStepInput(QWidget* page, bool codeSent, QString& phone, QString& code);

}  // namespace vorlen::account
