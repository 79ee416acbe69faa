#include "account/app_user_gate.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "account/auth_gate.h"
#include "account/pages/account_style.h"
#include "account/user_state.h"
#include "frame/errors/app_error.h"

namespace vorlen::account {

bool needsAppUser(const AppUserGateInputs& in) {
  if (!in.signedIn) return false;
  if (in.isPhoneBound != true) return false;
  const std::optional<User>* user = in.user.valueOrNull();
  if (user && *user) return false;
  if (in.user.isLoading()) return false;
  if (in.user.hasError()) return !in.retriedAfterError;
  if (user && !*user) return !in.handledMissingUser;
  return false;
}

AppUserGate::AppUserGate(AccountContext* context, QWidget* content, QWidget* parent)
    : QWidget(parent), context_(context), content_(content), stack_(new QStackedLayout(this)) {
  waiting_ = new QWidget;
  waiting_->setObjectName(QStringLiteral("app-user-waiting"));
  auto* column = new QVBoxLayout(waiting_);
  column->addStretch();
  auto* spinner = new QProgressBar;
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setMaximumWidth(style::kFormMaxWidth);
  column->addWidget(spinner, 0, Qt::AlignHCenter);
  auto* text = new QLabel(QStringLiteral("账号状态待确认，请稍候…"));
  text->setForegroundRole(style::kMutedForeground);
  column->addWidget(text, 0, Qt::AlignHCenter);
  column->addStretch();
  stack_->addWidget(content_);
  stack_->addWidget(waiting_);

  connect(context_->session, &SessionManager::signedInUserChanged, this, &AppUserGate::onAccountChanged);
  connect(context_->gate, &AuthGate::stateChanged, this, &AppUserGate::onAccountChanged);
  connect(context_->user, &UserState::changed, this, &AppUserGate::onAccountChanged);
  evaluate();
  // The first action waits for the frame, so the page is in its place before it navigates.
  QTimer::singleShot(0, this, &AppUserGate::onAccountChanged);
}

AppUserGateInputs AppUserGate::inputs() const {
  return {.signedIn = context_->session->signedInUser().has_value(),
          .isPhoneBound = context_->gate->state().isPhoneBound,
          .user = userStateValueOf(*context_->user),
          .handledMissingUser = handledMissingUser_,
          .retriedAfterError = retriedAfterError_};
}

void AppUserGate::evaluate() {
  needs_ = needsAppUser(inputs());
  stack_->setCurrentWidget(needs_ ? waiting_ : content_);
}

void AppUserGate::onAccountChanged() {
  try {
    const AppUserGateInputs now = inputs();
    const std::optional<User>* user = now.user.valueOrNull();
    // A user, or a signed-out session, ends the episode: a later loss is handled afresh.
    if (!now.signedIn || (user && *user)) {
      handledMissingUser_ = false;
      retriedAfterError_ = false;
    }
    evaluate();
    if (!needs_) return;
    // Either way the user is asked for once more; what is still missing then is the route guards' to
    // show (the pending view with its retry and sign-out).
    if (now.user.hasError()) {
      retriedAfterError_ = true;
    } else {
      handledMissingUser_ = true;
    }
    context_->user->invalidate();
    evaluate();
  } catch (...) {
    reportAppError(std::current_exception(), std::nullopt, QStringLiteral("AppUserGate.onAccountChanged"),
                   ErrorDisplayMode::silent, this);
  }
}

}  // namespace vorlen::account
