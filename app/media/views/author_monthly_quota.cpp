#include "media/views/author_monthly_quota.h"

#include <QPointer>

#include "payments/author_consumption.h"

namespace vorlen::media {

MonthlyQuotaSource authorMonthlyQuota(state::StateContainer& container) {
  QPointer<state::StateContainer> scope(&container);
  MonthlyQuotaSource source;
  source.current = [scope]() -> std::optional<MonthlyQuota> {
    if (!scope) return std::nullopt;
    const auto* value = scope->peek(payments::authorConsumptionProvider);
    if (!value || value->hasError() || !value->valueOrNull()) return std::nullopt;
    const ConsumptionOverview& overview = *value->valueOrNull();
    return MonthlyQuota{overview.monthlyFreePoolLimit, overview.monthlyFreePoolUsed};
  };
  source.follow = [scope](QObject* owner, std::function<void()> changed) {
    if (!scope) return;
    try {
      auto* subscription = scope->watch(payments::authorConsumptionProvider, owner);
      QObject::connect(subscription, &state::Subscription::changed, owner, std::move(changed));
    } catch (const state::StateError&) {
      // A container being disposed: the table keeps the text it has.
    }
  };
  return source;
}

}  // namespace vorlen::media
