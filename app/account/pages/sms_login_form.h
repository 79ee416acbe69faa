#pragma once
// The SMS-code step of the phone sign-in page: phone, code, send / verify / resend, consent, other methods.
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QWidget>

#include "account/account_context.h"
#include "frame/state/state.h"

namespace vorlen::account {

class PhoneLoginController;
class AgreementConsentRow;

class SmsLoginForm : public QWidget {
  Q_OBJECT
 public:
  explicit SmsLoginForm(AccountContext* context, QWidget* parent = nullptr);
  PhoneLoginController& controller() { return *controller_; }

 private:
  void sync();
  void send();
  void verify();
  // Follows the last sign-in method's holder of the app's container once the form sits in it.
  void followLastLoginMethod();
  void showLastLoginMethod();

  AccountContext* context_;
  PhoneLoginController* controller_;
  QStackedLayout* stack_;
  QLineEdit* phone_;
  QWidget* codeLabel_;
  QLineEdit* code_;
  QPushButton* send_;
  QPushButton* verify_;
  QPushButton* resend_;
  AgreementConsentRow* consent_;
  QWidget* smsBadge_;
  QWidget* passwordBadge_;
  QWidget* wechatBadge_;
  QPointer<state::StateContainer> container_;
};

}  // namespace vorlen::account
