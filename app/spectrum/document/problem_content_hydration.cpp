#include "spectrum/document/problem_content_hydration.h"

namespace vorlen::spectrum {

QString problemContentHydrationKindText(ProblemContentHydrationKind kind) {
  switch (kind) {
    case ProblemContentHydrationKind::contentMissingInClone:
      return QStringLiteral("ProblemContentHydrationKind.contentMissingInClone");
    case ProblemContentHydrationKind::contentNotReadyAfterHydrate:
      return QStringLiteral("ProblemContentHydrationKind.contentNotReadyAfterHydrate");
    case ProblemContentHydrationKind::prefetchedMapMissing:
      return QStringLiteral("ProblemContentHydrationKind.prefetchedMapMissing");
    case ProblemContentHydrationKind::remoteContentMissing:
      return QStringLiteral("ProblemContentHydrationKind.remoteContentMissing");
  }
  return {};
}

ProblemContentHydrationException::ProblemContentHydrationException(ProblemContentHydrationKind kind,
                                                                   QString message)
    : std::runtime_error(QStringLiteral("ProblemContentHydrationException(%1): %2")
                             .arg(problemContentHydrationKindText(kind), message)
                             .toStdString()),
      kind_(kind),
      message_(std::move(message)) {}

QString ProblemContentHydrationException::text() const {
  return QString::fromStdString(what());
}

}  // namespace vorlen::spectrum
