// The home hub's spectra tab: the author's library on the author side, the reader's spectra and
// "找题谱" on the other, and no switch for a user without an author id.
#include <QtTest>

#include "frame/app_state/is_author.h"
#include "frame/hub/home_tab_pages.h"
#include "frame/hub/role_switch.h"
#include "library/author_library_view.h"
#include "spectrum/workspace/home_spectra_tab.h"
#include "workspace_fixture.h"

using namespace vorlen;
using vorlen::test::AuthorApp;
using vorlen::test::StandInHost;

class TestHomeSpectraTab : public QObject {
  Q_OBJECT

 private slots:
  void theSideDecidesTheBody() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    workspace::HomeSpectraTab tab(*app.container);
    // The tab must be shown first: isVisible is false for any child of a hidden window, so the
    // visibility checks below would fail or prove nothing.
    tab.show();
    QVERIFY(tab.authorMode());
    QVERIFY(qobject_cast<library::AuthorLibraryView*>(tab.currentBody()));
    QVERIFY(!tab.header()->titleLabel()->isVisible());
    QVERIFY(tab.header()->roleSwitch());
    QVERIFY(!tab.findChild<QPushButton*>(QStringLiteral("findSpectraButton"))->isVisible());
    // The same tab is kept and only the provider changes, so the tab has to follow it and swap its
    // body and header by itself.
    app.container->notifier(app_state::isAuthorProvider).set(false);
    QVERIFY(!tab.authorMode());
    QCOMPARE(tab.currentBody()->objectName(), QStringLiteral("readerSpectra"));
    QVERIFY(tab.header()->titleLabel()->isVisible());
    QCOMPARE(tab.header()->titleLabel()->text(), QStringLiteral("我的题谱"));
    QVERIFY(tab.findChild<QPushButton*>(QStringLiteral("findSpectraButton"))->isVisible());
  }

  void aReaderHasNoSwitch() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    // Started again with a user record that sets no author id, in place of the author the app
    // otherwise begins with.
    app.stop();
    app.start({app_state::userRecordSourceProvider.overrideWithValue(
        state::AsyncValue<std::optional<User>>::data(User{.id = test::kMe, .authUserId = test::kMe}))});
    // Built after the restart, so that it reads the container holding the overridden record.
    workspace::HomeSpectraTab tab(*app.container);
    tab.show();
    QVERIFY(!tab.authorMode());
    // The header gives null where there is no switch; it does not hide one.
    QVERIFY(!tab.header()->roleSwitch());
    QCOMPARE(tab.currentBody()->objectName(), QStringLiteral("readerSpectra"));
  }
};

QTEST_MAIN(TestHomeSpectraTab)
#include "test_home_spectra_tab.moc"
