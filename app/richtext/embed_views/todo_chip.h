#pragma once
// What the to-do view reads of an author to-do embed and whom it shows it to. A to-do is shown only to
// its author, and what is not shown is not copied either: the plain text of a hidden to-do is empty.
#include <QString>
#include <optional>

#include "runtime/json.h"

namespace vorlen::richtext {

struct TodoChipData {
  QString content;
  bool isResolved = false;
  qint64 typeId = 0;
  std::optional<qint64> authorKey;
  bool operator==(const TodoChipData&) const = default;
};

// The embed's data (a JSON text of an object, or the object); anything unreadable gives the defaults.
TodoChipData todoChipDataOf(const Json& data);

// Only for a signed-in user with an author id, and only the to-do's author when it names one.
bool isTodoVisibleTo(const TodoChipData& todo, const std::optional<QString>& signedInAuthorId);

// The content, "TODO" when it is empty.
QString todoChipText(const TodoChipData& todo);

// "[TODO: content]" for a to-do the user sees, the empty text for one hidden from them.
QString todoChipPlainText(const Json& data, const std::optional<QString>& signedInAuthorId);

}  // namespace vorlen::richtext
