#pragma once
// The one failure of filling questions with their contents: a content missing where it must be present,
// raised by the staging library's copies and by the rollback compare's layers alike.
#include <QString>
#include <stdexcept>

namespace vorlen::spectrum {

enum class ProblemContentHydrationKind {
  contentMissingInClone,
  contentNotReadyAfterHydrate,
  prefetchedMapMissing,
  remoteContentMissing,
};

// "ProblemContentHydrationKind.<member>".
QString problemContentHydrationKindText(ProblemContentHydrationKind kind);

class ProblemContentHydrationException : public std::runtime_error {
 public:
  ProblemContentHydrationException(ProblemContentHydrationKind kind, QString message);
  ProblemContentHydrationKind kind() const { return kind_; }
  const QString& message() const { return message_; }
  // "ProblemContentHydrationException(<kind text>): <message>", also what what() says.
  QString text() const;

 private:
  ProblemContentHydrationKind kind_;
  QString message_;
};

}  // namespace vorlen::spectrum
