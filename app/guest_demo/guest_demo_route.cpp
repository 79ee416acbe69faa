/*
 * Builds the guest demo page from the route's fixtureKey path parameter, with an empty key when
 * the path has none.
 */
#include "guest_demo/guest_demo_route.h"

#include "guest_demo/guest_demo_page.h"

namespace vorlen::guest_demo {

router::PageBuilder guestDemoPageBuilder(state::StateContainer& container) {
  QPointer<state::StateContainer> c(&container);
  return [c](const router::RouterState& state) -> QWidget* {
    return new GuestDemoPage(*c, state.pathParameter(QStringLiteral("fixtureKey")).value_or(QString()));
  };
}

}  // namespace vorlen::guest_demo
