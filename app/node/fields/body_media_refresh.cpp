#include "node/fields/body_media_refresh.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <map>

#include "frame/helpers/app_log.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "node/fields/node_field_helpers.h"
#include "node/sessions/signed_media_addresses.h"

namespace vorlen::node_fields {

namespace {

bool needsRefresh(const CosIndex& entry) {
  const QString address = entry.stringUrl.value_or(QString()).trimmed();
  return address.isEmpty() ||
         node_sessions::signedMediaUrlNeedsRefresh(address, QDateTime::currentSecsSinceEpoch());
}

bool hasAddress(const CosIndex& entry) {
  return entry.stringUrl && !entry.stringUrl->isEmpty();
}

QString sortedJoined(QStringList parts) {
  parts.sort();
  return parts.join(QLatin1Char('|'));
}

}  // namespace

QString pendingSignatureOf(const std::vector<std::pair<QString, QString>>& pendingUploads) {
  QStringList parts;
  for (const auto& [uuid, status] : pendingUploads) parts << uuid + QLatin1Char(':') + status;
  return sortedJoined(parts);
}

QString referenceSignatureOf(const std::vector<CosIndex>& stored) {
  QStringList parts;
  for (const CosIndex& entry : stored) parts << entry.stringUuidKey + QLatin1Char(':') + entry.contentType;
  return sortedJoined(parts);
}

std::vector<CosIndex> mergeStoredIndexes(const std::vector<CosIndex>& current,
                                         const std::vector<CosIndex>& stored,
                                         const QSet<QString>& pendingKeys) {
  std::map<QString, CosIndex> byKey;
  for (const CosIndex& entry : current) byKey[entry.stringUuidKey] = entry;
  for (const CosIndex& entry : stored) {
    if (pendingKeys.contains(entry.stringUuidKey)) continue;
    const auto held = byKey.find(entry.stringUuidKey);
    if (held != byKey.end() && hasAddress(held->second) && !hasAddress(entry)) continue;
    byKey[entry.stringUuidKey] = entry;
  }
  std::vector<CosIndex> out;
  out.reserve(byKey.size());
  for (auto& [key, entry] : byKey) out.push_back(std::move(entry));
  return out;
}

BodyMediaRefresh::BodyMediaRefresh(std::shared_ptr<std::vector<CosIndex>> list, SectionMediaFetch fetch,
                                   std::function<void()> onListReplaced, QObject* parent)
    : QObject(parent),
      list_(std::move(list)),
      fetch_(std::move(fetch)),
      onListReplaced_(std::move(onListReplaced)) {}

QSet<QString> BodyMediaRefresh::pendingKeys() const {
  QSet<QString> keys;
  if (view_)
    for (const auto& [uuid, status] : view_->pendingUploads) keys.insert(uuid);
  return keys;
}

std::vector<CosIndex> BodyMediaRefresh::staleEntries() const {
  const QSet<QString> pending = pendingKeys();
  std::vector<CosIndex> out;
  for (const CosIndex& entry : *list_)
    if (!pending.contains(entry.stringUuidKey) && needsRefresh(entry)) out.push_back(entry);
  return out;
}

void BodyMediaRefresh::update(const BodyMediaView& view) {
  const bool first = !view_;
  const QString pendingSignature = pendingSignatureOf(view.pendingUploads);
  const QString referenceSignature = referenceSignatureOf(view.storedIndexes);
  const bool nodeChanged = first || view_->nodeId != view.nodeId;
  const bool pendingChanged = first || pendingSignature != pendingSignature_;
  const bool referencesChanged = first || referenceSignature != referenceSignature_;
  const bool bodyChanged = first || view_->storedBody != view.storedBody;
  const bool activeChanged = first || view_->active != view.active;
  view_ = view;
  pendingSignature_ = pendingSignature;
  referenceSignature_ = referenceSignature;
  QPointer<BodyMediaRefresh> self(this);

  // The stored node's entries join the list after the frame.
  if (nodeChanged || referencesChanged || pendingChanged) {
    frame::addPostFrameCallback([self] {
      if (!self || !self->view_) return;
      std::vector<CosIndex> merged =
          mergeStoredIndexes(*self->list_, self->view_->storedIndexes, self->pendingKeys());
      if (merged != *self->list_) self->replaceList(std::move(merged));
    });
  }
  // The body or its references changed under an active editor: renew what needs it. This runs before the
  // entry check below, which then finds it in flight and queues its retry.
  if (view.active && (nodeChanged || bodyChanged || referencesChanged || activeChanged || pendingChanged)) {
    if (std::vector<CosIndex> stale = staleEntries(); !stale.empty())
      schedule(std::move(stale), QStringLiteral("intro-body-or-cos-index-sync"), view.nodeId);
  }
  // Entering a node, or uploads that finished (their keys left the pending ones).
  if (nodeChanged || pendingChanged) {
    const QSet<QString> pending = pendingKeys();
    const bool entered = lastEnteredNode_ != view.nodeId;
    const QSet<QString> before = previousPendingKeys_;
    previousPendingKeys_ = pending;
    std::vector<CosIndex> candidates;
    QString reason;
    if (entered) {
      candidates = staleEntries();
      lastEnteredNode_ = view.nodeId;
      reason = QStringLiteral("node-enter");
    } else {
      const QSet<QString> promoted = before - pending;
      for (const CosIndex& entry : *list_)
        if (promoted.contains(entry.stringUuidKey) && needsRefresh(entry)) candidates.push_back(entry);
      reason = QStringLiteral("pending-promoted");
    }
    if (!candidates.empty()) schedule(std::move(candidates), reason, view.nodeId);
  }
}

void BodyMediaRefresh::schedule(std::vector<CosIndex> entries, const QString& reason, const Uuid& nodeId) {
  QPointer<BodyMediaRefresh> self(this);
  frame::scheduleMicrotask([self, entries = std::move(entries), reason, nodeId] {
    if (!self) return;
    shell::startGuarded(
        QStringLiteral("BodyMediaRefresh.refreshSignedUrls"), nullptr,
        [self, entries, reason, nodeId] { return refresh(self, entries, reason, nodeId); },
        errors::ErrorDisplayMode::silent);
  });
}

QCoro::Task<void> BodyMediaRefresh::refresh(QPointer<BodyMediaRefresh> self, std::vector<CosIndex> entries,
                                            QString reason, Uuid nodeId) {
  if (!self || entries.empty()) co_return;
  if (self->inFlight_) {
    self->queued_ = true;
    co_return;
  }
  self->inFlight_ = true;
  QStringList keys;
  for (const CosIndex& entry : entries) keys << entry.stringUuidKey;
  emit self->refreshStarted(reason, keys);
  try {
    const std::optional<qint64> spectrumId = self->view_ ? self->view_->spectrumId : std::nullopt;
    if (spectrumId) {
      auto fetching = self->fetch_(entries, nodeId, *spectrumId);
      const std::vector<CosIndex> answered = co_await std::move(fetching);
      if (self && self->view_ && self->view_->nodeId == nodeId) {
        QHash<QString, QString> addresses;
        for (const CosIndex& entry : answered)
          if (hasAddress(entry)) addresses.insert(entry.stringUuidKey, *entry.stringUrl);
        if (!addresses.isEmpty()) {
          std::vector<CosIndex> next = *self->list_;
          for (CosIndex& entry : next)
            if (const auto found = addresses.constFind(entry.stringUuidKey); found != addresses.constEnd())
              entry.stringUrl = *found;
          if (next != *self->list_) self->replaceList(std::move(next));
        }
      }
    }
  } catch (...) {
    appLog(QStringLiteral("[section-media] refreshSignedUrls(") + reason + QStringLiteral(") failed: ") +
           scrubbedErrorText(errorText(std::current_exception())));
  }
  if (!self) co_return;
  self->inFlight_ = false;
  if (self->queued_) {
    self->queued_ = false;
    if (std::vector<CosIndex> stale = self->staleEntries(); !stale.empty() && self->view_)
      self->schedule(std::move(stale), QStringLiteral("queued-retry"), self->view_->nodeId);
  }
  emit self->refreshEnded();
}

void BodyMediaRefresh::replaceList(std::vector<CosIndex> next) {
  *list_ = std::move(next);
  if (onListReplaced_) onListReplaced_();
}

}  // namespace vorlen::node_fields
