/*
 * Parses the version policy leniently: a member that is missing, null, blank or of an unusable
 * kind is left unset, and the rest is still read. The general policy holds one nested policy per
 * platform key, and both read their texts through trimmedTextMember.
 */
#include "version_policy.h"

namespace vorlen {

namespace {

QString textForm(const Json& value) {
  if (value.is_string()) return toQString(value.get<std::string>());
  return toQString(value.dump());
}

}  // namespace

std::optional<QString> trimmedTextMember(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  QString text = textForm(*it).trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

PlatformVersionPolicy PlatformVersionPolicy::fromJson(const Json& object) {
  PlatformVersionPolicy p;
  p.minSupportedVersion = trimmedTextMember(object, "minSupportedVersion");
  p.recommendedVersion = trimmedTextMember(object, "recommendedVersion");
  p.storeUrl = trimmedTextMember(object, "storeUrl");
  p.downloadUrl = trimmedTextMember(object, "downloadUrl");
  p.sha256 = trimmedTextMember(object, "sha256");
  p.sparkleFeedUrl = trimmedTextMember(object, "sparkleFeedUrl");
  p.downloadPageUrl = trimmedTextMember(object, "downloadPageUrl");
  p.directDownloadUrl = trimmedTextMember(object, "directDownloadUrl");
  if (object.is_object()) {
    const auto it = object.find("reloadRequired");
    // Only a JSON boolean counts; the string "true" leaves the member's default.
    if (it != object.end() && it->is_boolean()) p.reloadRequired = it->get<bool>();
  }
  return p;
}

VersionPolicy VersionPolicy::fromJson(const Json& object) {
  VersionPolicy v;
  v.message = trimmedTextMember(object, "message");
  v.minSupportedVersion = trimmedTextMember(object, "minSupportedVersion");
  v.recommendedVersion = trimmedTextMember(object, "recommendedVersion");
  if (object.is_object()) {
    const auto platforms = object.find("platforms");
    if (platforms != object.end() && platforms->is_object()) {
      for (const auto& [key, value] : platforms->items()) {
        const QString platformKey = toQString(key).trimmed();
        // Keys are trimmed before use, and an entry with a blank key or a value that is not an
        // object is skipped without affecting the others.
        if (platformKey.isEmpty() || !value.is_object()) continue;
        v.platforms.insert(platformKey, PlatformVersionPolicy::fromJson(value));
      }
    }
  }
  return v;
}

// An entry for a platform counts even when its object is empty, so a policy with only such an
// entry is not empty.
bool VersionPolicy::isEmpty() const {
  return !message && !minSupportedVersion && !recommendedVersion && platforms.empty();
}

}  // namespace vorlen
