#include "insertion_range.h"

#include <algorithm>

namespace vorlen::richtext {

InsertionRange insertionRange(qint64 documentLength, qint64 base, qint64 extent) {
  const qint64 last = std::max<qint64>(documentLength - 1, 0);
  if (base < 0 || extent < 0) return {last, 0};
  const qint64 start = std::clamp<qint64>(std::min(base, extent), 0, last);
  return {start, std::clamp<qint64>(std::abs(extent - base), 0, last - start)};
}

}  // namespace vorlen::richtext
