#pragma once
// The plain error view of a failed build: it logs "error:" with the error's text and the stack trace
// and shows the error's text. It does not report the error and shows no user text.
#include <QWidget>
#include <exception>
#include <optional>

namespace vorlen::views {

class ErrorMessageView : public QWidget {
  Q_OBJECT
 public:
  ErrorMessageView(std::exception_ptr error, std::optional<QString> stackTrace = std::nullopt,
                   QWidget* parent = nullptr);
  ErrorMessageView(const QString& errorText, std::optional<QString> stackTrace = std::nullopt,
                   QWidget* parent = nullptr);

  const QString& message() const { return message_; }
  // The text form of anything thrown; a failure the server described with its exception record reads as
  // that record's message.
  static QString textOf(std::exception_ptr error);

 private:
  ErrorMessageView(const QString& errorText, const QString& logged, std::optional<QString> stackTrace,
                   QWidget* parent);

  QString message_;
};

// The current call stack, one frame a line.
QString currentStackTrace();

}  // namespace vorlen::views
