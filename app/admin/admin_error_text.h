#pragma once
// How the admin consoles put a failure into words: its own text form after a console's prefix, and the
// operator's message of a console action (a state error's message, else the text form without a leading
// "Exception: ", else the action's fallback).
#include <QString>
#include <exception>
#include <stdexcept>

namespace vorlen::admin {

// A failure whose message is meant for the operator as it stands (a save dialog or file write failed).
class AdminStateError : public std::runtime_error {
 public:
  explicit AdminStateError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// The text form of anything thrown: a server exception record by its message, a client failure by its
// text form ("ServerCallException: …, statusCode = 500"), other exceptions by their own text.
QString failureText(const std::exception_ptr& failure);

QString adminErrorText(const std::exception_ptr& failure, const QString& fallback);

}  // namespace vorlen::admin
