// Version precedence, the requirement read from the policy, and the gate's decision.
#include <QtTest>

#include "frame/version_gate/semantic_version.h"
#include "frame/version_gate/version_gate_decision.h"

using namespace vorlen;
using namespace vorlen::version_gate;

namespace {

AppConfig configWith(const Json& policy) {
  AppConfig c;
  c.versionPolicy = VersionPolicy::fromJson(policy);
  return c;
}

}  // namespace

class TestVersionGate : public QObject {
  Q_OBJECT
 private slots:
  void lowerPrecedence_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("lower");
    QTest::newRow("patch") << "1.9.9"
                           << "2.0.0" << true;
    QTest::newRow("numbers not texts") << "1.10.0"
                                       << "1.9.0" << false;
    QTest::newRow("build ignored") << "1.4.0+12"
                                   << "1.4.0" << false;
    QTest::newRow("pre-release lower") << "1.0.0-beta"
                                       << "1.0.0" << true;
    QTest::newRow("release not lower") << "1.0.0"
                                       << "1.0.0-beta" << false;
    QTest::newRow("numeric ids") << "1.0.0-beta.2"
                                 << "1.0.0-beta.10" << true;
    QTest::newRow("number below text") << "1.0.0-1"
                                       << "1.0.0-alpha" << true;
    QTest::newRow("shorter list lower") << "1.0.0-alpha"
                                        << "1.0.0-alpha.1" << true;
    QTest::newRow("texts by code units") << "1.0.0-Beta"
                                         << "1.0.0-alpha" << true;
    QTest::newRow("equal") << "1.2.3-rc.1"
                           << "1.2.3-rc.1" << false;
    QTest::newRow("white space trimmed") << "  1.0.0 "
                                         << "\t1.0.1\n"
                                         << true;
    QTest::newRow("leading zeros") << "01.02.03"
                                   << "1.2.4" << true;
    QTest::newRow("two numbers") << "1.0.0"
                                 << "1.2" << false;
    QTest::newRow("leading v") << "v1.0.0"
                               << "2.0.0" << false;
    QTest::newRow("fourth number") << "1.0.0.1"
                                   << "2.0.0" << false;
    QTest::newRow("inner blank") << "1.0 .0"
                                 << "2.0.0" << false;
    QTest::newRow("too large") << "99999999999999999999.0.0"
                               << "1.0.0" << false;
    QTest::newRow("empty") << ""
                           << "1.0.0" << false;
    QTest::newRow("empty pre-release id") << "1.0.0-a..b"
                                          << "2.0.0" << false;
  }
  void lowerPrecedence() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, lower);
    QCOMPARE(isVersionLower(a, b), lower);
  }

  void decision_data() {
    QTest::addColumn<QString>("policy");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("recommended");
    const int allow = int(VersionGateMode::allow), soft = int(VersionGateMode::softPrompt),
              block = int(VersionGateMode::hardBlock);
    QTest::newRow("block") << R"({"minSupportedVersion":"2.0.0"})"
                           << "1.9.9" << block << "2.0.0"
                           << "2.0.0";
    QTest::newRow("build number") << R"({"minSupportedVersion":"1.4.0"})"
                                  << "1.4.0+12" << allow << ""
                                  << "";
    QTest::newRow("prompt") << R"({"minSupportedVersion":"1.0.0","recommendedVersion":"2.0.0"})"
                            << "1.5.0" << soft << "1.0.0"
                            << "2.0.0";
    QTest::newRow("up to date") << R"({"minSupportedVersion":"1.0.0","recommendedVersion":"2.0.0"})"
                                << "2.0.0" << allow << ""
                                << "";
    QTest::newRow("two-number minimum") << R"({"minSupportedVersion":"1.2"})"
                                        << "0.1.0" << allow << ""
                                        << "";
    QTest::newRow("only recommended")
        << R"({"recommendedVersion":"9.0.0","platforms":{"macos":{"recommendedVersion":"9.0.0"}}})"
        << "1.0.0" << allow << ""
        << "";
    QTest::newRow("entry recommended, global minimum")
        << R"({"minSupportedVersion":"1.0.0","recommendedVersion":"1.1.0","platforms":{"macos":{"recommendedVersion":"3.0.0"}}})"
        << "2.0.0" << soft << "1.0.0"
        << "3.0.0";
    QTest::newRow("entry minimum wins")
        << R"({"minSupportedVersion":"1.0.0","platforms":{"macos":{"minSupportedVersion":"5.0.0"}}})"
        << "2.0.0" << block << "5.0.0"
        << "5.0.0";
    QTest::newRow("other platform ignored")
        << R"({"platforms":{"windows_zip":{"minSupportedVersion":"5.0.0"}}})"
        << "2.0.0" << allow << ""
        << "";
    QTest::newRow("no version reported") << R"({"minSupportedVersion":"0.0.1"})"
                                         << "0.0.0" << block << "0.0.1"
                                         << "0.0.1";
    QTest::newRow("unparsable app version") << R"({"minSupportedVersion":"2.0.0"})"
                                            << "dev" << allow << ""
                                            << "";
    QTest::newRow("empty policy") << R"({})"
                                  << "1.0.0" << allow << ""
                                  << "";
  }
  void decision() {
    QFETCH(QString, policy);
    QFETCH(QString, version);
    QFETCH(int, mode);
    QFETCH(QString, minimum);
    QFETCH(QString, recommended);
    const VersionGateDecision d = decideVersionGate(configWith(parseJson(policy.toStdString())), version);
    QCOMPARE(int(d.mode), mode);
    QCOMPARE(d.version, version);
    QCOMPARE(d.requirement.has_value(), mode != int(VersionGateMode::allow));
    if (d.requirement) {
      QCOMPARE(d.requirement->minimumSupportedVersion, minimum);
      QCOMPARE(d.requirement->recommendedVersion, recommended);
      QCOMPARE(d.requirement->platformKey, QStringLiteral("macos"));
    }
  }

  void noPolicyAllows() {
    const VersionGateDecision d = decideVersionGate(AppConfig{}, QStringLiteral("1.0.0"));
    QCOMPARE(d.mode, VersionGateMode::allow);
    QVERIFY(!d.requirement);
  }

  void message_data() {
    QTest::addColumn<QString>("policy");
    QTest::addColumn<QString>("message");
    QTest::newRow("absent") << R"({"minSupportedVersion":"1.0.0"})" << kDefaultUpdateMessage;
    QTest::newRow("empty") << R"({"minSupportedVersion":"1.0.0","message":""})" << kDefaultUpdateMessage;
    QTest::newRow("blank") << R"({"minSupportedVersion":"1.0.0","message":"   "})" << kDefaultUpdateMessage;
    QTest::newRow("given") << R"({"minSupportedVersion":"1.0.0","message":" 请更新 "})"
                           << "请更新";
  }
  void message() {
    QFETCH(QString, policy);
    QFETCH(QString, message);
    const auto r = requirementForPlatform(VersionPolicy::fromJson(parseJson(policy.toStdString())));
    QVERIFY(r);
    QCOMPARE(r->message, message);
  }

  void appVersionText_data() {
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("version");
    QTest::newRow("plain") << "1.2.3"
                           << "1.2.3";
    QTest::newRow("build") << " 1.2.3 +45"
                           << "1.2.3";
    QTest::newRow("empty") << ""
                           << "0.0.0";
    QTest::newRow("blank") << "  "
                           << "0.0.0";
    QTest::newRow("only build") << "+45"
                                << "0.0.0";
  }
  void appVersionText() {
    QFETCH(QString, reported);
    QFETCH(QString, version);
    QCOMPARE(normalizeAppVersion(reported), version);
  }
};

QTEST_GUILESS_MAIN(TestVersionGate)
#include "test_version_gate.moc"
