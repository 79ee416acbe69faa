/*
 * Shows one of three views in a stacked layout and swaps them as the account changes. The session,
 * the gate and the user state each signal rebuild(), which picks a view from all three together
 * with the step fixed at construction, and gives it a key. An unchanged key leaves the shown
 * widget alone; a new one builds a replacement, fades it in and drops the old one. The status
 * views feed back into the same loop: their retry buttons call the gate or the user state, whose
 * signals lead to rebuild() again.
 */
#include "account/pages/phone_auth_page.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/auth_gate.h"
#include "account/pages/account_style.h"
#include "account/pages/password_step_host.h"
#include "account/pages/sign_in_widgets.h"
#include "account/pages/sms_login_form.h"
#include "account/sign_in_flow.h"
#include "account/user_state.h"
#include "frame/router/router.h"
#include "frame/views/kit_button.h"

namespace vorlen::account {

// An empty optional is unequal to each literal, so a missing step falls through to the SMS screen.
// The comparison is case-sensitive: "reset" gives passwordReset, "Reset" gives smsLogin.
router::PhoneFlowScreen phoneFlowScreenOf(const std::optional<QString>& step) {
  using router::PhoneFlowScreen;
  if (step == QLatin1String("password")) return PhoneFlowScreen::passwordLogin;
  if (step == QLatin1String("reset")) return PhoneFlowScreen::passwordReset;
  if (step == QLatin1String("setup")) return PhoneFlowScreen::passwordSetup;
  return PhoneFlowScreen::smsLogin;
}

PhoneAuthPage::PhoneAuthPage(AccountContext* context, router::PhoneFlowScreen screen, QWidget* parent)
    : QWidget(parent), context_(context), screen_(screen), stack_(new QStackedLayout(this)) {
  connect(context_->session, &SessionManager::signedInUserChanged, this, &PhoneAuthPage::rebuild);
  connect(context_->gate, &AuthGate::stateChanged, this, &PhoneAuthPage::rebuild);
  connect(context_->user, &UserState::changed, this, &PhoneAuthPage::rebuild);
  rebuild();
}

void PhoneAuthPage::rebuild() {
  using router::PhoneFlowScreen;
  const bool signInScreen = screen_ == PhoneFlowScreen::smsLogin || screen_ == PhoneFlowScreen::passwordLogin;
  const bool hasSession = context_->session->signedInUser().has_value();
  const AuthGateState& gate = context_->gate->state();
  View view = View::form;
  bool busy = false;
  QString key;
  // Only the two sign-in screens give way to a status view; reset and setup show their form even
  // with a session.
  if (hasSession && signInScreen && !gate.isPhoneBound) {
    view = View::checking;
    busy = gate.checking;
    key = busy ? QStringLiteral("true") : QStringLiteral("false");
  } else if (hasSession && signInScreen && *gate.isPhoneBound && !context_->user->user()) {
    // Reached only when isPhoneBound holds a value, since the branch above takes the empty case;
    // that makes the dereference in the condition valid. A phone known to be unbound goes on to
    // the form.
    view = View::pending;
    busy = context_->user->loading();
    key = QStringLiteral("identity-%1-%2").arg(context_->user->loading()).arg(busy);
  } else {
    key = router::phoneFlowStepText(screen_);
  }
  // The form keeps what the user typed: it is rebuilt only when the chosen view changes.
  if (current_ && key == key_) return;
  // Past this point the view is replaced. When a running check ends without an answer, the key
  // goes from "true" to "false" and the spinner gives way to the buttons. A form's key is its step
  // text, which stays the same for the life of the page.
  key_ = key;
  view_ = view;
  busy_ = busy;
  QWidget* next = nullptr;
  switch (view) {
    case View::form:
      next = buildForm();
      break;
    case View::checking:
      next = buildStatus(busy, QStringLiteral("正在校验账号状态…"),
                         QStringLiteral("暂时无法确认账号状态，请检查网络后重试"),
                         [gate = context_->gate] { gate->refreshAfterSignIn(); });
      break;
    case View::pending:
      next = buildStatus(busy, QStringLiteral("账号状态待确认，请稍候…"),
                         QStringLiteral("账号状态待确认，请检查网络后重试"),
                         [user = context_->user] { user->invalidate(); });
      break;
  }
  stack_->addWidget(next);
  stack_->setCurrentWidget(next);
  if (current_) {
    // A change of view fades in over 300 ms; the first view shows at once.
    auto* effect = new QGraphicsOpacityEffect(next);
    next->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", next);
    fade->setDuration(style::kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Removing the effect deletes it and returns the view to normal painting once it is fully
    // opaque.
    connect(fade, &QPropertyAnimation::finished, next, [next] { next->setGraphicsEffect(nullptr); });
    fade->start();
  }
  // Deletion waits for the event loop, because a click in the old view may still be running when
  // its retry changes the state and leads here.
  if (current_) current_->deleteLater();
  current_ = next;
}

QWidget* PhoneAuthPage::buildForm() {
  QWidget* content = nullptr;
  if (screen_ == router::PhoneFlowScreen::smsLogin) {
    content = new SmsLoginForm(context_);
  } else {
    content = new PasswordStepHost(context_, screen_);
  }
  return new AuthFormScaffold(content);
}

// The retry callback is used only in the idle form; while busy there is nothing to press.
QWidget* PhoneAuthPage::buildStatus(bool busy, const QString& busyText, const QString& idleText,
                                    std::function<void()> retry) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setSpacing(style::kFormSpacing);
  column->addStretch();
  if (busy) {
    auto* spinner = new QProgressBar;
    // An equal minimum and maximum of 0 makes Qt show a moving bar without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(style::kFormMaxWidth);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(new QLabel(busyText), 0, Qt::AlignHCenter);
  } else {
    column->addWidget(new QLabel(idleText), 0, Qt::AlignHCenter);
    auto* again = new views::KitButton(QStringLiteral("重试"), views::ButtonVariant::primary);
    again->setObjectName(QStringLiteral("status-retry"));
    again->setDefault(true);
    connect(again, &QPushButton::clicked, this, std::move(retry));
    column->addWidget(again, 0, Qt::AlignHCenter);
    auto* out = new views::KitButton(QStringLiteral("退出登录"), views::ButtonVariant::outline);
    out->setObjectName(QStringLiteral("status-sign-out"));
    connect(out, &QPushButton::clicked, this, &PhoneAuthPage::signOut);
    column->addWidget(out, 0, Qt::AlignHCenter);
  }
  column->addStretch();
  return box;
}

void PhoneAuthPage::signOut() {
  // The lambda captures nothing, because it is gone when signOut() returns while the coroutine may
  // still be suspended; its parameters are copied into the coroutine frame. The page is held by
  // QPointer and tested after each wait. If it is destroyed during signOutDevice(), the sign-out
  // still runs on and only the navigation is dropped.
  const auto run = [](AccountContext* context, QPointer<PhoneAuthPage> page) -> QCoro::Task<void> {
    const bool confirmed = co_await confirmSignOut(page);
    if (!confirmed || !page) co_return;
    co_await signOutDevice(*context);
    if (!page) co_return;
    if (Router* r = Router::of(page)) r->go(router::phoneFlowLocation(router::PhoneFlowScreen::smsLogin));
  };
  run(context_, this);
}

QWidget* buildPhoneAuthPage(AccountContext* context, const RouterState& state) {
  return new PhoneAuthPage(context, phoneFlowScreenOf(state.queryParameter(QStringLiteral("step"))));
}

}  // namespace vorlen::account
