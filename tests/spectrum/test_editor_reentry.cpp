// Entering the editor again in one run: the edit lock is touched and given back under the new session's
// id only, and an errata session after an edit session touches no lock and loads its product once.
#include <QtTest>

#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::AuthorApp;
using vorlen::test::StandInHost;

namespace {

// The lock calls since the last clear, as "method spectrumId sessionId".
QStringList lockCalls(const standin::Server& server) {
  QStringList calls;
  for (const standin::LoggedCall& call : server.calls()) {
    if (call.endpoint != u"spectrum" ||
        (call.method != u"touchEditSpectrumLock" && call.method != u"releaseEditSpectrumLock"))
      continue;
    const Json body = parseJson(call.rawBody);
    calls << QStringLiteral("%1 %2 %3")
                 .arg(call.method)
                 .arg(body.value("spectrumId", qint64(0)))
                 .arg(QString::fromStdString(body.value("editorSessionId", std::string())));
  }
  return calls;
}

workspace::EditorRouteValues editing(const QString& sessionId) {
  workspace::EditorRouteValues values;
  values.spectrumId = 1;
  values.editorSessionId = sessionId;
  return values;
}

// Shows the route until its page is up, then closes it; true once the page had shown.
bool visit(AuthorApp& app, const workspace::EditorRouteValues& values) {
  auto window = std::make_unique<test::WorkspaceWindow>(app, false, 1200, values);
  const bool shown = window->page() != nullptr;
  window.reset();
  return shown;
}

}  // namespace

class TestEditorReentry : public QObject {
  Q_OBJECT

 private slots:
  void aSecondEditSessionUsesItsOwnIdOnly() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    const QString first = Uuid::generate().text();
    QVERIFY(visit(app, editing(first)));
    const QString released = QStringLiteral("releaseEditSpectrumLock 1 ") + first;
    QTRY_VERIFY_WITH_TIMEOUT(lockCalls(host.server).contains(released), 10000);
    host.server.clearCalls();

    const QString second = Uuid::generate().text();
    QVERIFY(visit(app, editing(second)));
    QTRY_VERIFY_WITH_TIMEOUT(
        lockCalls(host.server).contains(QStringLiteral("releaseEditSpectrumLock 1 ") + second), 10000);
    const QStringList calls = lockCalls(host.server);
    QVERIFY2(calls.filter(first).isEmpty(), qPrintable(calls.join(u'\n')));
    QVERIFY(calls.contains(QStringLiteral("touchEditSpectrumLock 1 ") + second));
    QCOMPARE(calls.filter(QStringLiteral("release")).size(), 1);
  }

  // Left and entered again while the first session's touch is still unanswered: the new session gets
  // the lock and its working copy, the author is told nothing, and the first session's id is given back.
  void aReentryWhileTheFirstTouchIsInFlight() {
    StandInHost host;
    host.documents().touchDelayMs = 600;
    AuthorApp app(host.server, host.folder.path());
    const QString first = Uuid::generate().text();
    auto window = std::make_unique<test::WorkspaceWindow>(app, false, 1200, editing(first));
    QTRY_VERIFY_WITH_TIMEOUT(
        lockCalls(host.server).contains(QStringLiteral("touchEditSpectrumLock 1 ") + first), 10000);
    window.reset();
    const QString second = Uuid::generate().text();
    window = std::make_unique<test::WorkspaceWindow>(app, false, 1200, editing(second));
    QVERIFY(window->page());
    QVERIFY(!app.loadError());
    QVERIFY(standin::holdsEditLock(host.server, 1, second));
    QTRY_VERIFY_WITH_TIMEOUT(
        lockCalls(host.server).contains(QStringLiteral("releaseEditSpectrumLock 1 ") + first), 10000);
    QVERIFY(standin::holdsEditLock(host.server, 1, second));
    QVERIFY(app.toasts->shown.isEmpty());
  }

  void anErrataSessionAfterAnEditSessionTouchesNoLock() {
    Json seed = test::spectrumSeed();
    seed["spectrumProducts"] = parseJson(R"([{"id": 5, "spectrumId": 1, "published": true}])");
    StandInHost host(seed);
    AuthorApp app(host.server, host.folder.path());
    const QString first = Uuid::generate().text();
    QVERIFY(visit(app, editing(first)));
    QTRY_VERIFY_WITH_TIMEOUT(
        lockCalls(host.server).contains(QStringLiteral("releaseEditSpectrumLock 1 ") + first), 10000);
    host.server.clearCalls();

    workspace::EditorRouteValues errata;
    errata.mode = MindmapEditorMode::errata;
    errata.spectrumProductId = 5;
    QVERIFY(visit(app, errata));
    QCOMPARE(lockCalls(host.server), QStringList{});
    QCOMPARE(host.server.callCount("spectrumProduct", "findProductSpectrumNodes"), 1);
  }
};

QTEST_MAIN(TestEditorReentry)
#include "test_editor_reentry.moc"
