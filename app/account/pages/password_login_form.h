#pragma once
// The password step of the phone sign-in page: number (with the saved numbers' picker), password with
// "记住密码", the rules, "登录", consent and the links to the reset and SMS steps.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedLayout>
#include <QWidget>

#include "account/account_context.h"
#include "frame/state/state.h"
#include "frame/views/kit_button.h"

namespace vorlen::account {

class PhonePasswordLoginController;
class PasswordInputField;
class RememberPasswordCheckbox;
class AgreementConsentRow;

class PasswordLoginForm : public QWidget {
  Q_OBJECT
 public:
  PasswordLoginForm(AccountContext* context, state::StateContainer* container, QWidget* parent = nullptr);
  PhonePasswordLoginController& controller() { return *controller_; }

 private:
  void sync();
  QWidget* buildForm();
  void firstFill();
  void submit();

  AccountContext* context_;
  QPointer<state::StateContainer> container_;
  PhonePasswordLoginController* controller_;
  QStackedLayout* stack_;
  QWidget* busy_;
  QLabel* loadError_;
  QWidget* form_ = nullptr;
  QLineEdit* phone_ = nullptr;
  views::KitButton* pickerButton_ = nullptr;
  QListWidget* picker_ = nullptr;
  PasswordInputField* password_ = nullptr;
  RememberPasswordCheckbox* remember_ = nullptr;
  AgreementConsentRow* consent_ = nullptr;
  bool filled_ = false;
};

}  // namespace vorlen::account
