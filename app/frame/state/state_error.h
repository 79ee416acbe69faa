#pragma once
// Failures of the state container itself, apart from the failures of the holders' own computations.
#include <QByteArray>
#include <QString>
#include <exception>

namespace vorlen::state {

class StateError : public std::exception {
 public:
  explicit StateError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// A holder that has no value of its own and must be overridden (for example the server client).
class UnimplementedError : public StateError {
 public:
  using StateError::StateError;
};

}  // namespace vorlen::state
