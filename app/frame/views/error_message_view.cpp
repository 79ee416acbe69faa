/*
 * Turns an exception into text, logs it with a stack trace and shows it in a selectable label. Two
 * texts are kept apart on the way: textOf prefers a server record's message for display, while
 * technicalTextOf gives the wording for the log. The public constructors prepare both and delegate
 * to the private one, which does the logging and builds the label.
 */
#include "frame/views/error_message_view.h"

#include <execinfo.h>

#include <QDebug>
#include <QVBoxLayout>
#include <cstdlib>

#include "frame/errors/error_sources.h"
#include "frame/views/themed_label.h"
#include "records.h"

namespace vorlen::views {

QString currentStackTrace() {
  void* frames[64];
  const int count = backtrace(frames, 64);
  char** symbols = backtrace_symbols(frames, count);
  QStringList lines;
  // Starts at 1 to leave out this function's own frame. If the symbols can't be allocated the
  // result is empty.
  for (int i = 1; symbols && i < count; ++i) lines.append(QString::fromLocal8Bit(symbols[i]));
  // backtrace_symbols returns one allocated block for all strings, so a single free releases them.
  std::free(symbols);
  return lines.join(QLatin1Char('\n'));
}

namespace {

QString technicalTextOf(const std::exception_ptr& error) {
  if (!error) return QStringLiteral("null");
  try {
    // Rethrowing is how the type behind an exception_ptr is found; what() is read as UTF-8.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// The message of a server exception record, thrown as it is or carried by the client's failure.
std::optional<QString> serverMessageOf(const std::exception_ptr& error) {
  const ServerException* record = nullptr;
  try {
    // The pointer must not be null here, as rethrowing null is undefined; textOf checks that
    // first.
    std::rethrow_exception(error);
  } catch (const ServerException& e) {
    return e.message;
  } catch (const errors::CarriedRecord& carrier) {
    record = carrier.carriedRecord().get<ServerException>();
    if (record) return record->message;
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace

QString ErrorMessageView::textOf(std::exception_ptr error) {
  if (!error) return QStringLiteral("null");
  // A debug dump of the record is no text for the author.
  if (const std::optional<QString> message = serverMessageOf(error); message && !message->trimmed().isEmpty())
    return *message;
  // Reached when there is no server message or it is only white space.
  return technicalTextOf(error);
}

ErrorMessageView::ErrorMessageView(std::exception_ptr error, std::optional<QString> stackTrace,
                                   QWidget* parent)
    : ErrorMessageView(textOf(error), technicalTextOf(error), std::move(stackTrace), parent) {}

// A plain text serves for both the label and the log.
ErrorMessageView::ErrorMessageView(const QString& errorText, std::optional<QString> stackTrace,
                                   QWidget* parent)
    : ErrorMessageView(errorText, errorText, std::move(stackTrace), parent) {}

ErrorMessageView::ErrorMessageView(const QString& errorText, const QString& logged,
                                   std::optional<QString> stackTrace, QWidget* parent)
    : QWidget(parent), message_(errorText) {
  setObjectName(QStringLiteral("ErrorMessageView"));
  qDebug().noquote() << QStringLiteral("error:") + logged;
  // A trace made here shows where the view was built, not where the error was thrown; callers that
  // have the original trace should pass it.
  qDebug().noquote() << stackTrace.value_or(currentStackTrace());
  auto* layout = new QVBoxLayout(this);
  auto* label = new ThemedLabel(errorText, TextRole::destructive, TextSize::body14, this);
  label->setObjectName(QStringLiteral("message"));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(label, 0, Qt::AlignCenter);
}

}  // namespace vorlen::views
