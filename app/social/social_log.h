#pragma once
// The two log lines of a failure that the social features only record: the text naming the operation
// with the error, then its stack trace.
#include <QString>
#include <exception>

namespace vorlen::social {

void logFailure(const QString& prefix, const std::exception_ptr& error);

}  // namespace vorlen::social
