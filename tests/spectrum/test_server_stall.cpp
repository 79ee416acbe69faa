// A server that stops answering while the author works (it takes the calls in and answers none, as a
// stopped process does): "同步" ends within its calls' limits with "同步失败" and the reason, the edit stays
// saved, and once the server answers again the lock is touched, "同步" goes through and the author is
// still signed in, although the refresh sent during the stall was answered to nobody.
#include <QTest>

#include "client/session_manager.h"
#include "frame/views/kit_button.h"
#include "richtext/plain_text.h"
#include "spectrum/document/edit_lock.h"
#include "spectrum/workspace/workspace_bars.h"
#include "workspace_fixture.h"

using namespace vorlen;
using vorlen::test::eventually;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;

namespace {

constexpr int kLimitMs = 2000;

ApiClientLimits shortLimits() {
  ApiClientLimits limits;
  limits.connect = Duration::fromMilliseconds(kLimitMs);
  limits.status = Duration::fromMilliseconds(kLimitMs);
  limits.bodyIdle = Duration::fromMilliseconds(kLimitMs);
  return limits;
}

QString plainOf(const QString& deltaJson) {
  return richtext::deltaPlainTextWithPlaceholders(deltaJson).trimmed();
}

// The author's app with its session wired as the program wires it: a refused refresh reloads the stored
// session and, when nothing renewed it meanwhile, signs the author out.
struct Desk {
  StandInHost host;
  test::AuthorApp app{host.server, host.folder.path(), shortLimits()};
  SessionExpiryHandler expiry{&app.session};
  std::unique_ptr<test::WorkspaceWindow> w;

  Desk() {
    // Every token is due at once (each call renews it first, so the stall catches a refresh), and it
    // expires while the server stalls.
    host.server.auth().accessLifetime = Duration::fromMilliseconds(2 * kLimitMs);
    test::runTask(app.session.updateSignedInUser(host.server.auth().issueSession(test::kMe)));
    app.session.addStrategy(
        QStringLiteral("jwt"),
        std::make_unique<CrossTabJwtAuthKeyProvider>(
            [this] { return app.session.signedInUser(); },
            [this](AuthSuccess renewed) { return app.session.updateSignedInUser(std::move(renewed)); },
            [this] { return &app.client->endpoints().jwtRefresh; }, [this] { return app.session.restore(); },
            [this] { return expiry.handle(); }));
    app.stop();
    app.start({spectrum::mindmapLockHeartbeatTimingProvider.overrideWithValue({.intervalMs = 3 * kLimitMs})});
    w = std::make_unique<test::WorkspaceWindow>(app, false, 1440);
  }
  workspace::SaveSyncBar* bar() { return w->page()->saveBar(); }
  bool toasted(const QString& start) {
    return std::any_of(app.toasts->shown.cbegin(), app.toasts->shown.cend(),
                       [&](const QString& t) { return t.startsWith(start); });
  }
  // Calls answered since the mark, as "endpoint.method status".
  QStringList answeredSince(size_t mark) {
    QStringList out;
    const auto& calls = host.server.calls();
    for (size_t i = mark; i < calls.size(); ++i)
      out << calls[i].endpoint + u'.' + calls[i].method + u' ' + QString::number(calls[i].status);
    return out;
  }
};

}  // namespace

class TestServerStall : public QObject {
  Q_OBJECT

