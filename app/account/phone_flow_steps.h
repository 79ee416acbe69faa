#pragma once
// Moving between the steps of "/phone-auth", keeping an acceptable return target.
#include <QWidget>

#include "frame/router/phone_flow.h"
#include "frame/router/route_guards.h"
#include "frame/router/router.h"

namespace vorlen::account {

inline void goToPhoneFlowStep(QWidget* page, router::PhoneFlowScreen screen) {
  router::Router* r = page ? router::Router::of(page) : nullptr;
  if (!r) return;
  const router::RouterState* state = r->stateOf(page);
  r->go(router::phoneFlowLocation(screen, state ? router::safeReturnTo(state->uri) : std::nullopt));
}

// The header's back button: the previous page, else (while the page is shown) the given step.
inline void leavePhoneFlowStep(QWidget* page, router::PhoneFlowScreen fallback) {
  router::Router* r = page ? router::Router::of(page) : nullptr;
  if (!r) return;
  if (r->canPop()) {
    r->pop();
  } else {
    goToPhoneFlowStep(page, fallback);
  }
}

}  // namespace vorlen::account
