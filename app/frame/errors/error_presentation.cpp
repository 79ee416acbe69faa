/*
 * Logs the error first, whatever the display mode, then passes its user text to a toast or a
 * dialog if the context widget still exists.
 */
#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"

namespace vorlen::errors {

void AppError::present(const QString& label, ErrorDisplayMode mode, const QPointer<QWidget>& context) const {
  log(label);
  if (!context) return;
  switch (mode) {
    case ErrorDisplayMode::toast:
      ErrorToast::show(context, userMessage_);
      return;
    case ErrorDisplayMode::dialog:
      ErrorDialog::open(context, userMessage_);
      return;
    case ErrorDisplayMode::silent:
      return;
  }
}

}  // namespace vorlen::errors
