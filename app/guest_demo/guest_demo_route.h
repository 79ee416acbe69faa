#pragma once
// The page the guestDemo route opens, for the fixture key of its path.
#include "frame/router/route.h"
#include "frame/state/state.h"

namespace vorlen::guest_demo {

router::PageBuilder guestDemoPageBuilder(state::StateContainer& container);

}  // namespace vorlen::guest_demo
