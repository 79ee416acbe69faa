#include "account/settings_account.h"

#include <QPointer>
#include <stdexcept>

#include "account/user_state.h"
#include "client_errors.h"
#include "endpoints.h"

namespace vorlen::account {

QString SettingsAccountState::textForm() const {
  return QStringLiteral("SettingsAccountState(username: ") + username + QStringLiteral(", userIdentifier: ") +
         userIdentifier + QStringLiteral(", userImage: ") + userImage.value_or(QStringLiteral("null")) +
         QStringLiteral(", dialogShow: ") + QString::number(dialogShow) + QLatin1Char(')');
}

SettingsAccount::SettingsAccount(AccountContext* context, QObject* parent)
    : QObject(parent), context_(context) {
  const auto& user = context_->user->user();
  const auto& session = context_->session->signedInUser();
  if (!user || !user->userProfile || !session) return;
  state_ = SettingsAccountState{.username = user->userProfile->userName.value_or(QString()),
                                .userIdentifier = session->authUserId.text()};
}

QCoro::Task<void> SettingsAccount::changeMyName(QString newName) {
  QPointer<SettingsAccount> self(this);
  AccountContext* context = context_;
  const QString name = newName.trimmed();
  if (name.isEmpty()) {
    throw ServerException{.message = QStringLiteral("用户名不能为空"),
                          .errorType = ErrorType::InvalidOperationError};
  }
  // A refusal without an exception record is still a refusal: nothing changed.
  const bool changed = co_await context->client->endpoints().profile.changeMyName(name);
  if (!changed) {
    throw std::runtime_error("profile.changeMyName answered false: the name was not changed");
  }
  co_await context->session->restore();
  if (!self) co_return;
  context->user->invalidate();
  if (state_) {
    state_ = SettingsAccountState{.username = name, .userIdentifier = state_->userIdentifier};
    emit stateChanged();
  }
}

std::optional<QString> serverExceptionMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const WireException& e) {
    if (const auto* record = e.as<ServerException>()) return record->message;
  } catch (const ServerException& e) {
    return e.message;
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace vorlen::account
