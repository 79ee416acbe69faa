// adminGrowthDashboard over the registrations and recharges the stand-in knows, and
// adminDrillCalibration over its gate configuration and review seats.
#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "runtime/value_io.h"
#include "stand_in_account.h"
#include "stand_in_admin.h"
#include "stand_in_args.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"

namespace vorlen::standin {

namespace {

// Growth figures and drill calibration statistics are recomputed on each call from the seeded
// data. For growth, a time window is fixed first, then the attributed users are gathered, narrowed
// by invite code and counted, and their recharges in the window are summed. The calibration
// distribution sorts review seats by the thresholds in the current configuration, so a saved
// configuration changes the next distribution. Saving is the only call here that writes to the
// shared console data.
const QString kGrowth = QStringLiteral("adminGrowthDashboard");
const QString kCalibration = QStringLiteral("adminDrillCalibration");
// Days are the Shanghai calendar's.
constexpr qint64 kShanghaiOffsetSeconds = 8 * 3600;

Failure invalid(const QString& message) {
  return serverException(400, message, ErrorType::InvalidOperationError);
}

// Each handler calls this before reading its arguments, so a method set to fail answers 500 even
// when the request itself is invalid.
void refuseWhenFailing(const AdminConsoles& data, const Call& call) {
  if (data.failing.contains(call.method)) {
    throw serverException(500, QStringLiteral("统计服务暂不可用"), ErrorType::UnknownError);
  }
}

// The calendar day of an instant in Shanghai, and the instant a Shanghai day starts.
QDate shanghaiDay(const Timestamp& t) {
  // Adds the eight hours, then reads the date as if in UTC: 17:00 UTC on 1 May becomes 01:00 on 2
  // May.
  return QDateTime::fromMSecsSinceEpoch(t.millisecondsSinceEpoch() + kShanghaiOffsetSeconds * 1000, Qt::UTC)
      .date();
}
Timestamp shanghaiStart(const QDate& day) {
  // The reverse shift: 2 May in Shanghai starts at 16:00 UTC on 1 May.
  const qint64 utcMidnight = QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
  return Timestamp::fromMilliseconds(utcMidnight - kShanghaiOffsetSeconds * 1000);
}
// Reads a custom window's day without the shift, since the client's timestamp stands for a date:
// midnight UTC on 2 May means 2 May.
QDate utcDay(const Timestamp& t) {
  return QDateTime::fromMSecsSinceEpoch(t.millisecondsSinceEpoch(), Qt::UTC).date();
}

struct Attributed {
  Uuid authUserId;
  RegisteredRole role;
  std::optional<QString> inviteCode;
  Timestamp registeredAt;
};

// Every active user with a registration attribution: the seeded ones and the phone users'.
std::vector<Attributed> attributedUsers(Server& server, const AdminConsoles& data) {
  std::vector<Attributed> out;
  AccountData& accounts = accountDataOf(server);
  for (const GrowthRegistration& r : data.registrations)
    if (!accounts.isDeleted(r.authUserId))
      out.push_back({r.authUserId, r.role, r.inviteCode, r.registeredAt});
  for (const auto& user : server.sms().phoneUsers()) {
    // Phone users without a registration record have no role or invite code to count, so they are
    // left out.
    if (!user.registration || accounts.isDeleted(user.authUserId)) continue;
    out.push_back({user.authUserId, user.registration->registeredRole, user.registration->inviteCode,
                   user.registration->registeredAt});
  }
  return out;
}

AdminGrowthRoleCounts countsOf(const std::vector<const Attributed*>& users) {
  AdminGrowthRoleCounts counts;
  for (const Attributed* user : users) {
    if (user->role == RegisteredRole::author) {
      ++counts.authorCount;
    } else {
      // Every role other than author counts as a viewer, so the total equals the number of users
      // passed in.
      ++counts.viewerCount;
    }
  }
  counts.totalCount = counts.authorCount + counts.viewerCount;
  return counts;
}

AdminGrowthDashboardResponse growthSummary(Server& server, const AdminConsoles& data, const Call& call) {
  const auto preset = arg<AdminGrowthTimeWindowPreset>(call, "windowPreset");
  Timestamp start;
  Timestamp end;
  if (preset == AdminGrowthTimeWindowPreset::custom) {
    const auto first = arg<std::optional<Timestamp>>(call, "customWindowStartDay");
    const auto last = arg<std::optional<Timestamp>>(call, "customWindowEndDay");
    if (!first || !last) throw invalid(QStringLiteral("自定义时间窗需要起止日期"));
    // Equal days are allowed and give a window of one day.
    if (utcDay(*last) < utcDay(*first)) throw invalid(QStringLiteral("结束日不能早于开始日"));
    start = shanghaiStart(utcDay(*first));
    // The end is exclusive, so one day is added to take in the last day whole. From 1 to 3 May the
    // window runs from 30 April 16:00 UTC to 3 May 16:00 UTC, 72 hours.
    end = shanghaiStart(utcDay(*last).addDays(1));
  } else {
    const QDate today = shanghaiDay(Timestamp::now());
    // Any preset other than custom and last7Days is treated as 30 days.
    const int days = preset == AdminGrowthTimeWindowPreset::last7Days ? 7 : 30;
    // Today counts as one of the days: on 10 May, seven days start on 4 May and end as 11 May
    // begins.
    start = shanghaiStart(today.addDays(1 - days));
    end = shanghaiStart(today.addDays(1));
  }
  // The lists below hold pointers into this vector, so it must stay alive and unchanged until the
  // counts are made.
  const std::vector<Attributed> all = attributedUsers(server, data);
  // Only a code someone can hold filters; any other is ignored.
  std::optional<QString> applied;
  if (const auto code = arg<std::optional<QString>>(call, "inviteCode"); code && !code->trimmed().isEmpty()) {
    const QString wanted = code->trimmed();
    // A code counts as known if it is on the invite list or if some attributed user registered
    // with it, so codes no longer listed still filter.
    const bool known =
        server.sms().inviteCodes.contains(wanted) ||
        std::any_of(all.begin(), all.end(), [&](const Attributed& a) { return a.inviteCode == wanted; });
    if (known) applied = wanted;
  }
  std::vector<const Attributed*> users;
  std::vector<const Attributed*> grown;
  QSet<QString> payers;
  for (const Attributed& user : all) {
    // Once a filter applies, users without an invite code drop out as well.
    if (applied && user.inviteCode != applied) continue;
    users.push_back(&user);
    // Filled from all matching users, not just those new in the window, so a recharge by a
    // long-registered user still counts.
    payers.insert(user.authUserId.text());
    if (user.registeredAt >= start && user.registeredAt < end) grown.push_back(&user);
  }
  AdminGrowthRechargeSummary recharge;
  for (const GrowthRecharge& r : data.recharges) {
    // Recharges not made through Alipay are ignored. The window test is the same half-open one as
    // for registrations, so a payment at the end instant belongs to the next window.
    if (!r.alipay || !payers.contains(r.authUserId.text()) || r.paidAt < start || r.paidAt >= end) continue;
    recharge.totalAmount += r.amount;
    ++recharge.transactionCount;
  }
  return AdminGrowthDashboardResponse{.registered = countsOf(users),
                                      .growth = countsOf(grown),
                                      .recharge = recharge,
                                      .appliedInviteCode = applied,
                                      .windowPreset = preset,
                                      .windowStartUtc = start,
                                      .windowEndUtcExclusive = end};
}

// Interpolates between the two nearest ranks. For 0.1, 0.2, 0.4, 0.8 and q 0.9 the position is
// 2.7, giving 0.4 + 0.4 * 0.7 = 0.68. Takes a copy, so sorting leaves the caller's order alone.
std::optional<double> quantile(std::vector<double> values, double q) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const double at = q * double(values.size() - 1);
  const size_t low = size_t(std::floor(at));
  // Stays on the last element when the position is already there, as with a single value.
  const size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - double(low));
}

