// The editor state of one problem and the release of its controllers.
#include <qcoro/qcorosignal.h>
#include <QtTest>

#include "../../frame_core/run_task.h"
#include "await_task.h"
#include "frame/app_state/await_holder.h"
#include "node/sessions/problem_content.h"
#include "node/sessions/problem_editor.h"
#include "node/sessions/problem_identity.h"
#include "plain_text.h"

using namespace vorlen;
using namespace vorlen::node_sessions;

namespace {

// Holds a media refresh until opened.
class Gate : public QObject {
  Q_OBJECT
 public:
  void open() {
    opened_ = true;
    emit opened();
  }
  bool isOpen() const { return opened_; }
  int waiting = 0;
  int returned = 0;
 signals:
  void opened();

 private:
  bool opened_ = false;
};

QCoro::Task<std::vector<CosIndex>> refreshThroughGate(Gate* gate, std::vector<CosIndex> indexes) {
  ++gate->waiting;
  if (!gate->isOpen()) co_await qCoro(gate, &Gate::opened);
  for (CosIndex& index : indexes)
    index.stringUrl = QStringLiteral("https://media.test/signed/") + index.stringUuidKey;
  ++gate->returned;
  co_return indexes;
}

CosIndex cosIndex(const QString& key, bool pending) {
  CosIndex index;
  index.stringUuidKey = key;
  index.stringUrl = QStringLiteral("https://media.test/expired/") + key;
  index.contentType = QStringLiteral("image/png");
  if (pending) {
    LocalCosIndex local;
    local.localPath = QStringLiteral("/tmp/") + key;
    index.localCosIndex = local;
  }
  return index;
}

const QString kFlowEmbedText = QStringLiteral(
    R"([{"insert":"见解法"},{"insert":{"solution_flow":{"scopeKind":"problem","scopeRefId":"p1"}}},{"insert":"\n"}])");

ProblemEditorArgs storedArgs() {
  ProblemContent content;
  content.id = Uuid::generate();
  content.content = kFlowEmbedText;
  content.answer = QStringLiteral("x=3");
  content.tempId = QStringLiteral("stale");
  content.cosIndexes = {cosIndex(QStringLiteral("a"), false), cosIndex(QStringLiteral("b"), true)};
  Problem problem;
  problem.content = content;
  static const NodeEditorOwner owner = makeNodeEditorOwner({});
  return ProblemEditorArgs::of(owner, problem);
}

std::vector<state::Override> gated(Gate& gate) {
  Gate* g = &gate;
  return {problemMediaRefreshProvider.overrideWithValue(
      [g](std::vector<CosIndex> indexes) { return refreshThroughGate(g, std::move(indexes)); })};
}

}  // namespace

class TestProblemEditor : public QObject {
  Q_OBJECT
 private slots:
  void buildsPreparedStateWithControllers() {
    Gate gate;
    gate.open();
    const int before = RichTextController::liveCount();
    {
      state::StateContainer container(gated(gate));
      const ProblemEditorArgs args = storedArgs();
      const ProblemEditorState s =
          test::runTask(app_state::awaitHolderValue(container, problemEditorProvider(args)));
      QVERIFY(!s.content.content.contains(QStringLiteral("solution_flow")));
      QVERIFY(s.content.content.contains(QStringLiteral("见解法")));
      QCOMPARE(s.content.answer, QStringLiteral(R"([{"insert":"x=3\n"}])"));
      QVERIFY(!s.content.tempId);
      // The stored entry is refreshed, the pending upload is left as it was.
      QCOMPARE(s.content.cosIndexes[0].stringUrl,
               std::optional(QStringLiteral("https://media.test/signed/a")));
      QCOMPARE(s.content.cosIndexes[1], args.problem.content->cosIndexes[1]);
      QCOMPARE(s.answerController->document().toJsonText(), s.content.answer);
      QVERIFY(!s.contentController->document().hasEmbed());
      QCOMPARE(s.contentController->document().length(), 4);
      QVERIFY(!s.contentController->isDisposed());
      QCOMPARE(RichTextController::liveCount() - before, 2);
      container.dispose();
      QVERIFY(s.contentController->isDisposed());
      QVERIFY(s.answerController->isDisposed());
    }
    QCOMPARE(RichTextController::liveCount(), before);
  }

  void contentWithoutServerIdIsNotRefreshed() {
    Gate gate;
    state::StateContainer container(gated(gate));
    ProblemEditorArgs args = storedArgs();
    args.problem.content->id.reset();
    const ProblemEditorState s =
        test::runTask(app_state::awaitHolderValue(container, problemEditorProvider(args)));
    QCOMPARE(gate.waiting, 0);
    QCOMPARE(s.content.cosIndexes, args.problem.content->cosIndexes);
    QCOMPARE(s.content.tempId, std::optional(QStringLiteral("stale")));
  }