 private slots:
  void aStallFailsTheSyncAndNeverSignsTheAuthorOut() {
    Desk desk;
    QVERIFY(desk.w->page());
    const Uuid id = nodeTitled(desk.app.state(), u"单调"_qs)->id;
    // A title confirmed in the pane and saved.
    QVERIFY(desk.w->clickNode(id));
    workspace::PanelEntryView* entry = desk.w->paneEntry();
    QVERIFY(entry);
    auto* title = entry->body()->editors().titleController.get();
    title->replaceText(title->length() - 1, 0, u"停顿前"_qs);
    QVERIFY(desk.w->confirmInPane(entry));
    QVERIFY(eventually([&] { return plainOf(desk.app.state().nodeById(id)->title) == u"单调停顿前"_qs; }));
    QTest::mouseClick(desk.bar()->saveButton(), Qt::LeftButton);
    QVERIFY(eventually([&] { return desk.app.state().savedLocally; }));

    desk.host.server.holdAnswers();
    QDeadlineTimer bound(8 * kLimitMs);
    QVERIFY(desk.bar()->syncButton()->isEnabled());
    QTest::mouseClick(desk.bar()->syncButton(), Qt::LeftButton);
    // The sync's first call waits on the server.
    QVERIFY(eventually([&] {
      return desk.host.server.heldCalls().contains(u"spectrum.getEditSpectrumVersion"_qs) ||
             desk.host.server.heldCalls().contains(u"node.sync"_qs);
    }));
    QVERIFY2(eventually([&] { return desk.toasted(u"同步失败"_qs); }, 8 * kLimitMs),
             qPrintable(desk.app.toasts->shown.join(u'\n')));
    QVERIFY2(!bound.hasExpired(), "the sync outlived its calls' limits");
    // The reason comes with it; the edit stays saved and "同步" is offered again.
    const QString failure = desk.app.toasts->shown.filter(u"同步失败"_qs).last();
    QVERIFY2(failure.size() > QStringLiteral("同步失败: ").size(), qPrintable(failure));
    QVERIFY(eventually([&] { return !desk.app.state().isSyncing && desk.bar()->syncButton()->isEnabled(); }));
    QVERIFY(desk.app.state().savedLocally && !desk.app.state().syncedToCloud);
    const auto cached = test::run(desk.app.cache().read(1))->get();
    QVERIFY(cached && cached->hasUnsyncedChanges());
    QCOMPARE(desk.host.server.callCount(u"node"_qs, u"sync"_qs), 0);
    // A refresh goes out during the stall and is answered to nobody: the sync's own call may have shared the
    // one in flight when the stall began, but the lock's next touch renews first.
    QVERIFY2(
        eventually([&] { return desk.host.server.heldCalls().contains(u"jwtRefresh.refreshAccessToken"_qs); },
                   8 * kLimitMs),
        qPrintable(desk.host.server.heldCalls().join(u' ')));

    // The server answers again once every caller it held gave up: what it held is handled (a refresh
    // among them), and nobody hears it.
    QVERIFY(eventually(
        [&] {
          const std::optional<AuthSuccess> signIn = desk.app.session.signedInUser();
          return desk.host.server.waitingHeldCallers() == 0 && signIn &&
                 *signIn->tokenExpiresAt < Timestamp::now();
        },
        8 * kLimitMs));
    desk.host.server.resumeAnswers();
    QVERIFY(desk.host.server.auth().refreshCount() > 0);
    // The next touch of the lock gets through, under this session.
    const size_t mark = desk.host.server.calls().size();
    QVERIFY2(
        eventually(
            [&] {
              return !desk.answeredSince(mark).filter(u"spectrum.touchEditSpectrumLock 200"_qs).isEmpty();
            },
            8 * kLimitMs),
        qPrintable(desk.answeredSince(mark).join(u'\n')));
    QCOMPARE(desk.host.server.spectra()[1].lockHolder, std::optional<QString>(desk.app.sessionId()));
    QTest::mouseClick(desk.bar()->syncButton(), Qt::LeftButton);
    QVERIFY2(eventually([&] { return desk.toasted(u"同步成功"_qs); }),
             qPrintable(desk.app.toasts->shown.join(u'\n')));
    QVERIFY(desk.app.session.signedInUser());
    const ServerNode* theirs = nullptr;
    for (const ServerNode& n : desk.host.stored(1).nodes)
      if (n.id == id) theirs = &n;
    QVERIFY(theirs);
    QCOMPARE(plainOf(theirs->title), u"单调停顿前"_qs);
  }
};

QTEST_MAIN(TestServerStall)
#include "test_server_stall.moc"
