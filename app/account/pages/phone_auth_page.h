#pragma once
// The body of "/phone-auth": the form of the `step`, or, while a session exists but the account's state
// is not known yet, the checking view (phone-bound answer missing) or the pending view (no app user).
#include <QStackedLayout>
#include <QWidget>

#include "account/account_context.h"
#include "frame/router/phone_flow.h"
#include "frame/router/route.h"

namespace vorlen::account {

// "password", "reset", "setup"; anything else is the SMS step.
router::PhoneFlowScreen phoneFlowScreenOf(const std::optional<QString>& step);

class PhoneAuthPage : public QWidget {
  Q_OBJECT
 public:
  enum class View { form, checking, pending };

  PhoneAuthPage(AccountContext* context, router::PhoneFlowScreen screen, QWidget* parent = nullptr);
  View view() const { return view_; }
  bool busy() const { return busy_; }

 private:
  void rebuild();
  QWidget* buildForm();
  QWidget* buildStatus(bool busy, const QString& busyText, const QString& idleText,
                       std::function<void()> retry);
  void signOut();

  AccountContext* context_;
  router::PhoneFlowScreen screen_;
  QStackedLayout* stack_;
  QWidget* current_ = nullptr;
  View view_ = View::form;
  bool busy_ = false;
  QString key_;
};

// The route builder of "/phone-auth".
QWidget* buildPhoneAuthPage(AccountContext* context, const RouterState& state);

}  // namespace vorlen::account
