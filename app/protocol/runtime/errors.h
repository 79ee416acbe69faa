#pragma once
// Decoding failures, told apart by kind (never by text).
#include <QString>
#include <exception>

namespace vorlen {

class ProtocolError : public std::exception {
 public:
  explicit ProtocolError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }
  // The kind's name, for tools and logs.
  virtual const char* kind() const noexcept = 0;

 private:
  QString message_;
  QByteArray utf8_;
};

#define VORLEN_PROTOCOL_ERROR(Name)                              \
  class Name : public ProtocolError {                            \
   public:                                                       \
    using ProtocolError::ProtocolError;                          \
    const char* kind() const noexcept override { return #Name; } \
  };

// A text that does not parse, or a class name this client does not know.
VORLEN_PROTOCOL_ERROR(FormatError)
// A JSON value of the wrong kind, null for a required value, or a result of another type.
VORLEN_PROTOCOL_ERROR(TypeError)
// A text that names no member of an enumeration.
VORLEN_PROTOCOL_ERROR(ArgumentError)
// A number outside the range of its type.
VORLEN_PROTOCOL_ERROR(RangeError)
// No rule for the requested type, and the boolean rule's failures.
VORLEN_PROTOCOL_ERROR(UnknownTypeError)
// Input nested deeper than the readers accept.
VORLEN_PROTOCOL_ERROR(DepthLimitError)

#undef VORLEN_PROTOCOL_ERROR

}  // namespace vorlen
