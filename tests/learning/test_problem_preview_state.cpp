// The read-only state of one question of a node preview: the question as its node preview holds it now,
// its stored media signed (waiting uploads and unsaved contents not), controllers replaced and disposed
// once, a build that ends after its holder went disposing its own, and the removal callbacks.
#include <qcoro/qcorosignal.h>
#include <QtTest>

#include "../frame_core/run_task.h"
#include "frame/app_state/await_holder.h"
#include "frame/views/error_message_view.h"
#include "learning/preview/preview_content.h"
#include "learning/preview/problem_preview.h"
#include "learning/preview/problem_preview_state.h"
#include "media/pending_media.h"
#include "node/sessions/problem_content.h"
#include "plain_text.h"

using namespace vorlen;
using learning::previewProblemProvider;
using node_sessions::NodeEmbedContext;
using node_sessions::ProblemEditorArgs;
using node_sessions::ProblemEditorState;
using richtext::editor::RichTextController;

namespace {

// Holds the signing requests until opened, and counts them.
class Gate : public QObject {
  Q_OBJECT
 public:
  // Opening is one-way. The flag is set before the signal, so code that the signal wakes already
  // sees the gate as open, and later requests do not wait.
  void open() {
    opened_ = true;
    emit opened();
  }
  bool isOpen() const { return opened_; }
  // Read only after the gate has been passed, so a test can set it while requests are still held.
  bool fail = false;
  QStringList asked;
 signals:
  void opened();

 private:
  bool opened_ = false;
};

// Plays the signing service. The key is taken by value because the coroutine can outlive the
// caller's argument, while the gate is a plain pointer and has to outlive each pending request.
QCoro::Task<std::optional<QString>> signThroughGate(Gate* gate, QString key) {
  // Recorded before the wait, so a test can see that a request is in flight while the gate is
  // still closed.
  gate->asked << key;
  // The flag is checked first because a signal sent earlier is not delivered again: waiting on a
  // gate that is already open would never end.
  if (!gate->isOpen()) co_await qCoro(gate, &Gate::opened);
  if (gate->fail) throw std::runtime_error("signing failed");
  co_return QStringLiteral("https://media.test/signed/") + key;
}

// Replaces the real signing with the gate. The lambda copies a pointer, so the gate must be
// declared before the container that uses this override, as it is in each test here.
std::vector<state::Override> gated(Gate& gate) {
  Gate* g = &gate;
  return {node_sessions::problemMediaRefreshProvider.overrideWithValue(
      [g](qint64, Uuid, QString key) { return signThroughGate(g, std::move(key)); })};
}

// The text goes into the JSON unescaped, so it must not contain quotes or backslashes.
QString delta(const QString& text) {
  return QStringLiteral(R"([{"insert":"%1\n"}])").arg(text);
}

// Which id is given decides how the question is treated: a content id makes it stored, while a
// temp id without one makes it unsaved.
Problem question(const QString& text, std::optional<QString> tempId, std::optional<Uuid> id = std::nullopt) {
  ProblemContent content;
  content.id = id;
  content.content = delta(text);
  content.answer = delta(QStringLiteral("答案"));
  content.tempId = std::move(tempId);
  Problem p;
  p.content = content;
  return p;
}

// No address is set, so one that is found later can only have come from signing.
CosIndex cosEntry(const QString& key) {
  CosIndex index;
  index.stringUuidKey = key;
  index.contentType = QStringLiteral("image/png");
  return index;
}

// The owner's read-only node holding the given questions, and the arguments of one question of it.
struct Preview {
  NodeEmbedContext context;
  node_sessions::NodeEditorOwner owner;
  // The context has to be complete before the owner is made from it, and its spectrum 7 is the
  // same one that args() passes on.
  explicit Preview(std::vector<Problem> problems) {
    ServerNode node;
    node.kind = ServerNodeKind::problem;
    node.problems = std::move(problems);
    context.node = node;
    context.readOnly = true;
    context.spectrumId = 7;
    owner = node_sessions::makeNodeEditorOwner(context);
  }
  // The question is passed separately from the node's list, so a test can hand in an older version
  // than the one the node holds.
  ProblemEditorArgs args(Problem p) const { return ProblemEditorArgs::of(owner, std::move(p), 7); }
};

// Waits for the build without watching the provider. Tests that need the holder to stay, to
// invalidate or read it later, add a watcher of their own first.
ProblemEditorState awaitState(state::StateContainer& container, const ProblemEditorArgs& args) {
  return test::runTask(app_state::awaitHolderValue(container, previewProblemProvider(args)));
}

QString plain(const ProblemEditorState& s) {
  return richtext::documentPlainText(s.contentController->document()).trimmed();
}

}  // namespace

class TestProblemPreviewState : public QObject {
  Q_OBJECT

