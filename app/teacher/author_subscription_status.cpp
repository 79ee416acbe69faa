/*
 * Loads the author's subscription status with one awaited endpoint call, taking the server access
 * afresh on each run; a failed call is not caught here and leaves through the returned task.
 */
#include "teacher/author_subscription_status.h"

#include "endpoints.h"
#include "frame/app_state/app_sources.h"

namespace vorlen::teacher {

const state::FutureHolder<AuthorSubscriptionStatusResult> authorSubscriptionStatusProvider(
    QStringLiteral("authorSubscriptionStatusProvider"),
    [](state::Ref ref) -> QCoro::Task<AuthorSubscriptionStatusResult> {
      const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
      co_return co_await access.requireClient().endpoints().spectrumAccess.getAuthorSubscriptionStatus();
    });

}  // namespace vorlen::teacher
