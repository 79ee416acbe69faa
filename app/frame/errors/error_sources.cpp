/*
 * Builds two exception types whose what() text is converted to UTF-8 once, in the constructor,
 * because what() returns a raw pointer into bytes the object must own.
 */
#include "frame/errors/error_sources.h"

namespace vorlen::errors {

HttpClientException::HttpClientException(HttpFailureKind kind, std::optional<QString> message)
    : kind_(kind),
      message_(std::move(message)),
      utf8_(message_.value_or(QStringLiteral("HTTP failure")).toUtf8()) {}

// toString() may run in this initialiser list only because utf8_ is declared last: the four texts
// it reads are already set. Moving utf8_ up in the class would break that.
PlatformChannelException::PlatformChannelException(QString code, std::optional<QString> message,
                                                   std::optional<QString> details,
                                                   std::optional<QString> nativeStack)
    : code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)),
      nativeStack_(std::move(nativeStack)),
      utf8_(toString().toUtf8()) {}

QString PlatformChannelException::toString() const {
  const auto orNull = [](const std::optional<QString>& text) {
    return text.value_or(QStringLiteral("null"));
  };
  return QStringLiteral("PlatformChannelException(") + code_ + QStringLiteral(", ") + orNull(message_) +
         QStringLiteral(", ") + orNull(details_) + QStringLiteral(", ") + orNull(nativeStack_) +
         QLatin1Char(')');
}

}  // namespace vorlen::errors
