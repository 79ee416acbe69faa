// Parsing JSON text into values, and maps with many keys.
#include <QtTest>

#include "protocol_test_support.h"
#include "records.h"

using namespace vorlen;
using vorlen::test::errorKind;

namespace {

// Every value and member of a, with its kind, in order (dump alone cannot tell 12 from 12u).
QString shape(const Json& v) {
  QString out = QString::number(int(v.type())) + u':';
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it)
      out += toQString(it.key()) + u'=' + shape(it.value()) + u',';
  } else if (v.is_array()) {
    for (const Json& e : v) out += shape(e) + u',';
  } else {
    out += toQString(v.dump());
  }
  return out;
}

// {"k0":0,"k1":1,...}, with the given text after the last member.
QByteArray manyKeys(int count, const QByteArray& tail = {}) {
  QByteArray text = "{";
  for (int i = 0; i < count; ++i)
    text += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
  return text + tail + "}";
}

}  // namespace

class JsonParseTest : public QObject {
  Q_OBJECT
 private slots:
  void valuesEqualTheLibraryParsersOwn_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("kinds of numbers") << QByteArray(R"([0,-0,12,-12,12.0,1e2,18446744073709551615,
      18446744073709551616,-9223372036854775809,5e-324,1E-400])");
    QTest::newRow("repeated key") << QByteArray(R"({"a":1,"b":2,"a":{"c":3}})");
    QTest::newRow("repeated key holding a container") << QByteArray(R"({"a":[1,2],"a":[3]})");
    QTest::newRow("repeated key in a large object") << manyKeys(40, R"(,"k7":"again","k39":null)");
    QTest::newRow("nested large objects") << "[" + manyKeys(30) + "," + manyKeys(20, ",\"k3\":true") + "]";
    QTest::newRow("escapes") << QByteArray("[\"\\u00e9\\ud83d\\ude00\\n\\\"\\\\\\/\",\"\\u0000\"]");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf{\"a\":1}");
    QTest::newRow("scalar") << QByteArray("  \"x\"  ");
  }
  void valuesEqualTheLibraryParsersOwn() {
    QFETCH(QByteArray, text);
    const Json ours = parseJson(text);
    const Json theirs = Json::parse(text.begin(), text.end());
    QCOMPARE(shape(ours), shape(theirs));
  }

  void malformedTextFailsWithTheLibraryParsersMessage_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("truncated") << QByteArray(R"({"a":[1,2)");
    QTest::newRow("trailing comma") << QByteArray("[1,]");
    QTest::newRow("after the value") << QByteArray("{} x");
    QTest::newRow("invalid UTF-8") << QByteArray("[\"\xc3\x28\"]");
    QTest::newRow("lone surrogate") << QByteArray(R"(["\ud800"])");
    QTest::newRow("number overflow") << QByteArray("[1e400]");
    QTest::newRow("empty") << QByteArray();
  }
  void malformedTextFailsWithTheLibraryParsersMessage() {
    QFETCH(QByteArray, text);
    QString message;
    QCOMPARE(errorKind([&] { parseJson(text); }, &message), QStringLiteral("FormatError"));
    try {
      const Json accepted = Json::parse(text.begin(), text.end());
      QFAIL(qPrintable(QStringLiteral("the library parser accepted it: ") + toQString(accepted.dump())));
    } catch (const Json::exception& e) {
      QCOMPARE(message, QStringLiteral("Malformed JSON: ") + QString::fromUtf8(e.what()));
    }
  }

  void textsWithANulByteAreRefused_data() {
    // The library's parser took a NUL byte for the end of the text and read what came before it.
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("after a number") << QByteArray("123\0", 4);
    QTest::newRow("after an object") << QByteArray("{\"a\":1}\0 junk", 13);
    QTest::newRow("after white space") << QByteArray("[1] \0", 5);
    QTest::newRow("alone") << QByteArray("\0", 1);
    QTest::newRow("inside a string") << QByteArray("[\"a\0b\"]", 7);
    QTest::newRow("after a backslash") << QByteArray("[\"a\\\0\"]", 7);
  }
  void textsWithANulByteAreRefused() {
    QFETCH(QByteArray, text);
    QCOMPARE(errorKind([&] { parseJson(text); }), QStringLiteral("FormatError"));
    QCOMPARE(errorKind([&] { Protocol::deserializeText<qint64>(text); }), QStringLiteral("FormatError"));
  }

  void containersOfEverySizeReadWhole() {
    // Each array and object is made at the size a first scan counted.
    const QByteArray text =
        "[[],{},[[1],[2,3]],{\"a\":[],\"b\":{\"c\":[4,5,6]}},\"[,]\",\"{\\\"x\\\":[1,2]}\",[{}, {} ,{}]]";
    const Json ours = parseJson(text);
    QCOMPARE(shape(ours), shape(Json::parse(text.begin(), text.end())));
    QCOMPARE(ours[2][1].size(), size_t(2));
    QCOMPARE(ours[6].size(), size_t(3));
  }

  void mapsWithManyKeysReadWhole() {
    // Reading a key looked at every key before it: this many took minutes.
    const int count = 200000;
    QByteArray text = "{\"__className__\":\"UserGuideStatesResponse\",\"states\":{";
    for (int i = 0; i < count; ++i)
      text += (i ? ",\"g" : "\"g") + QByteArray::number(i) + (i % 3 ? "\":1" : "\":false");
    text += ",\"g6\":true}}";
    const auto response = Protocol::deserialize<UserGuideStatesResponse>(parseJson(text));
    QCOMPARE(response.states.size(), size_t(count));
    QCOMPARE(response.states.begin()->first, QStringLiteral("g0"));
    QCOMPARE((response.states.begin() + 6)->first, QStringLiteral("g6"));
    QCOMPARE(*response.states.find(QStringLiteral("g6")), true);  // the repeated key's last value
    QCOMPARE(*response.states.find(QStringLiteral("g199998")), false);
    QCOMPARE(*response.states.find(QStringLiteral("g199999")), true);
    QVERIFY(!response.states.find(QStringLiteral("g200000")));
    // Written back through a JSON value (which appended each key after a search of all before it) and
    // as text: the same keys in the same order.
    const QByteArray written = dumpJson(response.toJson());
    QCOMPARE(written, writeJsonText(response));
    QVERIFY(
        written.startsWith(R"({"__className__":"UserGuideStatesResponse","states":{"g0":false,"g1":true,)"));
  }

  void orderedMapKeepsOrderThroughChanges() {
    OrderedMap<int> map;
    for (int i = 0; i < 40; ++i) map.insert(QString::number(i), i);
    map.insert(QStringLiteral("7"), 70);  // replaced in place
    QVERIFY(map.remove(QStringLiteral("3")));
    QVERIFY(!map.remove(QStringLiteral("3")));
    map.insert(QStringLiteral("3"), 30);  // now last
    QCOMPARE(map.size(), size_t(40));
    QCOMPARE(*map.find(QStringLiteral("7")), 70);
    QCOMPARE(*map.find(QStringLiteral("39")), 39);
    QCOMPARE((map.end() - 1)->first, QStringLiteral("3"));
    QCOMPARE((map.begin() + 3)->first, QStringLiteral("4"));
    QVERIFY(!map.find(QStringLiteral("40")));
    // Equal entries in equal order are equal maps, however each was built.
    OrderedMap<int> copy;
    for (const auto& [k, v] : map) copy.insert(k, v);
    QVERIFY(copy == map);
    copy.insert(QStringLiteral("0"), -1);
    QVERIFY(!(copy == map));
  }
};

QTEST_GUILESS_MAIN(JsonParseTest)
#include "test_json_parse.moc"
