#pragma once
// The stand-in's spectrum documents: the author's list and creation, the edit copy of each spectrum,
// the edit lock with its probes, node.sync and the published products' snapshots. Tests change them
// in place (find them with spectrumDocumentsOf) and steer the answers.
#include <QObject>
#include <QSet>
#include <map>
#include <optional>
#include <vector>

#include "records.h"
#include "runtime/json.h"
#include "stand_in_sync_history.h"

namespace vorlen::standin {

class Server;

struct StoredSpectrum {
  qint64 id = 0;
  QString name;
  QString description;
  qint64 displayOrder = 0;
  std::vector<ServerNode> nodes;
  std::vector<Uuid> rootNodeOrder;
  std::vector<Uuid> pastedNodes;
  std::vector<Uuid> removedNodes;
  std::vector<SolutionFlow> flows;
  std::vector<ProblemContentNodeRef> refs;
  std::vector<Uuid> removedProblemContentIds;
  std::vector<ViolationMarker> markers;
  // Set by each node.sync: the version it replaced.
  std::optional<SyncHistory> lastSync;
};

class SpectrumDocuments : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // By spectrum id.
  std::map<qint64, StoredSpectrum> documents;
  // Published snapshots by product id.
  std::map<qint64, SpectrumProduct> products;

  // How long a touch holds the lock, and how long a touch of another session waits for the holder to
  // answer its probe.
  int lockHoldMs = 150 * 1000;
  int probeWaitMs = 3000;
  // The next node.sync answers with this error code (once); insufficientBalance carries the points.
  std::optional<SyncErrorCode> nextSyncError;
  qint64 nextRequiredPoints = 0;
  // The next successful node.sync answer also carries these version mappings (once), as a server that
  // maps contents the document does not hold.
  std::vector<ProblemIdLink> strayVersionMappings;
  // node.sync answers after this long (the state is stored at once).
  int syncDelayMs = 0;
  // touchEditSpectrumLock answers after this long (the lock is taken at once).
  int touchDelayMs = 0;
  // Methods of the spectrum endpoints answered with null.
  QSet<QString> nullAnswers;
  // Sessions whose lock an operator released, by spectrum: their touches are refused from then on.
  std::map<qint64, QSet<QString>> releasedSessions;
  // Methods of the spectrum endpoints refused with a server exception of this message.
  std::map<QString, QString> refusals;

  // The edit copy's id of a spectrum and back.
  static qint64 editSpectrumIdOf(qint64 spectrumId) { return spectrumId + 1000; }
  static qint64 spectrumIdOfEdit(qint64 editSpectrumId) { return editSpectrumId - 1000; }

  // Reads the trees of the seed's "spectra" ("tree", "generateNodes") after the problem contents.
  void seed(const Json& seed, Server& server);
};

void registerSpectrumEndpoints(Server& server);
SpectrumDocuments& spectrumDocumentsOf(Server& server);
// The edit copy with its tree, as findEditSpectrumNodes answers it.
EditSpectrum storedEditSpectrum(Server& server, qint64 spectrumId);
// The session holds the spectrum's edit lock now.
bool holdsEditLock(Server& server, qint64 spectrumId, const QString& session);

// The edit lock's record: its holder, how long ago it last touched and how long a touch holds.
struct EditLockRecord {
  QString holder;
  qint64 sinceTouchMs = 0;
  qint64 holdMs = 0;
  bool live() const { return sinceTouchMs <= holdMs; }
};
std::optional<EditLockRecord> editLockRecord(Server& server, qint64 spectrumId);
// Clears the record, live or expired, and refuses the released session's later touches; false when
// there was none.
bool forceReleaseEditLock(Server& server, qint64 spectrumId);

// The nodes of a generated tree of that many nodes: guides on the top two levels, then question and
// lecture nodes; ids stable for the spectrum id.
StoredSpectrum generatedSpectrum(qint64 spectrumId, const QString& name, int nodeCount);

}  // namespace vorlen::standin
