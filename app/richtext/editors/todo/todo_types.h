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

  // Trimmed texts, an empty one replaced by "自定义类型", "checklist" or "#4F46E5"; a record without id
  // gets 0.
  static TodoTypeView fromUserTodoType(const UserTodoType& record);
  bool operator==(const TodoTypeView&) const = default;
};

// 0, "默认", "checklist", "#4F46E5".
const TodoTypeView& defaultTodoType();
inline TodoTypeView todoTypeViewFrom(const UserTodoType& record) {
  return TodoTypeView::fromUserTodoType(record);
}
// The built-in type, then the author's types in the server's order, without those whose id is 0 or
// absent.
std::vector<TodoTypeView> todoTypeListFrom(const std::vector<UserTodoType>& records);

TodoTypeView findTodoTypeOrDefault(const std::vector<TodoTypeView>& types, qint64 typeId);

inline const QColor kDefaultTodoTypeColor = QColor::fromRgb(0x4F, 0x46, 0xE5);
// Hexadecimal digits after an optional "#": six are opaque red, green and blue, otherwise the number's
// low 32 bits are alpha, red, green and blue (so "#FFF" is transparent). The fallback when empty or not
// hexadecimal.
QColor parseTodoTypeColor(const QString& text, const QColor& fallback = kDefaultTodoTypeColor);

enum class TodoTypeIcon { checklist, bug, note, idea, warning, flag };
// The six keys in their order: the only ones a new type can choose.
const QStringList& todoTypeIconKeys();
// By the trimmed, lower-cased key; the checklist for unknown keys.
TodoTypeIcon todoTypeIcon(const QString& key);

struct TodoTypeColorOption {
  QString label;
  QString color;
};
// The twelve colours a new type can choose, in order.
const std::vector<TodoTypeColorOption>& todoTypeColorOptions();

}  // namespace vorlen::todo
