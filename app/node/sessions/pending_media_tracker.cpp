#include "node/sessions/pending_media_tracker.h"

#include "runtime/json.h"
#include "spectrum/document/flow_scopes.h"

namespace vorlen::node_sessions {

namespace {
void addMapKeys(const Json& map, QSet<QString>& keys) {
  for (auto it = map.begin(); it != map.end(); ++it) {
    const QString key = QString::fromStdString(it.key()).trimmed();
    if (!key.isEmpty()) keys.insert(key);
  }
}
}  // namespace

void collectCustomEmbedKeys(const QString& deltaJson, QSet<QString>& keys) {
  if (deltaJson.isEmpty()) return;
  Json ops;
  try {
    ops = parseJson(deltaJson.toUtf8());
  } catch (...) {
    return;
  }
  if (!ops.is_array()) return;
  for (const Json& op : ops) {
    if (!op.is_object()) continue;
    const auto insert = op.find("insert");
    if (insert == op.end() || !insert->is_object()) continue;
    const auto custom = insert->find("custom");
    if (custom == insert->end()) continue;
    if (custom->is_string()) {
      const QString text = QString::fromStdString(custom->get<std::string>());
      if (!text.trimmed().isEmpty()) keys.insert(text.trimmed());
      try {
        const Json inner = parseJson(text.toUtf8());
        if (inner.is_object()) addMapKeys(inner, keys);
      } catch (...) {
      }
    } else if (custom->is_object()) {
      addMapKeys(*custom, keys);
    }
  }
}

void PendingMediaTracker::track(media::PendingMediaUpload upload, CosIndex record) {
  uploads_.push_back(std::move(upload));
  records_.push_back(std::move(record));
}

void PendingMediaTracker::forget(const QString& embedUuid) {
  std::erase_if(uploads_, [&](const media::PendingMediaUpload& u) { return u.embedUuid == embedUuid; });
  std::erase_if(records_, [&](const CosIndex& r) { return r.stringUuidKey == embedUuid; });
}

namespace {
QSet<QString> referencedEmbedKeys(const SolutionFlow& flow) {
  QSet<QString> referenced;
  spectrum::forEachFlowRichText(flow,
                                [&](const QString& field) { collectCustomEmbedKeys(field, referenced); });
  return referenced;
}
}  // namespace

media::PendingMediaCommit PendingMediaTracker::collectReferenced(const SolutionFlow& flow) const {
  const QSet<QString> referenced = referencedEmbedKeys(flow);
  media::PendingMediaCommit commit;
  QSet<QString> taken;
  for (const media::PendingMediaUpload& upload : uploads_) {
    if (referenced.contains(upload.embedUuid) && !handedOver_.contains(upload.embedUuid)) {
      commit.uploads.push_back(upload);
      taken.insert(upload.embedUuid);
    }
  }
  for (const CosIndex& record : records_) {
    if (taken.contains(record.stringUuidKey)) commit.records.push_back(record);
  }
  return commit;
}

void PendingMediaTracker::markHandedOver(const std::vector<QString>& embedUuids) {
  for (const QString& id : embedUuids) {
    if (!id.trimmed().isEmpty()) handedOver_.insert(id.trimmed());
  }
}

void PendingMediaTracker::markDropped(const QString& embedUuid) {
  if (handedOver_.contains(embedUuid)) dropped_.insert(embedUuid);
}

QSet<QString> PendingMediaTracker::takeReleasable(const SolutionFlow& written) {
  if (dropped_.isEmpty()) return {};
  const QSet<QString> referenced = referencedEmbedKeys(written);
  QSet<QString> released;
  for (const QString& uuid : std::as_const(dropped_))
    if (!referenced.contains(uuid)) released.insert(uuid);
  dropped_.clear();
  handedOver_.subtract(released);
  return released;
}

void PendingMediaTracker::clearTracked() {
  uploads_.clear();
  records_.clear();
}

void PendingMediaTracker::reset() {
  clearTracked();
  handedOver_.clear();
  dropped_.clear();
}

}  // namespace vorlen::node_sessions
