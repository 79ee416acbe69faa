#pragma once
// The pieces of the editor's small dialogs: a notice with one button, and a text field.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace vorlen::spectrum {

// Completes when the dialog closes (also when it is dismissed); at once without a context.
QCoro::Task<void> showNoticeDialog(QPointer<QWidget> context, QString title, QString text, QString button,
                                   QString objectName = {});

// A one-line field of a dialog, tall enough for touch and mouse alike.
QLineEdit* dialogTextField(const QString& placeholder, const QString& objectName, QWidget* parent = nullptr);

}  // namespace vorlen::spectrum
