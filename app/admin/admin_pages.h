#pragma once
// The admin consoles' pages for the route table, by route name.
#include <utility>
#include <vector>

#include "frame/router/route.h"
#include "frame/state/container.h"

namespace vorlen::admin {

std::vector<std::pair<QString, router::PageBuilder>> adminPageBuilders(state::StateContainer& container);

}  // namespace vorlen::admin