AdminDrillCalibrationDistribution distributionOf(const AdminConsoles& data) {
  const AdminDrillCalibrationConfigView& config = data.calibration;
  AdminDrillCalibrationDistribution out;
  std::vector<double> ps;
  std::vector<double> nEffs;
  static const QStringList kBuckets{QStringLiteral("0.0–0.2"), QStringLiteral("0.2–0.4"),
                                    QStringLiteral("0.4–0.6"), QStringLiteral("0.6–0.8"),
                                    QStringLiteral("0.8–1.0")};
  std::vector<qint64> buckets(size_t(kBuckets.size()), 0);
  for (const CalibrationSeat& seat : data.seats) {
    // Pending seats count only as backlog; they enter neither the samples, the quantiles nor the
    // histogram.
    if (seat.pending) {
      ++out.pendingBacklog;
      continue;
    }
    ++out.sampleCount;
    ps.push_back(seat.p);
    nEffs.push_back(seat.nEff);
    // A border value goes to the upper bucket: 0.2 gives index 1. A p of 1.0 gives 5, which the
    // clamp brings back to 4.
    ++buckets[size_t(std::clamp(int(seat.p * 5), 0, int(kBuckets.size()) - 1))];
    // Tested before the leak threshold, so a seat with too few samples is silent however high its
    // p. Each sampled seat ends up as exactly one of silent, failed or passed.
    if (seat.nEff < double(config.minVerifiedSamples)) {
      ++out.silentCount;
      // Looks fine but has too few samples to be trusted.
      if (seat.p < config.recoverThreshold) ++out.greenStarvationCount;
    } else if (seat.p > config.leakThreshold) {
      ++out.failedCount;
      ++out.keyFailedWouldTrack2Count;
    } else {
      ++out.passedCount;
    }
  }
  // Without samples the quantiles stay empty instead of reading as zero.
  out.p50 = quantile(ps, 0.5);
  out.p90 = quantile(ps, 0.9);
  out.nEffP50 = quantile(nEffs, 0.5);
  for (qsizetype i = 0; i < kBuckets.size(); ++i)
    out.histogram.push_back({.label = kBuckets[i], .count = buckets[size_t(i)]});
  return out;
}

