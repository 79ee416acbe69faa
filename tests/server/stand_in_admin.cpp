#include "stand_in_admin.h"

#include <QCryptographicHash>
#include <QSet>
#include <algorithm>

#include "runtime/value_io.h"
#include "stand_in_server.h"

namespace vorlen::standin {

namespace {

// A missing entry counts as 0 days and gives the present moment. Fractions are kept to the second:
// 1.5 days becomes -129600 seconds.
Timestamp daysAgo(const Json& entry, const char* name) {
  const double days = entry.value(name, 0.0);
  return Timestamp::now() + Duration::fromSeconds(-qint64(days * 86400));
}

}  // namespace

// Lines are trimmed, blank ones are skipped and at most three frames count, so indentation or
// deeper frames do not split a group. With an empty stack the message line alone decides.
QString crashFingerprintOf(const CrashLog& log) {
  QStringList parts{log.errorMessage.section(u'\n', 0, 0).trimmed()};
  int frames = 0;
  for (const QString& line : log.stackTrace.split(u'\n')) {
    if (line.trimmed().isEmpty()) continue;
    parts << line.trimmed();
    if (++frames == 3) break;
  }
  return QString::fromLatin1(
      QCryptographicHash::hash(parts.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex());
}

void AdminConsoles::seed(const Json& seed) {
  const auto section = seed.find("adminConsoles");
  if (section == seed.end()) return;
  if (const auto list = section->find("registrations"); list != section->end()) {
    for (const Json& entry : *list) {
      GrowthRegistration r;
      r.authUserId = readUuid(entry.at("authUserId"));
      r.role = enumFromWire<RegisteredRole>(entry.value("role", std::string("author")));
      if (const auto code = entry.find("inviteCode"); code != entry.end() && !code->is_null())
        r.inviteCode = readString(*code);
      r.registeredAt = daysAgo(entry, "registeredDaysAgo");
      registrations.push_back(r);
    }
  }
  if (const auto list = section->find("recharges"); list != section->end()) {
    for (const Json& entry : *list) {
      recharges.push_back(
          GrowthRecharge{.authUserId = readUuid(entry.at("authUserId")),
                         .amount = readInt(entry.at("amount")),
                         .paidAt = daysAgo(entry, "paidDaysAgo"),
                         .alipay = entry.value("channel", std::string("alipay")) == "alipay"});
    }
  }
  // Each key falls back to the current value, so a seed naming only leakThreshold leaves the other
  // settings as they were.
  if (const auto config = section->find("calibration"); config != section->end()) {
    calibration.mode = toQString(config->value("mode", toStdString(calibration.mode)));
    calibration.leakThreshold = config->value("leakThreshold", calibration.leakThreshold);
    calibration.recoverThreshold = config->value("recoverThreshold", calibration.recoverThreshold);
    calibration.minVerifiedSamples = config->value("minVerifiedSamples", calibration.minVerifiedSamples);
    calibration.halfLifeDays = config->value("halfLifeDays", calibration.halfLifeDays);
    calibration.verifyWindowDays = config->value("verifyWindowDays", calibration.verifyWindowDays);
    calibration.seeded = config->value("seeded", calibration.seeded);
  }
  if (const auto list = section->find("seats"); list != section->end()) {
    for (const Json& entry : *list) {
      seats.push_back(CalibrationSeat{.p = entry.value("p", 0.0),
                                      .nEff = entry.value("nEff", 0.0),
                                      .pending = entry.value("pending", false)});
    }
  }
}

void AdminConsoles::absorb(const Server& server) {
  const std::vector<CrashLog>& received = server.crashLogs();
  // absorbedLogs is the index of the first log not yet taken in: with 3 absorbed and 5 received,
  // only indexes 3 and 4 are handled, so repeated calls add no duplicates.
  for (; absorbedLogs < received.size(); ++absorbedLogs) {
    CrashLog log = received[absorbedLogs];
    log.id = Uuid::generate();
    const QString fingerprint =
        log.fingerprint && !log.fingerprint->trimmed().isEmpty() ? *log.fingerprint : crashFingerprintOf(log);
    log.fingerprint = fingerprint;
    auto issue = std::find_if(issues.begin(), issues.end(),
                              [&](const StoredCrashIssue& i) { return i.fingerprint == fingerprint; });
    // An existing issue keeps its status and updatedAt when another log joins it.
    if (issue == issues.end()) {
      const Timestamp now = Timestamp::now();
      issues.push_back(StoredCrashIssue{
          .id = Uuid::generate(), .fingerprint = fingerprint, .createdAt = now, .updatedAt = now});
      // push_back may reallocate the vector, so the iterator is taken afresh.
      issue = std::prev(issues.end());
    }
    log.issueId = issue->id;
    logs.push_back(std::move(log));
  }
}

// The pointer leads into the issues vector and may dangle once absorb() adds an issue.
StoredCrashIssue* AdminConsoles::issueOf(const QString& idText) {
  for (StoredCrashIssue& issue : issues)
    if (issue.id.text() == idText) return &issue;
  return nullptr;
}

CrashIssue AdminConsoles::issueRecord(const StoredCrashIssue& issue, bool withNotes) const {
  CrashIssue out;
  out.id = issue.id;
  out.fingerprint = issue.fingerprint;
  out.status = issue.status;
  out.linkedFeedbackCaseId = issue.linkedFeedbackCaseId;
  out.lastReportedAt = issue.lastReportedAt;
  out.createdAt = issue.createdAt;
  out.updatedAt = issue.updatedAt;
  QSet<QString> users;
  const CrashLog* latest = nullptr;
  for (const CrashLog& log : logs) {
    if (log.issueId != issue.id) continue;
    if (log.userId) users.insert(log.userId->text());
    // The count is still 0 at the first matching log, which therefore sets firstSeenAt whatever
    // its default is. This is why the increment comes last.
    if (out.occurrenceCount == 0 || log.occurredAt < out.firstSeenAt) out.firstSeenAt = log.occurredAt;
    // On equal times the later arrival wins.
    if (!latest || log.occurredAt >= latest->occurredAt) latest = &log;
    ++out.occurrenceCount;
  }
  out.affectedUserCount = users.size();
  if (latest) {
    out.lastSeenAt = latest->occurredAt;
    out.sampleErrorMessage = latest->errorMessage;
    out.latestAppVersion = latest->appVersion;
  }
  if (withNotes) out.notes = issue.notes;
  return out;
}

// registerAdminEndpoints() must have run on this server first, because the lookup result is
// dereferenced directly.
AdminConsoles& adminConsolesOf(Server& server) {
  return *server.findChild<AdminConsoles*>();
}

void registerAdminEndpoints(Server& server) {
  // The server is the QObject parent and deletes this object, so the pointer stays usable for as
  // long as the server lives.
  auto* data = new AdminConsoles(&server);
  registerCrashAdminEndpoints(server, *data);
  registerExportAdminEndpoints(server, *data);
  registerGrowthAdminEndpoints(server, *data);
}

}  // namespace vorlen::standin