  // A reload keeps the old controllers until the new state is there, then releases them.
  void reloadReleasesTheReplacedState() {
    Gate gate;
    gate.open();
    const int before = RichTextController::liveCount();
    state::StateContainer container(gated(gate));
    const auto& holder = problemEditorProvider(storedArgs());
    QObject owner;
    container.watch(holder, &owner);
    const ProblemEditorState first = test::runTask(app_state::awaitHolderValue(container, holder));
    container.invalidate(holder);
    const ProblemEditorState second = test::runTask(app_state::awaitHolderValue(container, holder));
    QVERIFY(first.contentController->isDisposed());
    QVERIFY(!second.contentController->isDisposed());
    QCOMPARE(RichTextController::liveCount() - before, 2);
  }

  void finishingAfterDisposalKeepsNoControllers_data() {
    QTest::addColumn<bool>("disposeFirst");
    QTest::addColumn<int>("expectedLive");
    QTest::newRow("disposed while loading") << true << 0;
    QTest::newRow("still watched") << false << 2;
  }
  void finishingAfterDisposalKeepsNoControllers() {
    QFETCH(bool, disposeFirst);
    QFETCH(int, expectedLive);
    Gate gate;
    const int before = RichTextController::liveCount();
    state::StateContainer container(gated(gate));
    const auto& holder = problemEditorProvider(storedArgs());
    auto owner = std::make_unique<QObject>();
    container.watch(holder, owner.get());
    QTRY_COMPARE_WITH_TIMEOUT(gate.waiting, 1, 5000);
    if (disposeFirst) {
      owner.reset();
      container.invalidate(holder);  // the editor released it while it loaded
    }
    gate.open();
    QTRY_COMPARE_WITH_TIMEOUT(gate.returned, 1, 5000);
    QCOMPARE(RichTextController::liveCount() - before, expectedLive);
    container.dispose();
    QCOMPARE(RichTextController::liveCount(), before);
  }

  void questionIdentity_data() {
    QTest::addColumn<QString>("contentId");
    QTest::addColumn<QString>("ownId");
    QTest::addColumn<QString>("tempId");  // "-" for none
    QTest::addColumn<QString>("rawId");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("hasUuid");
    const QString a = QStringLiteral("5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e31");
    const QString b = QStringLiteral("5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e32");
    QTest::newRow("content id first") << a << b << "t" << a << "id-" + a << true;
    QTest::newRow("then the content's id") << "" << b << "t" << b << "id-" + b << true;
    QTest::newRow("then the trimmed temp id") << ""
                                              << ""
                                              << " tmp "
                                              << "tmp"
                                              << "temp-tmp" << false;
    QTest::newRow("a temp id that is a uuid") << ""
                                              << "" << a << a << "temp-" + a << true;
    QTest::newRow("blank temp id gives none") << ""
                                              << ""
                                              << "  "
                                              << ""
                                              << "" << false;
    QTest::newRow("nothing at all") << ""
                                    << ""
                                    << "-"
                                    << ""
                                    << "" << false;
  }
  void questionIdentity() {
    QFETCH(QString, contentId);
    QFETCH(QString, ownId);
    QFETCH(QString, tempId);
    QFETCH(QString, rawId);
    QFETCH(QString, key);
    QFETCH(bool, hasUuid);
    Problem p;
    if (!contentId.isEmpty()) p.contentId = Uuid::fromText(contentId);
    ProblemContent content;
    if (!ownId.isEmpty()) content.id = Uuid::fromText(ownId);
    if (tempId != u"-") content.tempId = tempId;
    p.content = content;
    const ProblemIdentity identity = ProblemIdentity::of(p);
    QCOMPARE(identity.rawId.value_or(QString()), rawId);
    QCOMPARE(identity.key.value_or(QString()), key);
    QCOMPARE(identity.uuid.has_value(), hasUuid);
    QCOMPARE(identity.uuidString.has_value(), hasUuid);
  }

  // Stored texts that are no Delta JSON open as their plain text, so a save cannot write them back empty.
  void plainStoredTextsOpenAsText() {
    ProblemContent content;
    content.id = Uuid::generate();
    content.content = QStringLiteral("已知 x+1=3");
    content.answer = QStringLiteral("x=2");
    const ProblemEditorState s = ProblemEditor::createState(content);
    QCOMPARE(richtext::documentPlainText(s.contentController->document()), QStringLiteral("已知 x+1=3\n"));
    QCOMPARE(richtext::documentPlainText(s.answerController->document()), QStringLiteral("x=2\n"));
    s.disposeControllers();
  }
};

QTEST_MAIN(TestProblemEditor)
#include "test_problem_editor.moc"
