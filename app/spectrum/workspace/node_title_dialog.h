#pragma once
// The title-only node editor: a dialog with the node's title as plain text.
#include <qcoro/qcorotask.h>
#include <QString>
#include <QWidget>
#include <optional>

namespace vorlen::workspace {

// The new title, or none when cancelled or dismissed.
QCoro::Task<std::optional<QString>> editNodeTitle(QWidget* context, QString currentTitle);

// The stored title of a plain text: a one-line Delta document.
QString titleDeltaOf(const QString& plainTitle);

}  // namespace vorlen::workspace
