#pragma once
// The icons of to-dos, from the icon fonts: one glyph per type icon key, and the two actions of the type
// dialogs.
#include <QColor>
#include <QPixmap>

#include "richtext/editors/todo/todo_types.h"

namespace vorlen::todo {

QPixmap todoTypeGlyph(TodoTypeIcon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);
// The glyph of an icon key (the checklist for unknown keys).
QPixmap todoTypeGlyph(const QString& iconKey, int size, const QColor& color, qreal devicePixelRatio = 1.0);

enum class TodoActionIcon { manageTypes, remove };
QPixmap todoActionIcon(TodoActionIcon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);

}  // namespace vorlen::todo
