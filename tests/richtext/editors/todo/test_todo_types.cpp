#include <QtTest>

#include "richtext/editors/todo/todo_types.h"

using namespace vorlen;
using namespace vorlen::todo;

class TodoTypesTest : public QObject {
  Q_OBJECT
 private slots:
  void theListStartsWithTheBuiltInType() {
    UserTodoType bug{.id = 7,
                     .authorId = Uuid::generate(),
                     .name = u"  bug  "_qs,
                     .icon = u" bug"_qs,
                     .color = u"#EF4444"_qs};
    UserTodoType blank{
        .id = 8, .authorId = Uuid::generate(), .name = u" "_qs, .icon = QString(), .color = QString()};
    UserTodoType noId{.id = std::nullopt, .authorId = Uuid::generate(), .name = u"x"_qs};
    UserTodoType zero{.id = 0, .authorId = Uuid::generate(), .name = u"y"_qs};
    const auto types = todoTypeListFrom({bug, noId, blank, zero});
    QCOMPARE(types.size(), size_t(3));
    QCOMPARE(types[0], (TodoTypeView{0, u"默认"_qs, u"checklist"_qs, u"#4F46E5"_qs, true}));
    QCOMPARE(types[1], (TodoTypeView{7, u"bug"_qs, u"bug"_qs, u"#EF4444"_qs, false}));
    QCOMPARE(types[2], (TodoTypeView{8, u"自定义类型"_qs, u"checklist"_qs, u"#4F46E5"_qs, false}));
    QCOMPARE(findTodoTypeOrDefault(types, 8).id, 8);
    QCOMPARE(findTodoTypeOrDefault(types, 99), defaultTodoType());
  }

  void colours_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    const QColor fallback(Qt::red);
    QTest::newRow("rgb") << "#4F46E5" << QColor::fromRgb(0x4F, 0x46, 0xE5);
    QTest::newRow("alpha first") << "#804F46E5" << QColor::fromRgb(0x4F, 0x46, 0xE5, 0x80);
    QTest::newRow("trimmed") << " #000000 " << QColor(Qt::black);
    QTest::newRow("empty") << "" << fallback;
    QTest::newRow("no hash") << "4F46E5" << fallback;
    QTest::newRow("short") << "#FFF" << fallback;
    QTest::newRow("not hex") << "#4F46EG" << fallback;
    QTest::newRow("signed") << "#+4F46E" << fallback;
  }
  void colours() {
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QCOMPARE(parseTodoTypeColor(text, Qt::red), colour);
  }

  void icons() {
    QCOMPARE(todoTypeIconKeys(), (QStringList{"checklist", "bug", "note", "idea", "warning", "flag"}));
    QCOMPARE(todoTypeIcon(u"idea"_qs), TodoTypeIcon::idea);
    QCOMPARE(todoTypeIcon(u"rocket"_qs), TodoTypeIcon::checklist);
  }
};

QTEST_APPLESS_MAIN(TodoTypesTest)
#include "test_todo_types.moc"
