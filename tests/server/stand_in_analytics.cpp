/*
 * Answers an author's request for consumption figures from an AnalyticsData that registration
 * creates as a child of the server, so analyticsDataOf works only after
 * registerAnalyticsEndpoints. A call passes the failure switch, the author check and the scale
 * check in that order. It then takes the author's own overview or the seeded one and puts the live
 * balance from the social data over it. Amounts are kept in hundredths and reduced only in the
 * answer.
 */
#include "stand_in_analytics.h"

#include "stand_in_args.h"
#include "stand_in_social.h"
#include "stand_in_todo_types.h"

namespace vorlen::standin {

void AnalyticsData::seedDefaults() {
  seeded = ConsumptionOverview{};
  seeded.totalRecharge = 50000;
  seeded.totalConsume = 37655;
  seeded.monthlyFreePoolLimit = 10000;
  seeded.monthlyFreePoolUsed = 4200;
  // The three kinds add up to totalConsume: 1260 + 26395 + 10000 = 37655. Change them together.
  seeded.breakdownByType = {
      ConsumptionByType{.typeName = QStringLiteral("mediaUpload"), .totalAmount = 1260, .count = 9},
      ConsumptionByType{.typeName = QStringLiteral("nodeCreate"), .totalAmount = 26395, .count = 210},
      ConsumptionByType{.typeName = QStringLiteral("seatGrant"), .totalAmount = 10000, .count = 2}};
}

AnalyticsData& analyticsDataOf(Server& server) {
  return *server.findChild<AnalyticsData*>();
}

void registerAnalyticsEndpoints(Server& server) {
  auto* data = new AnalyticsData(&server);
  data->seedDefaults();
  server.on(QStringLiteral("authorAnalytics"), QStringLiteral("getConsumptionStats"),
            [&server, data](const Call& call) {
              if (data->failing.contains(call.method)) {
                throw serverException(500, QStringLiteral("Statistics are unavailable"),
                                      ErrorType::UnknownError);
              }
              const std::optional<Uuid> author = authorOfCaller(server, *call.authUserId);
              if (!author) {
                throw serverException(403, QStringLiteral("Only authors have consumption statistics"),
                                      ErrorType::InsufficientRoleError);
              }
              const qint64 scale = arg<qint64>(call, "authorPointScale");
              if (scale != 1 && scale != 100) {
                throw serverException(400, QStringLiteral("authorPointScale must be 1 or 100"),
                                      ErrorType::InvalidOperationError);
              }
              const auto own = data->overviews.find(*author);
              // A copy, so neither the balances nor the division below reach the stored overview.
              ConsumptionOverview overview = own != data->overviews.end() ? own->second : data->seeded;
              // The balances are the author's live ones, which uploads and syncs charge.
              const AuthorBalance& balance = socialDataOf(server).balanceOf(*author);
              overview.currentBalance = balance.balance;
              overview.commercialBalance = balance.balance;
              overview.promotionalBalance = 0;
              // Scale 100 returns the amounts as stored; scale 1 gives whole points, each amount
              // cut by integer division: 37655 becomes 376. The counts are not amounts and stay as
              // they are.
              if (scale == 1) {
                for (qint64* amount :
                     {&overview.currentBalance, &overview.commercialBalance, &overview.promotionalBalance,
                      &overview.totalRecharge, &overview.totalConsume, &overview.monthlyFreePoolLimit,
                      &overview.monthlyFreePoolUsed})
                  *amount /= 100;
                for (ConsumptionByType& kind : overview.breakdownByType) kind.totalAmount /= 100;
              }
              return overview.toJson();
            });
}

}  // namespace vorlen::standin
