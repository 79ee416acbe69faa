#include "todo_types.h"

#include <cctype>

namespace vorlen::todo {

namespace {

const QString kDefaultIcon = QStringLiteral("checklist");
const QString kDefaultColor = QStringLiteral("#4F46E5");

QString orDefault(const QString& text, const QString& fallback) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? fallback : trimmed;
}

}  // namespace

const TodoTypeView& defaultTodoType() {
  static const TodoTypeView type{0, QStringLiteral("默认"), kDefaultIcon, kDefaultColor, true};
  return type;
}

TodoTypeView todoTypeViewFrom(const UserTodoType& record) {
  return {record.id.value_or(0), orDefault(record.name, QStringLiteral("自定义类型")),
          orDefault(record.icon, kDefaultIcon), orDefault(record.color, kDefaultColor), false};
}

std::vector<TodoTypeView> todoTypeListFrom(const std::vector<UserTodoType>& records) {
  std::vector<TodoTypeView> types{defaultTodoType()};
  for (const auto& record : records) {
    if (record.id.value_or(0) != 0) types.push_back(todoTypeViewFrom(record));
  }
  return types;
}

TodoTypeView findTodoTypeOrDefault(const std::vector<TodoTypeView>& types, qint64 typeId) {
  for (const auto& type : types) {
    if (type.id == typeId) return type;
  }
  return defaultTodoType();
}

QColor parseTodoTypeColor(const QString& text, const QColor& fallback) {
  const QString trimmed = text.trimmed();
  if (!trimmed.startsWith(u'#')) return fallback;
  const QString digits = trimmed.mid(1);
  if (digits.size() != 6 && digits.size() != 8) return fallback;
  for (const QChar c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F) return fallback;
  }
  bool ok = false;
  const quint32 value = digits.toUInt(&ok, 16);
  if (!ok) return fallback;
  return digits.size() == 6 ? QColor::fromRgb(0xFF000000u | value) : QColor::fromRgba(value);
}

const QStringList& todoTypeIconKeys() {
  static const QStringList keys{"checklist", "bug", "note", "idea", "warning", "flag"};
  return keys;
}

TodoTypeIcon todoTypeIcon(const QString& key) {
  const qsizetype index = todoTypeIconKeys().indexOf(key);
  return index < 0 ? TodoTypeIcon::checklist : static_cast<TodoTypeIcon>(index);
}

}  // namespace vorlen::todo