void checkConfig(const AdminDrillCalibrationConfigView& config) {
  static const QStringList kModes{QStringLiteral("enforce"), QStringLiteral("shadow"), QStringLiteral("off")};
  if (!kModes.contains(config.mode)) throw invalid(QStringLiteral("运行模式无效：") + config.mode);
  for (const double threshold : {config.leakThreshold, config.recoverThreshold}) {
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    // Exactly 0 and 1 are accepted.
    if (!(threshold >= 0 && threshold <= 1)) throw invalid(QStringLiteral("阈值须在 0 到 1 之间"));
  }
  if (config.minVerifiedSamples < 1) throw invalid(QStringLiteral("起评 n_eff 至少为 1"));
  if (!(config.halfLifeDays > 0)) throw invalid(QStringLiteral("半衰期须大于 0 天"));
  if (config.verifyWindowDays < 1) throw invalid(QStringLiteral("核实窗至少 1 天"));
}

}  // namespace

void registerGrowthAdminEndpoints(Server& server, AdminConsoles& data) {
  Server* s = &server;
  AdminConsoles* d = &data;
  server.on(kGrowth, QStringLiteral("getGrowthDashboardSummary"), [s, d](const Call& call) {
    refuseWhenFailing(*d, call);
    return growthSummary(*s, *d, call).toJson();
  });

  server.on(kCalibration, QStringLiteral("getDrillCalibrationConfig"), [d](const Call& call) {
    refuseWhenFailing(*d, call);
    return d->calibration.toJson();
  });
  server.on(kCalibration, QStringLiteral("getDrillCalibrationDistribution"), [d](const Call& call) {
    refuseWhenFailing(*d, call);
    return distributionOf(*d).toJson();
  });
  server.on(kCalibration, QStringLiteral("saveDrillCalibrationConfig"), [d](const Call& call) {
    refuseWhenFailing(*d, call);
    AdminDrillCalibrationConfigView config = arg<AdminDrillCalibrationConfigView>(call, "config");
    // Throws before anything is stored, so a refused save leaves the old configuration in force.
    checkConfig(config);
    // Set here after the check, overriding whatever the client sent for these two members.
    config.seeded = true;
    config.updatedAt = Timestamp::now();
    d->calibration = config;
    return config.toJson();
  });
}

}  // namespace vorlen::standin
