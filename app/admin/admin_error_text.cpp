/*
 * Rethrows a stored exception so that the matching catch clause decides its wording.
 * adminErrorText tries a state error's own message first, passes the rest through failureText, and
 * gives the caller's fallback when no text is left.
 */
#include "admin/admin_error_text.h"

#include "client/client_errors.h"
#include "frame/helpers/app_log.h"
#include "records.h"

namespace vorlen::admin {

QString failureText(const std::exception_ptr& failure) {
  if (!failure) return {};
  try {
    std::rethrow_exception(failure);
  } catch (const AdminStateError& e) {
    return e.message();
  } catch (const WireException& e) {
    if (const ServerException* record = e.as<ServerException>()) return record->message;
    return e.toString();
  } catch (const ClientError& e) {
    return e.toString();
  } catch (...) {
    return errorText(std::current_exception());
  }
}

QString adminErrorText(const std::exception_ptr& failure, const QString& fallback) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const AdminStateError& e) {
    // A blank message leaves this block and ends in the fallback below.
    if (const QString message = e.message().trimmed(); !message.isEmpty()) return message;
  } catch (...) {
  }
  // A bare "Exception: " is all prefix; trimming it first must not hide that.
  static const QString kPrefix = QStringLiteral("Exception:");
  QString text = failureText(failure).trimmed();
  // "Exception: disk full" becomes "disk full", while "Exception:disk" keeps its prefix, as no
  // blank follows the colon.
  if (text == kPrefix || text.startsWith(kPrefix + u' ')) text = text.mid(kPrefix.size()).trimmed();
  return text.isEmpty() ? fallback : text;
}

}  // namespace vorlen::admin
