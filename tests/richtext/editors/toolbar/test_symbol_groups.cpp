/*
 * Pins what symbolGroups() returns, group by group and in order, so that an added, dropped or
 * swapped symbol fails; it needs no application object.
 */
#include <QtTest>

#include "richtext/editors/toolbar/symbol_groups.h"

using namespace vorlen::toolbar;

class SymbolGroupsTest : public QObject {
  Q_OBJECT
 private slots:
  void theSeventySevenSymbolsInOrder() {
    const auto& groups = symbolGroups();
    QCOMPARE(groups.size(), size_t(3));
    QCOMPARE(groups[0].title, u"希腊字母（小写）"_qs);
    // Joining compares content and order in one go.
    QCOMPARE(groups[0].symbols.join(QString()), u"αβγδεζηθικλμνξοπρστυφχψω"_qs);
    QCOMPARE(groups[1].title, u"希腊字母（大写）"_qs);
    QCOMPARE(groups[1].symbols.join(QString()), u"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"_qs);
    QCOMPARE(groups[2].title, u"常用符号"_qs);
    QCOMPARE(groups[2].symbols.join(QString()), u"±×÷√∞≠≤≥≈∑∏∫∂∇∈∉∅∩∪⊂⊃⊆⊇→←↔⇒⇐⇔"_qs);
    int total = 0;
    for (const auto& group : groups) {
      // One UTF-16 unit per entry: the joined texts would not reveal an empty or a doubled entry,
      // and front() below relies on it.
      for (const QString& symbol : group.symbols) QCOMPARE(symbol.size(), 1);
      total += int(group.symbols.size());
    }
    // 24 small letters, 24 capitals and 29 signs.
    QCOMPARE(total, 77);
    // The operators, not the Greek capitals that look like them.
    QCOMPARE(groups[2].symbols[9].front().unicode(), char16_t(0x2211));
    QCOMPARE(groups[2].symbols[10].front().unicode(), char16_t(0x220F));
    QVERIFY(!groups[0].symbols.contains(u"ς"_qs));
  }
};

QTEST_APPLESS_MAIN(SymbolGroupsTest)
#include "test_symbol_groups.moc"
