#pragma once
// The signed-in author's consumption overview (balances, spending, the monthly free pool), in hundredths
// of a point. It loads when first watched and again after an invalidation; callers show its loading and
// failure states. Signed out it fails without a call.
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::payments {

extern const state::FutureHolder<ConsumptionOverview> authorConsumptionProvider;

}  // namespace vorlen::payments
