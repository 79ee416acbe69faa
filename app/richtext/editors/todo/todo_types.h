#pragma once
// To-do types: the built-in one every author has and the author's own from the server, with the icon and
// colour lookups every view of a to-do uses.
#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

#include "records.h"

namespace vorlen::todo {

struct TodoTypeView {
  qint64 id = 0;  // 0 is the built-in type
  QString name;
  QString icon;   // an icon key
  QString color;  // "#RRGGBB" or "#AARRGGBB", parsed when drawn
  bool isDefault = false;
  bool operator==(const TodoTypeView&) const = default;
};

// 0, "默认", "checklist", "#4F46E5".
const TodoTypeView& defaultTodoType();

// Trimmed texts, an empty one replaced by "自定义类型", "checklist" or "#4F46E5"; a record without id
// gets 0.
TodoTypeView todoTypeViewFrom(const UserTodoType& record);
// The built-in type, then the author's types in the server's order, without those whose id is 0 or
// absent.
std::vector<TodoTypeView> todoTypeListFrom(const std::vector<UserTodoType>& records);

TodoTypeView findTodoTypeOrDefault(const std::vector<TodoTypeView>& types, qint64 typeId);

// "#" and six (red, green, blue) or eight (alpha first) hexadecimal digits; the fallback otherwise.
QColor parseTodoTypeColor(const QString& text, const QColor& fallback);

enum class TodoTypeIcon { checklist, bug, note, idea, warning, flag };
// The six keys in their order.
const QStringList& todoTypeIconKeys();
// The checklist for unknown keys.
TodoTypeIcon todoTypeIcon(const QString& key);

}  // namespace vorlen::todo
