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

// The container was disposed: nothing can be read, watched or changed through it any more.
class ContainerDisposedError : public StateError {
 public:
  using StateError::StateError;
};

// A computation's handle was used after its holder was rebuilt or disposed.
class UnmountedRefError : public StateError {
 public:
  using StateError::StateError;
};

// A holder that has no value of its own and must be overridden (for example the server client).
class UnimplementedError : public StateError {
 public:
  using StateError::StateError;
};

}  // namespace vorlen::state
