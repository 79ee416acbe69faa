#pragma once
// Version texts compared by semantic-version precedence. A text that does not parse never compares
// lower, so a misconfigured policy can never lock users out.
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace vorlen::version_gate {

struct VersionValue {
  qint64 major = 0;
  qint64 minor = 0;
  qint64 patch = 0;
  // Each identifier is a number or a text.
  std::vector<std::variant<qint64, QString>> preRelease;
};

// Trimmed, build metadata after "+" dropped; "MAJOR.MINOR.PATCH[-pre.release]" or none.
std::optional<VersionValue> parseVersionOrNull(const QString& text);

// True only when both texts parse and a has lower precedence than b.
bool isVersionLower(const QString& a, const QString& b);

}  // namespace vorlen::version_gate
