#pragma once
// The signed-in app user: fetched after each session change, none when signed out.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <exception>
#include <optional>

#include "account/account_context.h"

namespace vorlen::account {

// What a new app user is created with (none: not given).
struct NewUserOptions {
  std::optional<QString> agreementVersion;
  std::optional<QString> inviteCode;
  bool isGuardianConsented = false;
  std::optional<QString> pilotEnrollmentToken;
  std::optional<Timestamp> selfReportedBirthDate;
  std::optional<QString> utmContent;
};

class UserState : public QObject {
  Q_OBJECT
 public:
  UserState(ApiClient* client, SessionManager* session, QObject* parent = nullptr);

  bool loading() const { return loading_; }
  // The user; kept visible while a reload runs.
  const std::optional<User>& user() const { return user_; }
  // The failure of the last fetch, when it failed.
  std::exception_ptr error() const { return error_; }
  // True once a fetch (or a sign-out) settled the value.
  bool hasValue() const { return !loading_ && !error_; }
  // A settled value, or a user kept visible while a reload or a creation runs.
  bool hasValueOrKeptUser() const { return hasValue() || user_.has_value(); }
  // Fetches the user again (the "重试" of the pending view).
  void invalidate();

  // Creates the app user of the signed-in account (reader or author). On a failure the state returns to
  // what it was and the failure goes to the caller.
  QCoro::Task<std::optional<User>> addUser(bool isAuthor, NewUserOptions options = {});

 signals:
  void changed();
  // The account behind the user changed (another account, or signed out): notification lists must reload.
  void accountChanged();
  // A session arrived after none: the live event stream must open again with it.
  void signedIn();

 private:
  QCoro::Task<void> fetch();
  void onSessionChanged();

  ApiClient* client_;
  SessionManager* session_;
  bool loading_ = false;
  std::optional<User> user_;
  std::exception_ptr error_;
  quint64 generation_ = 0;
  bool wasSignedIn_ = false;
};

}  // namespace vorlen::account
