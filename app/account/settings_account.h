#pragma once
// The account of the settings page: the user name it renames and the identifier of the signed-in
// account. It lives as long as the page that made it; the card shows the app user, not this state.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <exception>
#include <optional>

#include "account/account_context.h"

namespace vorlen::account {

struct SettingsAccountState {
  QString username;
  QString userIdentifier;
  std::optional<QString> userImage;
  int dialogShow = 0;

  // "SettingsAccountState(username: ..., userIdentifier: ..., userImage: ..., dialogShow: ...)"
  QString textForm() const;
  bool operator==(const SettingsAccountState&) const = default;
};

class SettingsAccount : public QObject {
  Q_OBJECT
 public:
  // Built from the signed-in app user's profile; no state without a signed-in user with a profile.
  explicit SettingsAccount(AccountContext* context, QObject* parent = nullptr);

  const std::optional<SettingsAccountState>& state() const { return state_; }

  // Trims the name (empty: a ServerException "用户名不能为空", no call), renames it on the server, reloads
  // the session and the app user, and keeps the trimmed name. Failures go to the caller.
  QCoro::Task<void> changeMyName(QString newName);

 signals:
  void stateChanged();

 private:
  AccountContext* context_;
  std::optional<SettingsAccountState> state_;
};

// The message of a server refusal (a ServerException, thrown by the server or made here); none for
// other failures.
std::optional<QString> serverExceptionMessage(std::exception_ptr error);

}  // namespace vorlen::account
