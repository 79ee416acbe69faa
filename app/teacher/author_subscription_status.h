#pragma once
// The signed-in author's subscription to the teacher tools (教师专业版): whether one is in effect, until
// when, and the plans on offer. Disposed when nobody watches it; invalidate it after a purchase or a voucher.
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::teacher {

extern const state::FutureHolder<AuthorSubscriptionStatusResult> authorSubscriptionStatusProvider;

}  // namespace vorlen::teacher
