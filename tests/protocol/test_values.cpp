#include <QtTest>

#include "records.h"

using namespace vorlen;

class ValuesTest : public QObject {
  Q_OBJECT
 private slots:
  void smoke() {
    const Json j = parseJson(R"({"__className__":"ServerNode","childrenIds":[],"title":"t","problems":[]})");
    const auto node = Protocol::deserialize<ServerNode>(j);
    QCOMPARE(node.title, QStringLiteral("t"));
    QCOMPARE(node.kind, ServerNodeKind::problem);
  }
};

QTEST_GUILESS_MAIN(ValuesTest)
#include "test_values.moc"
