#pragma once
// The lecture body's media references: removing entries by key and by a stored object's address
// ("cos://" scope "/" key).
#include <QString>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::node_fields {

// The key of a stored object's address; none for other texts and for an address without a key.
std::optional<QString> storedObjectKey(const QString& address);

// Drops the entries with this key; true when one went.
bool removeIndexEntriesWithKey(std::vector<CosIndex>& indexes, const QString& key);
// Drops the entries of the address's key; nothing for an address without one.
bool removeIndexEntriesOfAddress(std::vector<CosIndex>& indexes, const QString& address);

}  // namespace vorlen::node_fields
