// Which addresses reach the platform, and the fallback order of help links.
#include <QtTest>

#include "../../frame_core/run_task.h"
#include "frame/links/link_opener.h"

using namespace vorlen;
using namespace vorlen::links;

namespace {

// Records each launch and answers from the two sets. An address in neither set is recorded and
// answers false, the plain refusal, while one in throwsFor ends in an exception.
struct FakeLauncher {
  QStringList asked;
  QSet<QString> opens;      // addresses that open
  QSet<QString> throwsFor;  // addresses whose launch throws

  // The lambda keeps a pointer to this fake, so the fake must outlive the opener and the task it
  // starts. The tests hold the fake in a local and run the task to its end within one statement.
  LinkOpener opener() {
    return LinkOpener([this](QUrl url) -> QCoro::Task<bool> {
      const QString text = url.toString();
      // Recorded ahead of the throw, so asked also lists launches that failed; fallbackOrder
      // counts on that for its first entry.
      asked << text;
      if (throwsFor.contains(text)) throw std::runtime_error("launcher failed");
      co_return opens.contains(text);
    });
  }
};

HelpTopicPublicLink link(HelpLinkChannel channel, QString url,
                         std::optional<QString> fallback = std::nullopt) {
  HelpTopicPublicLink l;
  l.channel = channel;
  l.label = QStringLiteral("看视频");
  l.url = std::move(url);
  l.fallbackUrl = std::move(fallback);
  return l;
}

}  // namespace

class TestLinkOpener : public QObject {
  Q_OBJECT
 private slots:
  // An empty launched column means two things at once: the launcher is not asked and the result is
  // false.
  void openExternal_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("launched");
    QTest::newRow("https") << "https://example.com/a"
                           << "https://example.com/a";
    QTest::newRow("blanks trimmed") << "  https://example.com/a \n"
                                    << "https://example.com/a";
    QTest::newRow("http") << "http://example.com"
                          << "http://example.com";
    QTest::newRow("app scheme") << "bilibili://video/1"
                                << "";
    // With a single slash the address has an accepted scheme but no host, so a check of the scheme
    // alone would let it through.
    QTest::newRow("no host") << "https:/path/only"
                             << "";
    QTest::newRow("mail") << "mailto:a@example.com"
                          << "";
    QTest::newRow("empty") << "   "
                           << "";
    QTest::newRow("unparsable") << "http://[bad"
                                << "";
  }
  void openExternal() {
    QFETCH(QString, address);
    QFETCH(QString, launched);
    FakeLauncher fake;
    fake.opens << launched;
    const bool opened = test::runTask(fake.opener().openExternal(address));
    QCOMPARE(opened, !launched.isEmpty());
    QCOMPARE(fake.asked, launched.isEmpty() ? QStringList{} : QStringList{launched});
  }

  void launcherFailureIsFalse() {
    FakeLauncher fake;
    fake.throwsFor << QStringLiteral("https://example.com");
    QVERIFY(!test::runTask(fake.opener().openExternal(QStringLiteral("https://example.com"))));
  }

  // The same address is both url and fallback, and the link is also the browser link of the
  // config, so it comes up repeatedly. It is refused, yet one launch is expected.
  void sameAddressAskedOnce() {
    FakeLauncher fake;
    HelpTopicPublicConfig config;
    const auto l =
        link(HelpLinkChannel::browser, QStringLiteral("https://e.com/x"), QStringLiteral("https://e.com/x"));
    config.links = {l};
    QVERIFY(!test::runTask(fake.opener().openHelpLink(config, l)));
    QCOMPARE(fake.asked, QStringList{QStringLiteral("https://e.com/x")});
  }

  // The bilibili address is passed over without a launch, then b.com/fallback throws, help.com/a
  // is refused and help.com/fallback opens. The search stops there, so second.com does not appear
  // in asked.
  void fallbackOrder() {
    FakeLauncher fake;
    fake.throwsFor << QStringLiteral("https://b.com/fallback");
    fake.opens << QStringLiteral("https://help.com/fallback");
    HelpTopicPublicConfig config;
    const auto video = link(HelpLinkChannel::bilibili, QStringLiteral("bilibili://video/1"),
                            QStringLiteral("https://b.com/fallback"));
    config.links = {video,
                    link(HelpLinkChannel::browser, QStringLiteral("https://help.com/a"),
                         QStringLiteral("https://help.com/fallback")),
                    link(HelpLinkChannel::browser, QStringLiteral("https://second.com"))};
    QVERIFY(test::runTask(fake.opener().openHelpLink(config, video)));
    QCOMPARE(fake.asked,
             (QStringList{"https://b.com/fallback", "https://help.com/a", "https://help.com/fallback"}));
  }

  // The only configured link is a douyin one, so after its url and its fallback are refused there
  // is no browser link to turn to.
  void noBrowserLinkAllFail() {
    FakeLauncher fake;
    HelpTopicPublicConfig config;
    const auto video =
        link(HelpLinkChannel::douyin, QStringLiteral("https://d.com/1"), QStringLiteral("https://d.com/2"));
    config.links = {video};
    QVERIFY(!test::runTask(fake.opener().openHelpLink(config, video)));
    QCOMPARE(fake.asked.size(), 2);
  }
};

QTEST_GUILESS_MAIN(TestLinkOpener)
#include "test_link_opener.moc"
