#include "social/feedback_holders.h"

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"

namespace vorlen::social {

using state::Ref;

namespace {
constexpr qint64 kCaseLimit = 100;
}

const state::FutureHolder<std::vector<FeedbackCase>> myFeedbackCasesProvider(
    QStringLiteral("myFeedbackCasesProvider"), [](Ref ref) -> QCoro::Task<std::vector<FeedbackCase>> {
      const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
      co_return co_await access.requireClient().endpoints().feedback.getMyCases(kCaseLimit, 0);
    });

QString feedbackCaseKey(const QString& caseId) {
  return caseId.trimmed().toLower();
}

const state::Family<QString, state::FutureHolder<FeedbackCase>> feedbackCaseDetailProvider(
    QStringLiteral("feedbackCaseDetailProvider"), [](Ref ref, QString key) -> QCoro::Task<FeedbackCase> {
      const Uuid id = Protocol::deserialize<Uuid>(Json(key.toStdString()));
      const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
      co_return co_await access.requireClient().endpoints().feedback.getCaseDetail(id);
    });

void refreshFeedbackCase(state::StateContainer& container, const QString& caseId) {
  container.invalidate(myFeedbackCasesProvider);
  container.invalidate(feedbackCaseDetailProvider(feedbackCaseKey(caseId)));
}

}  // namespace vorlen::social
