#include "node/fields/body_media_index.h"

#include <algorithm>

namespace vorlen::node_fields {

std::optional<QString> storedObjectKey(const QString& address) {
  static const QLatin1String kScheme("cos://");
  if (!address.startsWith(kScheme)) return std::nullopt;
  const qsizetype slash = address.indexOf(QLatin1Char('/'), kScheme.size());
  // No scope before the key, or nothing after it.
  if (slash <= kScheme.size() || slash + 1 >= address.size()) return std::nullopt;
  return address.mid(slash + 1);
}

bool removeIndexEntriesWithKey(std::vector<CosIndex>& indexes, const QString& key) {
  const auto before = indexes.size();
  std::erase_if(indexes, [&](const CosIndex& entry) { return entry.stringUuidKey == key; });
  return indexes.size() != before;
}

bool removeIndexEntriesOfAddress(std::vector<CosIndex>& indexes, const QString& address) {
  const auto key = storedObjectKey(address);
  return key && removeIndexEntriesWithKey(indexes, *key);
}

}  // namespace vorlen::node_fields
