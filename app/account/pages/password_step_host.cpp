/*
 * Picks the form for the requested screen and fills its own margin-free layout with it. The choice
 * is made in showEvent, where the state container can be looked up from the widget's place in the
 * tree.
 */
#include "account/pages/password_step_host.h"

#include <QLabel>
#include <QVBoxLayout>

#include "account/pages/password_login_form.h"
#include "account/pages/password_reset_form.h"
#include "account/pages/password_setup_form.h"
#include "frame/state/state.h"

namespace vorlen::account {

PasswordStepHost::PasswordStepHost(AccountContext* context, router::PhoneFlowScreen screen, QWidget* parent)
    : QWidget(parent), context_(context), screen_(screen) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void PasswordStepHost::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later shows keep the first form and what was typed in it. The fallback label also counts as a
  // form, so the lookup is not repeated after a failure.
  if (form_) return;
  state::StateContainer* container = state::StateScope::containerOf(this);
  using router::PhoneFlowScreen;
  if (!container) {
    form_ = new QLabel(QStringLiteral("该页面暂不可用"));
  } else if (screen_ == PhoneFlowScreen::passwordLogin) {
    form_ = new PasswordLoginForm(context_, container);
  } else if (screen_ == PhoneFlowScreen::passwordReset) {
    form_ = new PasswordResetForm(context_, container);
  } else {
    form_ = new PasswordSetupForm(context_, container);
  }
  layout()->addWidget(form_);
}

}  // namespace vorlen::account
