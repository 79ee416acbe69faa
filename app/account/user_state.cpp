#include "account/user_state.h"

#include <QDebug>
#include <QPointer>

#include "endpoints.h"
#include "frame/errors/app_error.h"

namespace vorlen::account {

UserState::UserState(ApiClient* client, SessionManager* session, QObject* parent)
    : QObject(parent), client_(client), session_(session) {
  connect(session_, &SessionManager::signedInUserChanged, this, &UserState::onSessionChanged);
  wasSignedIn_ = session_->signedInUser().has_value();
  if (wasSignedIn_) fetch();
}

void UserState::invalidate() {
  onSessionChanged();
}

void UserState::onSessionChanged() {
  const bool signedInNow = session_->signedInUser().has_value();
  const bool arrived = signedInNow && !wasSignedIn_;
  wasSignedIn_ = signedInNow;
  if (arrived) emit signedIn();
  if (signedInNow) {
    fetch();
    return;
  }
  ++generation_;
  const bool hadUser = user_.has_value();
  loading_ = false;
  error_ = nullptr;
  user_.reset();
  if (hadUser) emit accountChanged();
  emit changed();
}

QCoro::Task<std::optional<User>> UserState::addUser(bool isAuthor, NewUserOptions o) {
  QPointer<UserState> self(this);
  const std::optional<User> before = user_;
  const bool beforeLoading = loading_;
  const std::exception_ptr beforeError = error_;
  // The user stays visible while the call runs (a reader becoming an author, and an account without a
  // role on the user-type page): the route guard must not leave the page that waits for the answer.
  const bool keep = user_.has_value();
  const quint64 generation = ++generation_;
  if (!keep) user_.reset();
  loading_ = true;
  error_ = nullptr;
  emit changed();
  std::optional<User> answer;
  try {
    answer = co_await client_->endpoints().user.addUser(
        isAuthor, std::nullopt, o.inviteCode, std::nullopt, std::nullopt, o.utmContent, std::nullopt,
        std::nullopt, std::nullopt, o.pilotEnrollmentToken, o.selfReportedBirthDate, o.isGuardianConsented,
        o.agreementVersion);
  } catch (...) {
    if (self && generation == generation_) {
      user_ = before;
      loading_ = beforeLoading;
      error_ = beforeError;
      emit changed();
    }
    throw;
  }
  if (!self) co_return answer;
  SessionManager* session = session_;
  if (generation == generation_) {
    loading_ = false;
    user_ = answer;
    emit changed();
  }
  // The new role's scopes come with the stored session.
  try {
    co_await session->restore();
  } catch (...) {
    qWarning().noquote() << QStringLiteral("UserState addUser: auth.restore failed after addUser: ") +
                                AppError::from(std::current_exception())->message();
  }
  if (self && generation == generation_) {
    loading_ = false;
    user_ = answer;
    emit changed();
    // The creation's answer need not carry the profile the account pages show: the user is read again,
    // with the answer kept visible meanwhile.
    if (answer && !answer->userProfile) fetch();
  }
  co_return answer;
}

QCoro::Task<void> UserState::fetch() {
  QPointer<UserState> self(this);
  const quint64 generation = ++generation_;
  const std::optional<User> previous = user_;
  loading_ = true;
  error_ = nullptr;
  emit changed();
  std::optional<User> answer;
  std::exception_ptr failure;
  try {
    answer = co_await client_->endpoints().user.findSelf();
  } catch (...) {
    failure = std::current_exception();
  }
  // An answer for a session that was replaced meanwhile is dropped.
  if (!self || generation != generation_) co_return;
  loading_ = false;
  if (!session_->signedInUser()) {
    user_.reset();
  } else if (failure) {
    qWarning().noquote() << QStringLiteral("UserState listener error: ") + AppError::from(failure)->message();
    error_ = failure;
  } else {
    if (answer && (!previous || previous->authUserId != answer->authUserId)) emit accountChanged();
    user_ = answer;
  }
  emit changed();
}

}  // namespace vorlen::account
