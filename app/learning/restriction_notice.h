#pragma once
// The texts of every learning restriction notice: the degrade banner and the refusals of a drill-down
// or an answer reveal, chosen by the degrade level, the server's error type and the mode.
#include <QString>
#include <optional>

#include "records.h"

namespace vorlen::learning {

enum class RestrictionScene { banner, blockedDrillDown, blockedShowAnswer };

struct RestrictionNotice {
  QString title;
  QString message;
  QString buttonLabel;
  bool operator==(const RestrictionNotice&) const = default;
};

RestrictionNotice showLearningRestrictionNotice(DegradeLevel degradeLevel, std::optional<ErrorType> errorType,
                                                LearningMode mode, RestrictionScene scene);

}  // namespace vorlen::learning
