#pragma once
// A themed dialog with a title, a text and one button that closes it.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vorlen::spectrum {

// Completes when the dialog closes (also when it is dismissed); at once without a context.
QCoro::Task<void> showNoticeDialog(QPointer<QWidget> context, QString title, QString text, QString button,
                                   QString objectName = {});

}  // namespace vorlen::spectrum
