#pragma once
// The media record of a rich-text field as this library reads it: the fields it needs of the wire's
// CosIndex record, so callers convert at their edge.
#include <QString>
#include <optional>

namespace vorlen::richtext {

struct MediaRecord {
  QString stringUuidKey;             // the object key, also the key of its cos:// source
  std::optional<QString> stringUrl;  // a signed read address
  QString contentType;               // "image" or "video" for the records the passes use
  bool operator==(const MediaRecord&) const = default;
};

}  // namespace vorlen::richtext
