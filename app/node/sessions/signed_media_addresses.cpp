#include "node/sessions/signed_media_addresses.h"

#include <QUrl>
#include <QUrlQuery>

namespace vorlen::node_sessions {

std::optional<qint64> signedUrlExpiry(const QString& address) {
  const QUrl url(address.trimmed());
  if (address.trimmed().isEmpty() || !url.isValid()) return std::nullopt;
  const QUrlQuery query(url.query());
  // Fully decoded, because the separator may arrive as %3B and the split below looks for a real
  // ";". The value "1000;4600" gives 4600.
  QString window = query.queryItemValue(QStringLiteral("q-sign-time"), QUrl::FullyDecoded);
  if (window.isEmpty()) window = query.queryItemValue(QStringLiteral("q-key-time"), QUrl::FullyDecoded);
  if (window.isEmpty()) return std::nullopt;
  const QStringList parts = window.split(QLatin1Char(';'));
  if (parts.size() < 2) return std::nullopt;
  bool ok = false;
  const qint64 end = parts[1].trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return end;
}

bool signedMediaUrlNeedsRefresh(const QString& address, qint64 nowSeconds) {
  const std::optional<qint64> end = signedUrlExpiry(address);
  // An unknown end counts as due. With an end of 4600, an address is due at 4000, when exactly 600
  // seconds are left, but not at 3999.
  return !end || nowSeconds >= *end || *end - nowSeconds <= kSignedAddressRenewalSeconds;
}

QHash<QString, Uuid> collectMediaOwnersByKey(const richtext::Delta& document) {
  QHash<QString, Uuid> owners;
  static const QLatin1String scheme("cos://");
  for (const richtext::DeltaOp& op : document.ops()) {
    if (!op.isEmbedInsert()) continue;
    for (const char* type : {"image", "video"}) {
      const auto it = op.embed().find(type);
      if (it == op.embed().end() || !it->is_string()) continue;
      const QString source = toQString(it->get<std::string>());
      if (!source.startsWith(scheme)) continue;
      const QString rest = source.mid(scheme.size());
      const qsizetype slash = rest.indexOf(QLatin1Char('/'));
      if (slash < 1 || slash == rest.size() - 1) continue;
      if (const auto owner = Uuid::parse(rest.left(slash).toLower()))
        owners.insert(rest.mid(slash + 1), *owner);
    }
  }
  return owners;
}

QString contentPendingSignature(const OrderedMap<media::PendingMediaUpload>& pending,
                                const std::optional<Uuid>& contentId, const std::optional<QString>& tempId) {
  QStringList parts;
  for (const auto& [key, upload] : pending) {
    // Two empty optionals compare equal, so without the contentId test a question without an id
    // would claim uploads that have none either.
    const bool byId = contentId && upload.problemContentId == contentId;
    const bool byTemp = tempId && !tempId->isEmpty() && upload.problemContentTempId == tempId;
    if (!byId && !byTemp) continue;
    parts << upload.embedUuid + QLatin1Char(':') + media::memberName(upload.status) + QLatin1Char(':') +
                 (upload.problemContentId ? upload.problemContentId->text() : QStringLiteral("null"));
  }
  // Sorting makes the text independent of the order in which the uploads were added, so a mere
  // reordering does not look like a change.
  parts.sort();
  return parts.join(QLatin1Char('|'));
}

}  // namespace vorlen::node_sessions
