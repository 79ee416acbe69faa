#pragma once
// The stand-in's operator consoles that write for others: named demo fixtures seeded into the caller's
// or a review account, balance credits booked after a preview, AI draft checks with preview sessions,
// sandbox saves and prompt contexts, and the help topics as operators keep them. Every method answers
// only admins (isOperatorMethod). Tests change the data in place (adminOpsOf).
#include <QHash>
#include <QObject>
#include <QSet>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::standin {

class Server;

struct DemoFixture {
  AdminDemoSpectrumFixtureInfo info;
  // The titles of the fixture's tree: a guide root and its children.
  QStringList childTitles;
};

// A demo written into an account: a draft, or a free published product when productId is set.
struct SeededDemo {
  Uuid owner;
  QString fixtureKey;
  qint64 spectrumId = 0;
  std::optional<qint64> productId;
};

// A balance credit's preview, kept until its apply; booked holds the apply's answer for replays.
struct GrantRequest {
  QString phone;
  qint64 amount = 0;
  AdminUserBalanceCreditNote note = AdminUserBalanceCreditNote::rechargeBackfill;
  Uuid target;
  std::optional<AdminUserBalanceCreditApplyResult> booked;
};

struct StoredPreviewSession {
  AdminAiDebugPreviewSession session;
  Uuid owner;
};

class AdminOps : public QObject {
  Q_OBJECT
 public:
  AdminOps(Server& server, QObject* parent);

  std::vector<DemoFixture> fixtures;
  QString defaultFixtureKey = QStringLiteral("linear-relation-demo");
  std::vector<SeededDemo> demos;
  QHash<QString, GrantRequest> grants;
  QHash<QString, StoredPreviewSession> previews;
  // How long a preview session lives.
  qint64 previewLifetimeSeconds = 1800;
  // A prompt context larger than this many JSON characters carries the hard warning.
  qint64 hardContextChars = 200000;
  // How long each next listHelpTopics answer waits, in order (for overlapping loads).
  std::vector<int> listDelaysMs;
  // Methods (by name) that answer 500, for the consoles' failure paths.
  QSet<QString> failing;

  const DemoFixture* fixtureOf(const QString& key) const;
  // Writes the fixture's tree into a new spectrum of the owner (and a free product when published).
  SeededDemo seedDemo(const Uuid& owner, const DemoFixture& fixture, DemoDeployMode mode);
  // Puts the fixture's standard tree back into the demo's spectrum (and its product's snapshot).
  void restoreDemo(const SeededDemo& demo, const DemoFixture& fixture);
  void refuseWhenFailing(const QString& method) const;

 private:
  Server& server_;
};

AdminOps& adminOpsOf(Server& server);

// Each console's methods (stand_in_admin_*.cpp); the first makes the data object.
void registerAdminSeedingEndpoints(Server& server);
void registerAdminCreditEndpoints(Server& server);
void registerAdminAiEndpoints(Server& server);
void registerAdminHelpTopicEndpoints(Server& server);

}  // namespace vorlen::standin
