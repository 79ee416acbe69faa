// The help dialog's body against the stand-in: which links play inside the program, the video section
// and the link chooser by topic, their loading and failure lines, and that a blank key asks nothing.
#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

#include "../frame/app_state/holder_checks.h"
#include "../frame/app_state/signed_in_world.h"
#include "frame/links/link_opener.h"
#include "frame/links/link_views.h"
#include "frame/views/icon_button.h"
#include "frame/views/page_navigator.h"
#include "social/help_topics.h"
#include "stand_in_help_topics.h"

using namespace vorlen;
using namespace vorlen::social;
using namespace vorlen::test;

namespace {

// The label is the channel's wire name, so a test can read the texts of the tiles as channel names
// and check their order with them.
HelpTopicLink link(HelpLinkChannel channel, const QString& url, int order = 0, bool enabled = true) {
  HelpTopicLink l;
  l.channel = channel;
  l.label = wireNameText(channel);
  l.url = url;
  l.enabled = enabled;
  l.sortOrder = order;
  return l;
}

// An empty description is not assigned, so the topic keeps the field's initial value and the
// chooser falls back to its standard line. The title is the same for each topic built here;
// playingAndClosingTheVideo expects it as the heading of the video page.
HelpTopicAdminDetail topic(const QString& key, std::vector<HelpTopicLink> links, QString description = {}) {
  HelpTopicAdminDetail t;
  t.topicKey = key;
  t.title = QStringLiteral("如何插入公式");
  if (!description.isEmpty()) t.description = description;
  t.enabled = true;
  t.links = std::move(links);
  return t;
}

// The key is a fixed filler: the test that uses this looks at the links alone.
HelpTopicPublicConfig config(std::vector<HelpTopicPublicLink> links) {
  HelpTopicPublicConfig c;
  c.topicKey = QStringLiteral("k");
  c.links = std::move(links);
  return c;
}

// The url is stored as given, with its outer spaces, so that the trimming can be seen in what
// directVideoUrl answers.
HelpTopicPublicLink publicLink(HelpLinkChannel channel, const QString& url) {
  return HelpTopicPublicLink{.channel = channel, .label = QStringLiteral("l"), .url = url};
}

// isVisibleTo(root) asks whether a label would show if root were shown. A label hidden somewhere
// below root is therefore left out, while the state of root's own window does not matter. Labels
// without text are skipped, so a test can compare the whole list with the lines it expects.
QStringList visibleTexts(QWidget* root) {
  QStringList out;
  for (auto* label : root->findChildren<QLabel*>())
    if (label->isVisibleTo(root) && !label->text().isEmpty()) out << label->text();
  return out;
}

}  // namespace