 private slots:
  // The node preview's newer version of the question wins; a question it does not hold shows as given.
  // A stored question (no temp id after preparation) is found by its id, not by the absent temp id.
  void theShownQuestionIsTheNodePreviews_data() {
    QTest::addColumn<QString>("argTempId");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("same temp id, newer text") << "t-1" << false << "新的题干";
    QTest::newRow("no such temp id") << "t-9" << false << "旧的题干";
    // The empty temp id in this row is not used; the stored flag makes the test build its question
    // from the id instead.
    QTest::newRow("a stored question by its id") << QString() << true << "第二题新版";
  }
  void theShownQuestionIsTheNodePreviews() {
    QFETCH(QString, argTempId);
    QFETCH(bool, stored);
    QFETCH(QString, shown);
    const Uuid secondId = Uuid::generate();
    // The first question is a decoy. It has no temp id either, so comparing absent temp ids would
    // wrongly pick it for the stored row and show "第一题".
    Preview p({question(QStringLiteral("第一题"), std::nullopt, Uuid::generate()),
               question(QStringLiteral("第二题新版"), std::nullopt, secondId),
               question(QStringLiteral("新的题干"), QStringLiteral("t-1"))});
    Gate gate;
    gate.open();
    state::StateContainer container(gated(gate));
    const Problem given = stored ? question(QStringLiteral("第二题"), std::nullopt, secondId)
                                 : question(QStringLiteral("旧的题干"), argTempId);
    QCOMPARE(plain(awaitState(container, p.args(given))), shown);
  }

  // Only a stored content's media are signed, and of them only those not waiting to upload.
  void onlyStoredMediaAreSigned() {
    Gate gate;
    gate.open();
    state::StateContainer container(gated(gate));
    // The waiting upload is recognised by its key within spectrum 7, the spectrum the arguments
    // below carry.
    media::PendingMediaUpload waiting;
    waiting.embedUuid = QStringLiteral("waiting");
    waiting.spectrumId = 7;
    container.notifier(media::pendingMediaProvider).registerUpload(waiting);

    // Unsaved means a temp id and no content id. Its entry "a" is the same key that does get
    // signed in the second half, so the key itself is not what holds it back.
    Problem unsaved = question(QStringLiteral("未保存"), QStringLiteral("t-2"));
    unsaved.content->cosIndexes = {cosEntry(QStringLiteral("a"))};
    Preview first({unsaved});
    awaitState(container, first.args(unsaved));
    QVERIFY(gate.asked.isEmpty());

    Problem saved = question(QStringLiteral("已保存"), std::nullopt, Uuid::generate());
    saved.content->cosIndexes = {cosEntry(QStringLiteral("a")), cosEntry(QStringLiteral("waiting"))};
    Preview second({saved});
    const ProblemEditorState s = awaitState(container, second.args(saved));
    // Comparing the whole list proves two things: "a" was asked for exactly once and "waiting" not
    // at all.
    QCOMPARE(gate.asked, QStringList{QStringLiteral("a")});
    QCOMPARE(s.content.cosIndexes[0].stringUrl, std::optional(QStringLiteral("https://media.test/signed/a")));
    QVERIFY(!s.content.cosIndexes[1].stringUrl);
  }

  void aFailedSigningFailsTheQuestion() {
    Gate gate;
    // The gate is open, so the request is not held; it fails as soon as it is made.
    gate.fail = true;
    gate.open();
    state::StateContainer container(gated(gate));
    Problem saved = question(QStringLiteral("已保存"), std::nullopt, Uuid::generate());
    saved.content->cosIndexes = {cosEntry(QStringLiteral("a"))};
    Preview p({saved});
    // The exception keeps its type on the way through the provider and the await, so the caller
    // sees the signing's own error.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitState(container, p.args(saved)));
  }

  // The view shows the skeleton while the media are signed, and the shared error view when that fails.
  void theViewShowsTheSkeletonThenTheFailure() {
    Gate gate;
    gate.fail = true;
    // The gate is still closed, so the build stays pending and the skeleton can be observed before
    // the failure is let through.
    state::StateContainer container(gated(gate));
    Problem saved = question(QStringLiteral("已保存"), std::nullopt, Uuid::generate());
    saved.content->cosIndexes = {cosEntry(QStringLiteral("a"))};
    Preview p({saved});
    // Declared after the container, so the view is destroyed before the container it refers to.
    learning::ProblemPreview view(container, p.args(saved));
    QTRY_VERIFY(view.findChild<QWidget*>(QStringLiteral("question-quill-skeleton")));
    // Releases the held request, which then throws because fail was set at the start.
    gate.open();
    QTRY_VERIFY(view.findChild<views::ErrorMessageView*>());
    QVERIFY(!view.contentView());
  }

