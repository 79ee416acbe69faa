#pragma once
// The version policy block of the configuration; the version gate gives it meaning.
#include <QString>
#include <optional>

#include "runtime/json.h"
#include "runtime/ordered_map.h"

namespace vorlen {

struct PlatformVersionPolicy {
  std::optional<QString> minSupportedVersion;
  std::optional<QString> recommendedVersion;
  std::optional<QString> storeUrl;
  std::optional<QString> downloadUrl;
  std::optional<QString> sha256;
  std::optional<QString> sparkleFeedUrl;
  std::optional<QString> downloadPageUrl;
  std::optional<QString> directDownloadUrl;
  // Taken only from a JSON boolean.
  std::optional<bool> reloadRequired;

  static PlatformVersionPolicy fromJson(const Json& object);
  bool operator==(const PlatformVersionPolicy&) const = default;
};

struct VersionPolicy {
  std::optional<QString> message;
  std::optional<QString> minSupportedVersion;
  std::optional<QString> recommendedVersion;
  // By trimmed platform key, in the order of the file.
  OrderedMap<PlatformVersionPolicy> platforms;

  // Lenient: members of unexpected types are skipped, never an error.
  static VersionPolicy fromJson(const Json& object);
  bool isEmpty() const;
  bool operator==(const VersionPolicy&) const = default;
};

// A member's text form (a text as it is, any other value printed), trimmed; none when missing, null or
// empty.
std::optional<QString> trimmedTextMember(const Json& object, const char* key);

}  // namespace vorlen
