#pragma once
// Moving between the steps of "/phone-auth", keeping an acceptable return target.
#include <QWidget>

#include "frame/router/phone_flow.h"
#include "frame/router/route_guards.h"
#include "frame/router/router.h"

namespace vorlen::account {

// Only from a page the router still holds: one that was left (a sign-in that went on elsewhere) lingers
// until it is deleted, and must not take the router back.
inline void goToPhoneFlowStep(QWidget* page, router::PhoneFlowScreen screen) {
  router::Router* r = page ? router::Router::of(page) : nullptr;
  const router::RouterState* state = r ? r->stateOf(page) : nullptr;
  if (!state) return;
  r->go(router::phoneFlowLocation(screen, router::safeReturnTo(state->uri)));
}

// The header's back button: the previous page, else (while the page is shown) the given step.
inline void leavePhoneFlowStep(QWidget* page, router::PhoneFlowScreen fallback) {
  router::Router* r = page ? router::Router::of(page) : nullptr;
  if (!r || !r->stateOf(page)) return;
  if (r->canPop()) {
    r->pop();
  } else {
    goToPhoneFlowStep(page, fallback);
  }
}

}  // namespace vorlen::account
