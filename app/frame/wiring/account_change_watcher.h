#pragma once
// Runs a callback whenever the signed-in account goes away or changes: sign-out and account switches
// do, token refreshes of the same account and signing in from signed out do not.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "records.h"

namespace vorlen {

class SessionManager;

// authStrategy "|" authUserId: the same for every token of one account.
std::optional<QString> sessionIdentityKey(const std::optional<AuthSuccess>& signIn);

class AuthAccountChangeWatcher : public QObject {
  Q_OBJECT
 public:
  AuthAccountChangeWatcher(SessionManager& session, std::function<void()> onChange,
                           QObject* parent = nullptr);

  const std::optional<QString>& lastKey() const { return lastKey_; }

 private:
  void onSessionChanged();

  SessionManager& session_;
  std::function<void()> onChange_;
  std::optional<QString> lastKey_;
};

}  // namespace vorlen
