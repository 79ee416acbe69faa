#pragma once
// The lecture body's media index list kept in step with the stored node and the node's pending uploads,
// and fresh signed read addresses for the entries that lack one or whose signature is about to run out.
// One per body editor; the editor hands it what it sees on every change (`update`).
//
// Entries with a pending key stand for local bytes: they are never refreshed nor overwritten from the
// stored node. At most one refresh runs; requests meanwhile collapse into one queued retry, and answers
// that arrive after the editor moved to another node are dropped.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::node_fields {

// What the body editor sees at one build.
struct BodyMediaView {
  Uuid nodeId;
  std::optional<qint64> spectrumId;
  // The stored node's introBodyCosIndexes and introBody text.
  std::vector<CosIndex> storedIndexes;
  QString storedBody;
  // Embed uuids and statuses of the node's pending body uploads.
  std::vector<std::pair<QString, QString>> pendingUploads;
  bool active = true;
};

// "uuid:status" of each pending upload, sorted, joined with "|".
QString pendingSignatureOf(const std::vector<std::pair<QString, QString>>& pendingUploads);
// "key:contentType" of each stored entry, sorted, joined with "|".
QString referenceSignatureOf(const std::vector<CosIndex>& stored);
// The list after merging the stored entries (pending keys left alone, a held address never wiped by a
// stored entry without one), sorted by key.
std::vector<CosIndex> mergeStoredIndexes(const std::vector<CosIndex>& current,
                                         const std::vector<CosIndex>& stored,
                                         const QSet<QString>& pendingKeys);

// Asks the server for the entries' addresses: the entries with their answers in `stringUrl`.
using SectionMediaFetch = std::function<QCoro::Task<std::vector<CosIndex>>(std::vector<CosIndex> entries,
                                                                           Uuid nodeId, qint64 spectrumId)>;

class BodyMediaRefresh : public QObject {
  Q_OBJECT
 public:
  // `list` is the body's index list (shared with the save); `onListReplaced` runs after each replacement.
  BodyMediaRefresh(std::shared_ptr<std::vector<CosIndex>> list, SectionMediaFetch fetch,
                   std::function<void()> onListReplaced, QObject* parent = nullptr);

  // The editor's build: runs the steps whose inputs changed.
  void update(const BodyMediaView& view);
  bool refreshInFlight() const { return inFlight_; }

 signals:
  // A batch went to the server.
  void refreshStarted(const QString& reason, const QStringList& keys);
  void refreshEnded();

 private:
  QSet<QString> pendingKeys() const;
  std::vector<CosIndex> staleEntries() const;
  void schedule(std::vector<CosIndex> entries, const QString& reason, const Uuid& nodeId);
  static QCoro::Task<void> refresh(QPointer<BodyMediaRefresh> self, std::vector<CosIndex> entries,
                                   QString reason, Uuid nodeId);
  void replaceList(std::vector<CosIndex> next);

  std::shared_ptr<std::vector<CosIndex>> list_;
  SectionMediaFetch fetch_;
  std::function<void()> onListReplaced_;
  std::optional<BodyMediaView> view_;
  QString pendingSignature_;
  QString referenceSignature_;
  QSet<QString> previousPendingKeys_;
  std::optional<Uuid> lastEnteredNode_;
  bool inFlight_ = false;
  bool queued_ = false;
};

}  // namespace vorlen::node_fields
