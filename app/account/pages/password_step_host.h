#pragma once
// Holds one of the SMS password steps. Their state lives in the state container of the view they are
// shown in, which a page learns only once it is placed: the form is made when the host is first shown.
#include <QWidget>

#include "account/account_context.h"
#include "frame/router/phone_flow.h"

namespace vorlen::account {

class PasswordStepHost : public QWidget {
  Q_OBJECT
 public:
  PasswordStepHost(AccountContext* context, router::PhoneFlowScreen screen, QWidget* parent = nullptr);
  QWidget* form() const { return form_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  AccountContext* context_;
  router::PhoneFlowScreen screen_;
  QWidget* form_ = nullptr;
};

}  // namespace vorlen::account
