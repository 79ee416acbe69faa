#pragma once
// What went wrong (for callers that branch on it) and how a report is shown.
#include <QString>

namespace vorlen::errors {

enum class AppErrorCode {
  api,
  badRequest,
  forbidden,
  insufficientBalance,
  invalidCredentials,
  invalidVerificationCode,
  media,
  network,
  notFound,
  passwordRequired,
  phoneAlreadyBound,
  tooManyAttempts,
  unauthorized,
  unknown,
  validation,
};

// The member's name ("network"); textForm gives "AppErrorCode.network".
QString codeName(AppErrorCode code);
QString textForm(AppErrorCode code);

// In this order: presentation treats the first as toast, the second as dialog, any later as silent.
enum class ErrorDisplayMode { toast, dialog, silent };

QString textForm(ErrorDisplayMode mode);

}  // namespace vorlen::errors
