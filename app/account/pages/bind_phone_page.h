#pragma once
// "/bind-phone": a signed-in account without a bound phone proves a number by SMS code and binds it.
// There is no way back and no skip: the route guards keep the account here until a number is bound.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QWidget>

#include "account/account_context.h"
#include "account/phone_binding.h"
#include "frame/router/route.h"

namespace vorlen::account {

class BindPhonePage : public QWidget {
  Q_OBJECT
 public:
  explicit BindPhonePage(AccountContext* context, QWidget* parent = nullptr);
  // The prompt settles conflicts; the conflict dialog by default.
  BindPhonePage(AccountContext* context, BindConflictPrompt prompt, QWidget* parent = nullptr);
  PhoneBindController* controller() const { return controller_; }

 private:
  void sync();
  void send();
  void verify();

  PhoneBindController* controller_;
  QStackedLayout* stack_;
  QLineEdit* phone_;
  QLabel* codeLabel_;
  QLineEdit* code_;
  QPushButton* send_;
  QWidget* codeRow_;
};

// "手机号已绑定其他账号": "绑定并登录" answers bindAndLogin (only when the result allows it); "取消" or
// closing the dialog gives none.
QCoro::Task<std::optional<SmsBindFinishDecision>> showBindConflictDialog(QWidget* page,
                                                                         SmsVerifyBindResultV2 result);

// The route builder of "/bind-phone".
QWidget* buildBindPhonePage(AccountContext* context, const RouterState& state);

}  // namespace vorlen::account
