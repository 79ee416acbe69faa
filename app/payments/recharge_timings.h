#pragma once
// The timers of the recharge flows: the QR dialog's status check and the recovery poller's schedule.
// Tests shorten them.
#include "frame/state/state.h"
#include "runtime/timestamp.h"

namespace vorlen::payments {

struct RechargeTimings {
  int qrStatusCheckMs = 3000;
  int recoveryBaseMs = 30000;
  int recoveryStepMs = 30000;
  int recoveryMaxMs = 300000;
  // Older pending orders get one last query and leave the store; exactly this old is still live.
  Duration recoveryMaxAge = Duration::fromSeconds(24 * 3600);
  bool operator==(const RechargeTimings&) const = default;
};

extern const state::Holder<RechargeTimings> rechargeTimingsProvider;

}  // namespace vorlen::payments
