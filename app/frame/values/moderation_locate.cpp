#include "frame/values/moderation_locate.h"

#include "frame/values/hash_values.h"
#include "frame/values/list_equality.h"

namespace vorlen::values {

bool ModerationHitLocator::operator==(const ModerationHitLocator& other) const {
  return listElementsEqual(keywords, other.keywords);
}

size_t qHash(const ModerationHitLocator& locator, size_t seed) {
  return hashValues(seed, locator.keywords);
}

size_t qHash(const ModerationIssueLocateTarget& target, size_t seed) {
  return hashValues(seed, target.problemIndex, target.nodeId, target.problemContentId, target.fieldPath,
                    target.field, target.label, target.flowRef, target.extra, target.locator);
}

}  // namespace vorlen::values
