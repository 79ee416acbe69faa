// The two link views: what a press opens and the failure line they show until the next press.
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include "frame/links/link_opener.h"
#include "frame/links/link_views.h"
#include "frame/state/container.h"
#include "frame/state/state_scope.h"
#include "frame/views/icon_button.h"

using namespace vorlen;
using namespace vorlen::links;

namespace {

HelpTopicPublicLink link(HelpLinkChannel channel, QString url,
                         std::optional<QString> fallback = std::nullopt) {
  HelpTopicPublicLink l;
  l.channel = channel;
  l.label = QStringLiteral("B 站讲解");
  l.url = std::move(url);
  l.fallbackUrl = std::move(fallback);
  return l;
}

}  // namespace

// Qt Test runs init before and cleanup after each test slot, so every test starts with empty
// records, a new container and a new window.
class TestLinkViews : public QObject {
  Q_OBJECT

  QStringList asked_;
  // Read at the moment of the launch, so a test can add an address between two presses and change
  // the next answer.
  QSet<QString> opens_;
  std::unique_ptr<state::StateContainer> container_;
  std::unique_ptr<QWidget> window_;
  state::StateScope* scope_ = nullptr;

  // Presses the view's button and waits for the attempt to end.
  bool press(LinkFailureView* view) {
    // The spy must exist before the click, because the fake answers without suspending and the
    // attempt may end inside click().
    QSignalSpy finished(view, &LinkFailureView::attemptFinished);
    view->button()->click();
    // The count is looked at first: wait() needs a new signal and would run into its 2000 ms limit
    // if the only one had already come.
    return finished.count() == 1 || finished.wait(2000);
  }

 private slots:
  void init() {
    asked_.clear();
    opens_.clear();
    auto opener = std::make_shared<const LinkOpener>([this](QUrl url) -> QCoro::Task<bool> {
      asked_ << url.toString();
      co_return opens_.contains(url.toString());
    });
    // The override puts the fake opener behind the provider, so views built on scope_ launch
    // through it and not through the platform.
    container_ = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{linkOpenerProvider.overrideWithValue(opener)});
    window_ = std::make_unique<QWidget>();
    scope_ = new state::StateScope(container_.get(), window_.get());
  }
  void cleanup() {
    // The window goes before the container, since the scope made for it was given a plain pointer
    // to that container.
    window_.reset();
    container_.reset();
  }

  // The button shows a fixed text here, not the label of the link, and the blanks around the
  // address are gone by the time it is launched.
  void browserLinkShowsItsLabelAndFailureUntilTheNextPress() {
    auto* view =
        new OpenInBrowserLink(link(HelpLinkChannel::bilibili, QStringLiteral(" https://b.com/v ")), scope_);
    QCOMPARE(view->button()->text(), QStringLiteral("浏览器打开"));
    QCOMPARE(view->button()->role(), views::IconRole::mutedForeground);
    auto* failure = view->findChild<QLabel*>(QStringLiteral("link-failure"));
    // isHidden() is used because the window is not shown: isVisible() would be false for the label
    // whether or not the view had revealed it.
    QVERIFY(failure && failure->isHidden());

    QVERIFY(press(view));
    QCOMPARE(asked_, QStringList{"https://b.com/v"});
    QVERIFY(view->failed());
    QVERIFY(!failure->isHidden());
    QCOMPARE(failure->text(), QStringLiteral("无法打开链接，请稍后重试"));

    opens_.insert(QStringLiteral("https://b.com/v"));
    QVERIFY(press(view));
    QVERIFY(!view->failed());
    QVERIFY(failure->isHidden());
  }

  // A refused scheme still ends the attempt: attemptFinished comes and the failure shows, with no
  // launch recorded.
  void addressThatIsNoWebAddressNeverReachesThePlatform() {
    auto* view =
        new OpenInBrowserLink(link(HelpLinkChannel::browser, QStringLiteral("file:///etc/passwd")), scope_);
    QVERIFY(press(view));
    QVERIFY(asked_.isEmpty());
    QVERIFY(view->failed());
  }

  void tileTriesTheFallbacksInOrder() {
    HelpTopicPublicConfig config;
    const auto video = link(HelpLinkChannel::bilibili, QStringLiteral("bilibili://video/1"),
                            QStringLiteral("https://b.com/1"));
    const auto browser = link(HelpLinkChannel::browser, QStringLiteral("https://help.com/a"));
    config.links = {video, browser};
    opens_.insert(QStringLiteral("https://help.com/a"));
    auto* tile = new HelpLinkTile(config, video, scope_);
    QCOMPARE(tile->button()->text(), QStringLiteral("B 站讲解"));
    QCOMPARE(tile->button()->appIcon(), views::AppIcon::video);
    QVERIFY(press(tile));
    QCOMPARE(asked_, (QStringList{"https://b.com/1", "https://help.com/a"}));
    QVERIFY(!tile->failed());
  }

  void tileWithNothingThatOpensSaysSo() {
    HelpTopicPublicConfig config;
    const auto video =
        link(HelpLinkChannel::douyin, QStringLiteral("https://d.com/1"), QStringLiteral("https://d.com/2"));
    config.links = {video};
    auto* tile = new HelpLinkTile(config, video, scope_);
    QCOMPARE(tile->button()->appIcon(), views::AppIcon::musicNote);
    QVERIFY(press(tile));
    QCOMPARE(asked_.size(), 2);
    QVERIFY(tile->failed());
  }
};

QTEST_MAIN(TestLinkViews)
#include "test_link_views.moc"
