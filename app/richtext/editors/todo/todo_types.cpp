#include "todo_types.h"

namespace vorlen::todo {

namespace {

const QString kDefaultIcon = QStringLiteral("checklist");
const QString kDefaultColor = QStringLiteral("#4F46E5");

QString orDefault(const QString& text, const QString& fallback) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? fallback : trimmed;
}

bool isHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

}  // namespace

TodoTypeView TodoTypeView::fromUserTodoType(const UserTodoType& record) {
  return {record.id.value_or(0), orDefault(record.name, QStringLiteral("自定义类型")),
          orDefault(record.icon, kDefaultIcon), orDefault(record.color, kDefaultColor), false};
}

const TodoTypeView& defaultTodoType() {
  static const TodoTypeView type{0, QStringLiteral("默认"), kDefaultIcon, kDefaultColor, true};
  return type;
}

std::vector<TodoTypeView> todoTypeListFrom(const std::vector<UserTodoType>& records) {
  std::vector<TodoTypeView> types{defaultTodoType()};
  for (const auto& record : records) {
    if (record.id.value_or(0) != 0) types.push_back(TodoTypeView::fromUserTodoType(record));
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
  QString digits = text.trimmed();
  if (digits.startsWith(u'#')) digits.remove(0, 1);
  if (digits.isEmpty() || digits.size() > 16) return fallback;
  for (const QChar c : digits) {
    if (!isHexDigit(c)) return fallback;
  }
  if (digits.size() == 6) digits.prepend(QStringLiteral("FF"));
  bool ok = false;
  const quint64 value = digits.toULongLong(&ok, 16);
  if (!ok) return fallback;
  return QColor::fromRgba(QRgb(value & 0xFFFFFFFFu));
}

const QStringList& todoTypeIconKeys() {
  static const QStringList keys{QStringLiteral("checklist"), QStringLiteral("bug"),
                                QStringLiteral("note"),      QStringLiteral("idea"),
                                QStringLiteral("warning"),   QStringLiteral("flag")};
  return keys;
}

TodoTypeIcon todoTypeIcon(const QString& key) {
  const qsizetype index = todoTypeIconKeys().indexOf(key.trimmed().toLower());
  return index < 0 ? TodoTypeIcon::checklist : static_cast<TodoTypeIcon>(index);
}

const std::vector<TodoTypeColorOption>& todoTypeColorOptions() {
  static const std::vector<TodoTypeColorOption> options{
      {QStringLiteral("靛蓝"), QStringLiteral("#4F46E5")},
      {QStringLiteral("蓝色"), QStringLiteral("#2563EB")},
      {QStringLiteral("天蓝"), QStringLiteral("#0EA5E9")},
      {QStringLiteral("青色"), QStringLiteral("#14B8A6")},
      {QStringLiteral("翡翠"), QStringLiteral("#10B981")},
      {QStringLiteral("琥珀"), QStringLiteral("#F59E0B")},
      {QStringLiteral("橙色"), QStringLiteral("#F97316")},
      {QStringLiteral("玫瑰"), QStringLiteral("#F43F5E")},
      {QStringLiteral("粉色"), QStringLiteral("#EC4899")},
      {QStringLiteral("紫罗兰"), QStringLiteral("#8B5CF6")},
      {QStringLiteral("石板灰"), QStringLiteral("#64748B")},
      {QStringLiteral("锌灰"), QStringLiteral("#71717A")},
  };
  return options;
}

}  // namespace vorlen::todo
