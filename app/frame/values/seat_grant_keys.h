#pragma once
// The family keys of the seat grant loads. Equal keys must reach one shared holder, so they compare by
// value; the viewer and product id lists compare in order (the same ids in another order are another
// request). The trailing serial only keeps otherwise equal requests apart.
#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <vector>

#include "runtime/uuid.h"

namespace vorlen::values {

// What the seat grant page was opened for: one product, one viewer, or both.
struct SeatGrantScope final {
  std::optional<qint64> spectrumProductId;
  std::optional<Uuid> viewerId;

  bool operator==(const SeatGrantScope&) const = default;
};

struct SeatGrantProductLoadKey final {
  SeatGrantScope scope;
  qint64 spectrumProductId = 0;
  std::vector<Uuid> viewerIds;
  qint64 requestSerial = 0;

  // The cheap fields first, the list last.
  bool operator==(const SeatGrantProductLoadKey& other) const {
    return scope == other.scope && spectrumProductId == other.spectrumProductId &&
           requestSerial == other.requestSerial && viewerIds == other.viewerIds;
  }
};

struct SeatGrantViewerLoadKey final {
  SeatGrantScope scope;
  Uuid viewerId;
  std::vector<qint64> spectrumProductIds;
  qint64 requestSerial = 0;

  bool operator==(const SeatGrantViewerLoadKey& other) const {
    return scope == other.scope && viewerId == other.viewerId && requestSerial == other.requestSerial &&
           spectrumProductIds == other.spectrumProductIds;
  }
};

size_t qHash(const SeatGrantScope& scope, size_t seed = 0);
size_t qHash(const SeatGrantProductLoadKey& key, size_t seed = 0);
size_t qHash(const SeatGrantViewerLoadKey& key, size_t seed = 0);

}  // namespace vorlen::values
