#pragma once
// Guards signed-in pages against a missing app user: a failed user fetch, and an answer without an app
// user, are each asked again once; the page waits in place of its content until the answer is in. What
// is still missing afterwards is left to the route guards.
#include <QStackedLayout>
#include <QWidget>
#include <optional>

#include "account/account_context.h"
#include "account/account_holders.h"

namespace vorlen::account {

struct AppUserGateInputs {
  bool signedIn = false;
  std::optional<bool> isPhoneBound;
  UserStateValue user = UserStateValue::loading();
  bool handledMissingUser = false;
  bool retriedAfterError = false;
};

// True when the page must act before it can show its content: signed in with a bound phone, no app
// user, not loading, and an error not yet retried or a missing user not yet handled.
bool needsAppUser(const AppUserGateInputs& inputs);

class AppUserGate : public QWidget {
  Q_OBJECT
 public:
  AppUserGate(AccountContext* context, QWidget* content, QWidget* parent = nullptr);

  bool needsAppUserNow() const { return needs_; }
  QWidget* content() const { return content_; }

 private:
  AppUserGateInputs inputs() const;
  void evaluate();
  // Reacts to a change of the session, the gate or the user: acts once per kind of missing user.
  void onAccountChanged();

  AccountContext* context_;
  QWidget* content_;
  QWidget* waiting_;
  QStackedLayout* stack_;
  bool handledMissingUser_ = false;
  bool retriedAfterError_ = false;
  bool needs_ = false;
};

}  // namespace vorlen::account
