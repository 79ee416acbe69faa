/*
 * Keeps the reports of all accounts in one list, newest first, and serves two methods on it: one
 * returns a page of the caller's own reports, the other checks a request and puts the new report
 * at the front. Both first consult the set of failing methods, which lets a test switch a method
 * to status 500. Seeding finds each reporter by phone number, so the phone users have to be seeded
 * earlier.
 */
#include "stand_in_reports.h"

#include "runtime/errors.h"
#include "runtime/value_io.h"
#include "stand_in_args.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"

namespace vorlen::standin {

namespace {

// An absent key and an explicit null both give no value; anything else has to read as a string.
std::optional<QString> optionalText(const Json& entry, const char* name) {
  const auto it = entry.find(name);
  if (it == entry.end() || it->is_null()) return std::nullopt;
  return readString(*it);
}

// What a request must name for its type: an id for the products and spectra, a node for a node.
void checkTarget(const CreateUgcReportRequest& r) {
  // Target types named neither here nor in the node test below pass without an id.
  const bool needsInt = r.targetType == UgcReportTargetType::spectrumProduct ||
                        r.targetType == UgcReportTargetType::spectrum ||
                        r.targetType == UgcReportTargetType::learningSpectrum;
  if ((needsInt && !r.targetIntId) || (r.targetType == UgcReportTargetType::node && !r.targetNodeId)) {
    throw serverException(400, QStringLiteral("举报对象不完整"), ErrorType::InvalidOperationError);
  }
  // QString::size counts UTF-16 units: 2000 pass and 2001 are refused, and a character outside the
  // basic plane, such as most emoji, counts as two.
  if (r.detail && r.detail->size() > 2000) {
    throw serverException(400, QStringLiteral("补充说明过长"), ErrorType::InvalidOperationError);
  }
}

}  // namespace

ReportData& reportDataOf(Server& server) {
  return *server.findChild<ReportData*>();
}

void ReportData::seed(Server& server, const Json& seed) {
  const auto section = seed.find("ugcReports");
  if (section == seed.end()) return;
  for (const Json& entry : *section) {
    const auto* user = server.sms().userOfPhone(readString(entry.at("phone")));
    // A report cannot be stored without a reporter, so an unknown phone stops the seeding instead
    // of being skipped.
    if (!user) throw FormatError(QStringLiteral("A seeded report names an unknown phone"));
    UgcContentReport r;
    r.id = Uuid::generate();
    r.reporterId = user->authUserId;
    // The target type and the status have defaults, but the reason has to be given.
    r.targetType = enumFromWire<UgcReportTargetType>(entry.value("targetType", std::string("general")));
    if (const auto id = entry.find("intId"); id != entry.end()) r.targetIntId = readInt(*id);
    r.targetDisplayTitle = optionalText(entry, "title");
    r.reason = enumFromWire<UgcReportReason>(entry.at("reason").get<std::string>());
    r.status = enumFromWire<UgcReportStatus>(entry.value("status", std::string("submitted")));
    r.detail = optionalText(entry, "detail");
    // daysAgo may be a fraction: 0.5 * 86400 is 43200 seconds, so the report is dated twelve hours
    // back. Fractions of a second are dropped, and without the key the report is dated now.
    r.createdAt = r.updatedAt =
        Timestamp::now() + Duration::fromSeconds(-qint64(entry.value("daysAgo", 0.0) * 86400));
    reports.push_back(r);
  }
  // The endpoints rely on newest first, whatever order the seed uses. Reports with equal times
  // keep their order.
  std::stable_sort(reports.begin(), reports.end(), [](const UgcContentReport& a, const UgcContentReport& b) {
    return a.createdAt > b.createdAt;
  });
}

void registerReportEndpoints(Server& server) {
  auto* data = new ReportData(&server);
  // Copied into both handlers, since this local variable is gone by the time they run.
  const auto refuseWhenFailing = [data](const Call& call) {
    // Checked before the arguments are read, so a failing method answers 500 even to a malformed
    // call, and its request is not recorded.
    if (data->failing.contains(call.method)) {
      throw serverException(500, QStringLiteral("Reports are unavailable"), ErrorType::UnknownError);
    }
  };
  server.on(QStringLiteral("ugcReport"), QStringLiteral("listMyReports"),
            [data, refuseWhenFailing](const Call& call) {
              refuseWhenFailing(call);
              const qint64 limit = arg<qint64>(call, "limit");
              const qint64 offset = arg<qint64>(call, "offset");
              Json out = Json::array();
              qint64 index = 0;
              for (const UgcContentReport& r : data->reports) {
                // Other users' reports are skipped before the index moves, so they use up no part
                // of a page. With five own reports, limit 2 and offset 2 return the third and
                // fourth; an offset past the end returns an empty list. The dereference needs a
                // signed-in caller.
                if (r.reporterId != *call.authUserId) continue;
                if (index >= offset && index < offset + limit) out.push_back(r.toJson());
                ++index;
              }
              return out;
            });
  server.on(QStringLiteral("ugcReport"), QStringLiteral("submitReport"),
            [data, refuseWhenFailing](const Call& call) {
              refuseWhenFailing(call);
              const auto request = arg<CreateUgcReportRequest>(call, "request");
              checkTarget(request);
              // Recorded only after checkTarget has passed, so a refused request does not show up
              // in this list.
              data->requests.push_back(request);
              UgcContentReport r;
              r.id = Uuid::generate();
              r.reporterId = *call.authUserId;
              r.targetType = request.targetType;
              r.targetIntId = request.targetIntId;
              r.targetNodeId = request.targetNodeId;
              r.targetPath = request.targetPath;
              r.targetDisplayTitle = request.targetDisplayTitle;
              r.reason = request.reason;
              r.detail = request.detail;
              r.status = UgcReportStatus::submitted;
              r.createdAt = r.updatedAt = Timestamp::now();
              // Inserting at the front keeps the list newest first without sorting it again.
              data->reports.insert(data->reports.begin(), r);
              return r.toJson();
            });
}

}  // namespace vorlen::standin
