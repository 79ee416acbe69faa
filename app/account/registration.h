#pragma once
// Registration of a signed-in account as an author or a reader: the role chosen on the user-type page,
// the creation call with the minor's declaration, and the message a refused creation shows.
#include <qcoro/qcorotask.h>
#include <QDate>
#include <exception>
#include <functional>
#include <optional>

#include "account/account_context.h"
#include "account/minor_declaration.h"
#include "account/user_state.h"
#include "frame/state/state.h"

namespace vorlen::account {

// The role picked on the user-type page: true author, false reader, none not chosen yet.
class RegisterAuthorSelection : public state::Notifier<std::optional<bool>> {
 public:
  std::optional<bool> build(state::Ref) override { return std::nullopt; }
  void select(bool isAuthor) { setState(isAuthor); }
};
extern const state::NotifierHolder<RegisterAuthorSelection> registerAuthorSelectionProvider;

// What the user-type page submits.
struct UserTypeChoice {
  bool isAuthor = false;
  QString inviteCode;
  QDate birthDate;
  bool guardianConsented = false;
};

// The creation's arguments: the invite code trimmed (none when empty), the birth date at local midnight,
// the guardian's consent only under 14, the agreement version.
NewUserOptions newUserOptionsFor(const UserTypeChoice& choice, QDate today, const QString& agreementVersion);
MinorDeclarationRecord declarationFor(const UserTypeChoice& choice, Timestamp now,
                                      const QString& agreementVersion);

// Creates the app user, then keeps the declaration on the device. A failed creation keeps nothing and
// goes to the caller.
QCoro::Task<std::optional<User>> submitUserType(AccountContext* context, UserTypeChoice choice, Clock clock);

// The message of a refusal the server or its client explained (a ServerException record, a failed
// call); none for anything else.
std::optional<QString> registrationFailureMessage(std::exception_ptr error);

// After a reader became an author: the first-use manifesto check for the user, given the page it
// belongs to. The manifesto itself unless replaced (tests observe it this way).
using FirstUseManifestoCheck = std::function<void(QWidget* page, const User& user)>;
void setFirstUseManifestoCheck(FirstUseManifestoCheck check);
const FirstUseManifestoCheck& firstUseManifestoCheck();

}  // namespace vorlen::account
