#pragma once
// Signed media addresses of a question while it stays open: which ones are about to expire, and which
// owner each cos:// medium of a document is stored under.
#include <QHash>
#include <QString>
#include <optional>

#include "delta.h"
#include "runtime/uuid.h"

namespace vorlen::node_sessions {

// Addresses are renewed this long before their signature window ends.
inline constexpr qint64 kSignedAddressRenewalSeconds = 600;

// True unless the address carries a "q-sign-time" (else "q-key-time") window "start;end" whose end lies
// more than ten minutes after `nowSeconds`.
bool signedMediaUrlNeedsRefresh(const QString& address, qint64 nowSeconds);

// Media key → owner of every image and video insert of the form cos://owner/key; others are skipped.
QHash<QString, Uuid> collectMediaOwnersByKey(const richtext::Delta& document);

}  // namespace vorlen::node_sessions
