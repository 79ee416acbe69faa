/*
 * Formats a caught exception into two separate app log calls, message first.
 */
#include "social/social_log.h"

#include "frame/helpers/app_log.h"

namespace vorlen::social {

void logFailure(const QString& prefix, const std::exception_ptr& error) {
  appLog(prefix + errorText(error));
  appLog(stackTraceOf(error));
}

}  // namespace vorlen::social
