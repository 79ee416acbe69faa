// Every class of the class-name table decodes a minimal valid object (or an enumeration member) by
// its name and writes it back. The minimal objects come from the schema, beside the generated code.
#include <QtTest>
#include <set>

#include "class_fixtures.h"
#include "records.h"

using namespace vorlen;
using vorlen::test::tableEntries;

namespace {

const Json& fixtures() {
  return vorlen::test::classFixtures();
}

Json typed(const std::string& name, const Json& data) {
  Json t = Json::object();
  t["className"] = name;
  t["data"] = data;
  return t;
}

// Whether written holds everything of minimal: objects may carry more keys (defaults), the rest is equal.
bool holds(const Json& written, const Json& minimal) {
  if (!minimal.is_object()) return written == minimal;
  if (!written.is_object()) return false;
  for (auto it = minimal.begin(); it != minimal.end(); ++it) {
    const auto w = written.find(it.key());
    if (w == written.end() || !holds(*w, it.value())) return false;
  }
  return true;
}

}  // namespace

class ClassTableTest : public QObject {
  Q_OBJECT
 private slots:
  void tableMatchesSchema() {
    const auto entries = tableEntries();
    const Json& classes = fixtures()["classes"];
    const qint64 records = fixtures()["records"].get<qint64>();
    const qint64 enums = fixtures()["enums"].get<qint64>();
    qInfo("class-name table: %zu classes (%lld records, %lld enumerations declared)", entries.size(),
          static_cast<long long>(records), static_cast<long long>(enums));
    QCOMPARE(qint64(entries.size()), records + enums);

    std::set<std::string> names;
    qint64 enumEntries = 0;
    for (const ClassEntry* e : entries) {
      QVERIFY2(names.insert(e->name).second, e->name);
      QVERIFY2(classes.contains(e->name), e->name);
      QVERIFY2(findMainClass(e->name) == e, e->name);
      QCOMPARE(e->isEnum, classes[e->name].is_string());
      enumEntries += e->isEnum;
    }
    QCOMPARE(enumEntries, enums);
    QCOMPARE(qint64(classes.size()), qint64(names.size()));
  }

  void everyClassDecodesAndWritesBack_data() {
    QTest::addColumn<QByteArray>("name");
    for (const ClassEntry* e : tableEntries()) QTest::newRow(e->name) << QByteArray(e->name);
  }
  void everyClassDecodesAndWritesBack() {
    QFETCH(QByteArray, name);
    const std::string cn = name.toStdString();
    const Json& minimal = fixtures()["classes"][cn];

    const ProtocolValue value = Protocol::deserializeByClassName(typed(cn, minimal));
    QCOMPARE(value.className(), QString::fromLatin1(name));
    const Json written = value.toJson();

    if (minimal.is_string()) {
      QCOMPARE(written, minimal);
      return;
    }
    QVERIFY(written.is_object());
    QCOMPARE(written.begin().key(), std::string("__className__"));
    QCOMPARE(written["__className__"], Json(cn));
    // Everything the minimal form holds comes back unchanged; defaults may add keys.
    QVERIFY2(holds(written, minimal), dumpJson(written).constData());
    // What was written reads back to the same value.
    const ProtocolValue again = Protocol::deserializeByClassName(typed(cn, written));
    QCOMPARE(dumpJson(again.toJson()), dumpJson(written));
  }
};

QTEST_GUILESS_MAIN(ClassTableTest)
#include "test_class_table.moc"
