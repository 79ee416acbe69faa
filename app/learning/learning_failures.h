#pragma once
// How the learning operations take a failure: logged silently under the operation's label, its reader
// text for the state, its technical text and the server's refusal record when it is one.
#include <QString>
#include <exception>
#include <optional>

#include "records.h"

namespace vorlen::learning {

struct LearningFailure {
  QString readerText;
  QString technicalText;
  std::optional<ServerException> refusal;
};

LearningFailure logSilently(std::exception_ptr error, const QString& label);

}  // namespace vorlen::learning
