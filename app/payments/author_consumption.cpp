#include "payments/author_consumption.h"

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"

namespace vorlen::payments {

// Auto-disposed: the pool changes with every upload, so each new watcher sees a fresh load.
const state::FutureHolder<ConsumptionOverview> authorConsumptionProvider(
    QStringLiteral("authorConsumptionProvider"), [](state::Ref ref) -> QCoro::Task<ConsumptionOverview> {
      const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
      if (!access.signedIn()) throw state::StateError(QStringLiteral("No author is signed in"));
      co_return co_await access.requireClient().endpoints().authorAnalytics.getConsumptionStats(100);
    });

}  // namespace vorlen::payments