// Each test that needs a server builds its own SignedInWorld, so topics, failures and call counts
// start afresh for each data row. The world is declared before the widget in each of them, so the
// widget is destroyed first and its container outlives it.
class HelpTopicsTest : public QObject {
  Q_OBJECT
 private slots:
  void directVideos_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("direct");
    QTest::newRow("mp4") << "https://cdn.example.com/help/a.mp4" << true;
    // Neither the scheme nor the file ending depends on case: HTTPS and .M4V count like their
    // small forms.
    QTest::newRow("capitals") << "HTTPS://cdn.example.com/help/A.M4V" << true;
    // The outer spaces are dropped, and the ending is judged on the path without "?t=3"; the whole
    // text would not end in .mp4.
    QTest::newRow("query after the path") << " https://cdn.example.com/a.mp4?t=3 " << true;
    QTest::newRow("other scheme") << "ftp://cdn.example.com/a.mp4" << false;
    QTest::newRow("no host") << "https:///a.mp4" << false;
    QTest::newRow("page") << "https://www.bilibili.com/video/BV1" << false;
    // Scheme, host and ending are as in the first row, so it is the folder beginning with "Full_V"
    // that turns the answer to false.
    QTest::newRow("full film") << "https://cdn.example.com/Full_V20260713/a.mp4" << false;
    QTest::newRow("blank") << "  " << false;
  }
  void directVideos() {
    QFETCH(QString, url);
    QFETCH(bool, direct);
    QCOMPARE(isDirectVideoUrl(url), direct);
  }

  // Only a browser link plays inside the program.
  void theDirectLinkOfATopic() {
    // This url would pass isDirectVideoUrl, so its refusal comes from the channel. The page link
    // below has the right channel and is refused for its url.
    const auto bili = publicLink(HelpLinkChannel::bilibili, QStringLiteral("https://cdn.example.com/a.mp4"));
    const auto page = publicLink(HelpLinkChannel::browser, QStringLiteral("https://help.example.com/a"));
    const auto video =
        publicLink(HelpLinkChannel::browser, QStringLiteral(" https://cdn.example.com/b.mp4 "));
    QVERIFY(!directVideoUrl(config({bili, page})));
    // The video stands third, so the search has to go on past a browser link that does not
    // qualify. The answer comes back without the spaces of the input.
    QCOMPARE(directVideoUrl(config({bili, page, video})),
             std::optional<QString>(QStringLiteral("https://cdn.example.com/b.mp4")));
  }

  // The chooser and the player exclude each other: no row expects both, and a key without a topic
  // gets neither.
  void theTopicBody_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("chooser");
    QTest::addColumn<bool>("player");
    QTest::newRow("a direct video") << "node_editor.question_tabs" << false << true;
    QTest::newRow("only outside links") << "mindmap.paste_board" << true << false;
    // This topic carries the same links as the first row, so the differing outcome rests on the
    // key alone.
    QTest::newRow("the tutorial, even with a video") << kTutorialTopicKey << true << false;
    QTest::newRow("no topic") << "mindmap.none" << false << false;
  }
  void theTopicBody() {
    QFETCH(QString, key);
    QFETCH(bool, chooser);
    QFETCH(bool, player);
    SignedInWorld world;
    // The video comes second, behind an outside link, so the player row would fail if only the
    // first link were looked at.
    const std::vector<HelpTopicLink> withVideo{
        link(HelpLinkChannel::bilibili, QStringLiteral("https://b23.tv/x"), 0),
        link(HelpLinkChannel::browser, QStringLiteral("https://cdn.example.com/tabs.mp4"), 1)};
    standin::helpTopicDataOf(world.server).topics = {
        topic(QStringLiteral("node_editor.question_tabs"), withVideo, QStringLiteral("看一遍就会")),
        topic(QStringLiteral("mindmap.paste_board"),
              {link(HelpLinkChannel::browser, QStringLiteral("https://cdn.example.com/FULL_V20260917/p.mp4"),
                    2),
               link(HelpLinkChannel::xiaohongshu, QStringLiteral("https://xhslink.com/p"), 1),
               link(HelpLinkChannel::douyin, QStringLiteral("https://v.douyin.com/p"), 3, false)}),
        topic(QString::fromUtf8(kTutorialTopicKey), withVideo)};
    HelpTopicContent content(QStringLiteral("说明文字"), key, world.container.get());
    content.resize(600, 400);
    content.show();
    // The body is judged once the loading line is gone; before that, a missing chooser or player
    // would say nothing about the topic.
    QTRY_VERIFY_WITH_TIMEOUT(!content.findChild<QWidget*>(QStringLiteral("help-topic-loading")), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(world.server.callCount("helpTopicVideo", "getEnabledHelpTopic"), 1, 5000);
    // Both presences are compared with the row, so a body with the right part and an unwanted
    // second one fails as well.
    QCOMPARE(content.findChild<QWidget*>(QStringLiteral("help-link-chooser")) != nullptr, chooser);
    QCOMPARE(content.findChild<QWidget*>(QStringLiteral("help-video-play")) != nullptr, player);
    if (chooser && key == u"mindmap.paste_board") {
      // Enabled links in their order; the empty description gives the standard line.
      QStringList labels;
      // The labels are read in the order of the child widgets, so the tiles have to be created in
      // the order of their links.
      for (auto* tile : content.findChildren<links::HelpLinkTile*>()) labels << tile->button()->text();
      QCOMPARE(labels, (QStringList{u"xiaohongshu"_qs, u"browser"_qs}));
      QTRY_VERIFY_WITH_TIMEOUT(
          visibleTexts(&content).contains(QStringLiteral("选择你常用的应用查看视频或图文说明。")), 5000);
    }
    if (player) {
      QTRY_VERIFY_WITH_TIMEOUT(visibleTexts(&content).contains(QStringLiteral("看一遍就会")), 5000);
      QVERIFY(content.findChild<links::OpenInBrowserLink*>());
    }
  }

  // The key is two spaces: not empty, and blank only once trimmed.
  void aBlankKeyAsksNothing() {
    SignedInWorld world;
    HelpTopicContent content(QStringLiteral("只有说明"), QStringLiteral("  "), world.container.get());
    content.show();
    // The holder must not even be created for the key. The call count could not show this, as a
    // holder asked with a blank key makes no call either.
    QVERIFY(!world.container->contains(helpTopicConfigProvider(QStringLiteral("  "))));
    QCOMPARE(world.server.callCount("helpTopicVideo", "getEnabledHelpTopic"), 0);
    QCOMPARE(visibleTexts(&content), QStringList{u"只有说明"_qs});
    // Asked directly, the holder answers none without a call.
    QVERIFY(!valueOf(*world.container, helpTopicConfigProvider(QStringLiteral(" "))));
    QCOMPARE(world.server.callCount("helpTopicVideo", "getEnabledHelpTopic"), 0);
  }

  // The two keys lead to the two kinds of body, and each has its own failure line; the tutorial's
  // key selects the chooser's line.
  void failuresSayWhatIsMissing_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    QTest::newRow("video section") << "node_editor.question_tabs"
                                   << "视频暂时不可用，请稍后再试。";
    QTest::newRow("link chooser") << kTutorialTopicKey << "视频入口暂时不可用，请稍后再试。";
  }
  void failuresSayWhatIsMissing() {
    QFETCH(QString, key);
    QFETCH(QString, line);
    SignedInWorld world;
    // The failure is set before the content exists, so its first request already meets it.
    standin::helpTopicDataOf(world.server).failing << QStringLiteral("getEnabledHelpTopic");
    HelpTopicContent content(QStringLiteral("说明"), key, world.container.get());
    content.show();
    QTRY_VERIFY_WITH_TIMEOUT(visibleTexts(&content).contains(line), 5000);
  }

  // The play button shows the video page over the window; its close button takes it away.
  void playingAndClosingTheVideo() {
    SignedInWorld world;
    standin::helpTopicDataOf(world.server).topics = {
        topic(QStringLiteral("node_editor.question_tabs"),
              {link(HelpLinkChannel::browser, QStringLiteral("https://cdn.example.com/tabs.mp4"))})};
    // The bare widget is the navigator's first page and the pushed content the second. The video
    // page therefore makes the depth 3, and removing it leaves 2.
    views::PageNavigator navigator(new QWidget);
    auto* content = new HelpTopicContent(QStringLiteral("说明"), QStringLiteral("node_editor.question_tabs"),
                                         world.container.get());
    navigator.push(content);
    navigator.resize(800, 600);
    navigator.show();
    QAbstractButton* play = nullptr;
    // The assignment sits inside the polled condition, so the button is looked up again on each
    // try until the topic has loaded.
    QTRY_VERIFY_WITH_TIMEOUT((play = content->findChild<QAbstractButton*>(QStringLiteral("help-video-play"))),
                             5000);
    play->click();
    QCOMPARE(navigator.depth(), 3);
    QWidget* page = navigator.currentWidget();
    QCOMPARE(page->objectName(), QStringLiteral("help-video-page"));
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("如何插入公式"));
    // popPage answers false here although the page goes, as the depth of 2 right after shows. Its
    // answer must not be read as whether a page was removed.
    QVERIFY(!views::popPage(page));
    QCOMPARE(navigator.depth(), 2);
  }
};

QTEST_MAIN(HelpTopicsTest)
#include "test_help_topics.moc"
