#pragma once
// The identity of a question across saves: its server ids, else its temporary id.
#include <QString>
#include <optional>

#include "records.h"

namespace vorlen::node_sessions {

struct ProblemIdentity {
  // contentId, else the content's id, else the content's trimmed tempId when not empty.
  std::optional<QString> rawId;
  // contentId, else the content's id, else the trimmed tempId when it parses as a UUID.
  std::optional<Uuid> uuid;
  std::optional<QString> uuidString;
  // "id-" and the server id, else "temp-" and the trimmed tempId.
  std::optional<QString> key;

  static ProblemIdentity of(const Problem& problem);
  bool operator==(const ProblemIdentity&) const = default;
};

// The key an editor of the question is found by: contentId, else the content's id, else its tempId,
// else a hash of the whole question (so the same question always finds the same editor).
QString problemEditorIdentityKey(const Problem& problem);

}  // namespace vorlen::node_sessions
