#pragma once
// The set-up step of the phone sign-in page: the verified number and code (read-only) and the first
// SMS password, which finishes the sign-in.
#include <QLineEdit>
#include <QWidget>

#include "account/account_context.h"
#include "frame/state/state.h"

namespace vorlen::account {

class NewPasswordForm;

class PasswordSetupForm : public QWidget {
  Q_OBJECT
 public:
  PasswordSetupForm(AccountContext* context, state::StateContainer* container, QWidget* parent = nullptr);

 private:
  void sync();
  void back();

  AccountContext* context_;
  QPointer<state::StateContainer> container_;
  QWidget* busy_;
  QWidget* body_;
  QLineEdit* phone_;
  QLineEdit* code_;
  NewPasswordForm* newPassword_;
  bool leaving_ = false;
};

}  // namespace vorlen::account
