#pragma once
// Signed media addresses of a question while it stays open: which ones are about to expire, and which
// owner each cos:// medium of a document is stored under.
#include <QHash>
#include <QString>
#include <optional>

#include "delta.h"
#include "media/pending_media_upload.h"
#include "runtime/ordered_map.h"
#include "runtime/uuid.h"

namespace vorlen::node_sessions {

// Addresses are renewed this long before their signature window ends.
inline constexpr qint64 kSignedAddressRenewalSeconds = 600;

// The end of the address's signing window in seconds since the epoch: the second part of its
// "q-sign-time" (else "q-key-time") value "start;end"; none when it is missing or not an integer.
std::optional<qint64> signedUrlExpiry(const QString& address);

// True unless the address's window ends more than ten minutes after `nowSeconds`.
bool signedMediaUrlNeedsRefresh(const QString& address, qint64 nowSeconds);

// Media key → owner of every image and video insert of the form cos://owner/key; others are skipped.
QHash<QString, Uuid> collectMediaOwnersByKey(const richtext::Delta& document);

// "uuid:status:problemContentId" ("null" without one) of each upload of the question's content (by its id
// or its content's temp id), sorted, joined with "|".
QString contentPendingSignature(const OrderedMap<media::PendingMediaUpload>& pending,
                                const std::optional<Uuid>& contentId, const std::optional<QString>& tempId);

// What a question's address renewal follows: its content id, its content's temp id, the server id the
// mapping holds for that temp id, the signature of its pending uploads and whether its state is loaded.
struct ProblemMediaRefreshKey {
  std::optional<Uuid> contentId;
  std::optional<QString> tempId;
  std::optional<Uuid> mappedId;
  QString pendingSignature;
  bool loaded = false;
  bool operator==(const ProblemMediaRefreshKey&) const = default;
};

}  // namespace vorlen::node_sessions
