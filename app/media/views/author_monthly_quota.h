#pragma once
// The rate table's quota from the signed-in author's consumption overview in a container.
#include "frame/state/state.h"
#include "media/views/media_gate_dialogs.h"

namespace vorlen::media {

// Reads the overview's monthly free pool; a table that shows it watches the overview, which loads it
// (afresh for each table) and keeps the line up to date. Nothing once the container is gone.
MonthlyQuotaSource authorMonthlyQuota(state::StateContainer& container);

}  // namespace vorlen::media
