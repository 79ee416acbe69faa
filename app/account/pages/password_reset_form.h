#pragma once
// The reset step of the phone sign-in page: number, then the SMS code, then the new password. The
// step follows the run-long reset state, so a flow left half-way opens where it stopped.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "account/account_context.h"
#include "account/password_reset_flow.h"
#include "frame/state/state.h"

namespace vorlen::account {

class NewPasswordForm;

class PasswordResetForm : public QWidget {
  Q_OBJECT
 public:
  PasswordResetForm(AccountContext* context, state::StateContainer* container, QWidget* parent = nullptr);

 private:
  void sync();
  void back();
  void send();

  AccountContext* context_;
  PhonePasswordResetFlow flow_;
  QLabel* title_;
  QWidget* busy_;
  QWidget* body_;
  QLabel* note_;
  QLineEdit* phone_;
  QWidget* codeLabel_;
  QLineEdit* code_;
  QPushButton* send_;
  QPushButton* verify_;
  QPushButton* resend_;
  NewPasswordForm* newPassword_;
  std::optional<QString> shownPhone_;
  std::optional<QString> shownCode_;
  bool synced_ = false;
};

}  // namespace vorlen::account
