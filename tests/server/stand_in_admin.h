#pragma once
// The stand-in's operator consoles: crash issues grouped from the crash logs it received, spectrum
// export and the edit lock seen from above, growth figures over its users and recharges, and the drill
// calibration gate. Every method but the feedback access answers only admins (isOperatorMethod). Tests
// change the data in place (adminConsolesOf).
#include <QHash>
#include <QObject>
#include <QSet>
#include <map>
#include <optional>
#include <vector>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::standin {

class Server;

// One crash issue as the stand-in keeps it; its counters come from the logs whenever it is asked.
struct StoredCrashIssue {
  Uuid id;
  QString fingerprint;
  CrashIssueStatus status = CrashIssueStatus::newIssue;
  std::optional<Uuid> linkedFeedbackCaseId;
  std::optional<Timestamp> lastReportedAt;
  Timestamp createdAt;
  Timestamp updatedAt;
  std::vector<CrashIssueNote> notes;
};

// A registration the growth dashboard counts, besides the phone users' own.
struct GrowthRegistration {
  Uuid authUserId;
  RegisteredRole role = RegisteredRole::author;
  std::optional<QString> inviteCode;
  Timestamp registeredAt;
};

// A recharge paid into a user's balance, in hundredths of a credit.
struct GrowthRecharge {
  Uuid authUserId;
  qint64 amount = 0;
  Timestamp paidAt;
  bool alipay = true;
};

// One review seat's drill key as the calibration distribution aggregates it: its decayed failure
// value p, its weighted count of verified samples, and whether a sample still waits for verification.
struct CalibrationSeat {
  double p = 0;
  double nEff = 0;
  bool pending = false;
};

class AdminConsoles : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Crash issues by fingerprint, in the order they were first seen; logs are absorbed on each call.
  std::vector<StoredCrashIssue> issues;
  // The received logs with their ids, fingerprints and issues, in arrival order.
  std::vector<CrashLog> logs;
  size_t absorbedLogs = 0;
  qint64 nextNoteId = 1;

  // Each force release of an edit lock with its reason, in call order.
  std::vector<std::pair<qint64, std::optional<QString>>> lockReleases;

  std::vector<GrowthRegistration> registrations;
  std::vector<GrowthRecharge> recharges;

  AdminDrillCalibrationConfigView calibration{.mode = QStringLiteral("enforce"),
                                              .leakThreshold = 0.35,
                                              .recoverThreshold = 0.25,
                                              .minVerifiedSamples = 5,
                                              .halfLifeDays = 14.0,
                                              .verifyWindowDays = 21,
                                              .updatedAt = std::nullopt,
                                              .seeded = true};
  std::vector<CalibrationSeat> seats;
  // Methods (by name) that answer 500, for the consoles' failure paths.
  QSet<QString> failing;

  // Reads the seed's "adminConsoles": {"registrations", "recharges", "calibration", "seats"}.
  void seed(const Json& seed);
  // Takes in the logs that arrived since the last call.
  void absorb(const Server& server);
  StoredCrashIssue* issueOf(const QString& idText);
  CrashIssue issueRecord(const StoredCrashIssue& issue, bool withNotes) const;
};

// The fingerprint the stand-in groups logs by when the client sent none: the error's first line and the
// first frames of its stack.
QString crashFingerprintOf(const CrashLog& log);

void registerAdminEndpoints(Server& server);
AdminConsoles& adminConsolesOf(Server& server);

// Each console's methods (stand_in_admin_*.cpp).
void registerCrashAdminEndpoints(Server& server, AdminConsoles& data);
void registerExportAdminEndpoints(Server& server, AdminConsoles& data);
void registerGrowthAdminEndpoints(Server& server, AdminConsoles& data);

}  // namespace vorlen::standin
