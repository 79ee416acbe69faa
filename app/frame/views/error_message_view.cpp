#include "frame/views/error_message_view.h"

#include <execinfo.h>

#include <QDebug>
#include <QVBoxLayout>
#include <cstdlib>

#include "frame/views/themed_label.h"

namespace vorlen::views {

QString currentStackTrace() {
  void* frames[64];
  const int count = backtrace(frames, 64);
  char** symbols = backtrace_symbols(frames, count);
  QStringList lines;
  for (int i = 1; symbols && i < count; ++i) lines.append(QString::fromLocal8Bit(symbols[i]));
  std::free(symbols);
  return lines.join(QLatin1Char('\n'));
}

QString ErrorMessageView::textOf(std::exception_ptr error) {
  if (!error) return QStringLiteral("null");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

ErrorMessageView::ErrorMessageView(std::exception_ptr error, std::optional<QString> stackTrace,
                                   QWidget* parent)
    : ErrorMessageView(textOf(error), std::move(stackTrace), parent) {}

ErrorMessageView::ErrorMessageView(const QString& errorText, std::optional<QString> stackTrace,
                                   QWidget* parent)
    : QWidget(parent), message_(errorText) {
  setObjectName(QStringLiteral("ErrorMessageView"));
  qDebug().noquote() << QStringLiteral("error:") + errorText;
  qDebug().noquote() << stackTrace.value_or(currentStackTrace());
  auto* layout = new QVBoxLayout(this);
  auto* label = new ThemedLabel(errorText, TextRole::destructive, TextSize::body14, this);
  label->setObjectName(QStringLiteral("message"));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(label, 0, Qt::AlignCenter);
}

}  // namespace vorlen::views
