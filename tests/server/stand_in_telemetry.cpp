// telemetry: the crash logs the app uploads at start.
#include "stand_in_server.h"

namespace vorlen::standin {

void Server::registerTelemetry() {
  // Crashes of signed-out runs count too: the app uploads before its session is restored. The caller,
  // when its token is valid, is noted on each log.
  on(
      QStringLiteral("telemetry"), QStringLiteral("reportCrashBatch"),
      [this](const Call& call) {
        const auto it = call.args.find("logs");
        static const Json kNull;
        const auto logs = Protocol::deserialize<std::vector<CrashLog>>(it == call.args.end() ? kNull : *it);
        for (CrashLog log : logs) {
          log.userId = call.authUserId;
          crashLogs_.push_back(std::move(log));
        }
        if (logging_)
          qInfo().noquote() << QStringLiteral("[StandIn] received %1 crash log(s)").arg(logs.size());
        return Json(true);
      },
      Access::open);
}

}  // namespace vorlen::standin
