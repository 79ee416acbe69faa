/*
 * Hashes the three seat grant keys over exactly the members their == compares; a member that ==
 * ignored must stay out, or equal keys could miss their shared holder.
 */
#include "frame/values/seat_grant_keys.h"

#include "frame/values/hash_values.h"

namespace vorlen::values {

size_t qHash(const SeatGrantScope& scope, size_t seed) {
  return hashValues(seed, scope.spectrumProductId, scope.viewerId);
}

size_t qHash(const SeatGrantProductLoadKey& key, size_t seed) {
  return hashValues(seed, key.scope, key.spectrumProductId, key.viewerIds, key.requestSerial);
}

size_t qHash(const SeatGrantViewerLoadKey& key, size_t seed) {
  return hashValues(seed, key.scope, key.viewerId, key.spectrumProductIds, key.requestSerial);
}

}  // namespace vorlen::values