  // A new state's controllers replace the old pair, disposed once; the same pair is left alone.
  void replacedControllersAreDisposedOnce() {
    // The same controller fills both the content and the answer slot, so disposing of the pair has
    // to cope with meeting one object twice.
    const auto shared = std::make_shared<RichTextController>(richtext::Delta());
    const auto other = std::make_shared<RichTextController>(richtext::Delta());
    ProblemEditorState previous{.contentController = shared, .answerController = shared};
    // The copy shares its pointers with the original, which is what an update that keeps its
    // controllers looks like; disposing here would break the text still on screen.
    ProblemEditorState same = previous;
    learning::disposeReplacedProblemEditorState(same, previous);
    QVERIFY(!shared->isDisposed());
    ProblemEditorState next{.contentController = other, .answerController = other};
    learning::disposeReplacedProblemEditorState(next, previous);
    QVERIFY(shared->isDisposed());
    QVERIFY(!other->isDisposed());
    // Without a previous state there is nothing to replace, so the new state's controllers have to
    // survive.
    learning::disposeReplacedProblemEditorState(next, std::nullopt);
    QVERIFY(!other->isDisposed());

    Gate gate;
    gate.open();
    state::StateContainer container(gated(gate));
    const Problem q = question(QStringLiteral("题"), QStringLiteral("t-3"));
    Preview p({q});
    // The watcher keeps the holder alive between the two awaits, so the rebuild below replaces a
    // state that is still held.
    QObject watcher;
    container.watch(previewProblemProvider(p.args(q)), &watcher);
    const ProblemEditorState first = awaitState(container, p.args(q));
    // The second half repeats the check through the provider: a rebuild makes new controllers, and
    // the old ones have to be disposed by then although first still holds pointers to them.
    container.invalidate(previewProblemProvider(p.args(q)));
    const ProblemEditorState second = awaitState(container, p.args(q));
    QVERIFY(second.contentController != first.contentController);
    QVERIFY(first.contentController->isDisposed());
    QVERIFY(first.answerController->isDisposed());
    QVERIFY(!second.contentController->isDisposed());
  }

  // The holder goes while its media are being signed: the state that comes later keeps no controller.
  void aBuildThatEndsAfterItsHolderDisposesItsControllers() {
    // The count covers the whole process, so the test compares against the value at its start and
    // does not expect zero.
    const int before = RichTextController::liveCount();
    Gate gate;
    {
      state::StateContainer container(gated(gate));
      Problem saved = question(QStringLiteral("已保存"), std::nullopt, Uuid::generate());
      saved.content->cosIndexes = {cosEntry(QStringLiteral("a"))};
      Preview p({saved});
      {
        // The watcher lives only for this inner block. When it goes, the holder loses its watcher
        // while the signing request is still held by the gate.
        QObject watcher;
        container.watch(previewProblemProvider(p.args(saved)), &watcher);
        // Leaving the block before the request was made would test a build that never got as far
        // as signing, so the test waits for it first.
        QTRY_COMPARE(gate.asked.size(), 1);
      }
      gate.open();
      // Checked while the container is still alive, so the container's own teardown cannot be what
      // released the controllers.
      QTRY_COMPARE(RichTextController::liveCount(), before);
    }
    QCOMPARE(RichTextController::liveCount(), before);
  }

  void mediaAddressesNameTheirKey_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("key");
    QTest::newRow("scope and key") << "cos://scope/key"
                                   << "key";
    QTest::newRow("a key with slashes") << "cos://scope/a/b"
                                        << "a/b";
    // An empty expected key means that the address names none. Scope and key both have to be
    // present and the scheme has to be cos.
    QTest::newRow("no scope") << "cos://key" << QString();
    QTest::newRow("nothing after the scope") << "cos://scope/" << QString();
    QTest::newRow("nothing before the slash") << "cos:///key" << QString();
    QTest::newRow("another scheme") << "https://scope/key" << QString();
  }
  void mediaAddressesNameTheirKey() {
    QFETCH(QString, address);
    QFETCH(QString, key);
    // An address without a key gives no value, which value_or turns into the empty string of the
    // data rows.
    QCOMPARE(learning::previewMediaKeyOfAddress(address).value_or(QString()), key);
  }

  // A removed reference leaves the shown content; its builders follow.
  void aRemovedReferenceLeavesTheShownContent() {
    Gate gate;
    gate.open();
    state::StateContainer container(gated(gate));
    Problem q = question(QStringLiteral("题"), QStringLiteral("t-4"));
    // The question is unsaved, so these entries are not signed and the test is about the removal
    // alone.
    q.content->cosIndexes = {cosEntry(QStringLiteral("a")), cosEntry(QStringLiteral("b"))};
    Preview p({q});
    QObject watcher;
    // Keeps the holder and its state in place, so that the removal and the read below work on the
    // state awaited here.
    container.watch(previewProblemProvider(p.args(q)), &watcher);
    const ProblemEditorState first = awaitState(container, p.args(q));
    container.notifier(previewProblemProvider(p.args(q))).removeMediaReference(QStringLiteral("a"));
    // Read without waiting: the removal has to take effect at once and not through a new build.
    const ProblemEditorState* now = container.read(previewProblemProvider(p.args(q))).valueOrNull();
    QCOMPARE(int(now->content.cosIndexes.size()), 1);
    QCOMPARE(now->content.cosIndexes[0].stringUuidKey, QStringLiteral("b"));
    // The controller is still the same object, so the text being shown is not replaced when only
    // its list of references changes.
    QCOMPARE(now->contentController, first.contentController);
  }
};

QTEST_MAIN(TestProblemPreviewState)
#include "test_problem_preview_state.moc"
