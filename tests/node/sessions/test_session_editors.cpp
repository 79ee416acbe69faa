// What node editor bodies share: scope ids, the single-line title, the session
// flows merged over the working copy, quiet pushes, and the question selection.
#include <qcoro/qcorotask.h>
#include <QtTest>

#include "delta_json.h"
#include "frame/phase/completion.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/node_session_editors.h"
#include "normalisation.h"
#include "richtext/clipboard/paste_pipeline.h"

using namespace vorlen;
using namespace vorlen::node_sessions;

namespace {

SolutionFlow flowOf(const QString& scopeRefId, int segments) {
  SolutionFlow flow;
  flow.scopeRefId = scopeRefId;
  flow.segments.resize(size_t(segments));
  return flow;
}

// A content that never finishes loading.
class NeverLoads : public EditContent {
 public:
  using EditContent::EditContent;
  QCoro::Task<NodeContentState> build(state::Ref) override {
    frame::Completion never;
    co_await never;
    co_return NodeContentState{};
  }
};

}  // namespace

class TestSessionEditors : public QObject {
  Q_OBJECT
 private slots:
  void editorScopeIdsAreUnique() {
    const QString a = newEditorScopeId();
    QVERIFY(!a.isEmpty());
    QVERIFY(a != newEditorScopeId());
  }

  void theTitleIsOneLine() {
    NodeSessionEditors editors;
    editors.titleController = richtext::clipboard::createRichTextController(
        richtext::documentFromStoredText(QStringLiteral(R"([{"insert":"一\n二\n"}])")));
    QCOMPARE(editors.titleDeltaJson(), QStringLiteral(R"([{"insert":"一 二\n"}])"));
    editors.titleController->dispose();
  }

  void sessionFlowsMergeOverTheWorkingCopy() {
    state::StateContainer c;
    QObject view;
    c.watch(nodeEditSessionStackProvider, &view);
    const Uuid node = Uuid::generate();
    QVERIFY(mergeSessionSolutionFlows(c, node).empty());
    NodeEditSession session;
    session.node.id = node;
    session.links->replaceFlowDrafts({flowOf("q1", 2), flowOf("q2", 1)});
    c.notifier(nodeEditSessionStackProvider).pushUnique(session);
    const auto merged = mergeSessionSolutionFlows(c, node);
    QCOMPARE(merged.size(), size_t(2));
    QCOMPARE(merged[0].scopeRefId, QStringLiteral("q1"));
  }

  void quietPushesMeetADisposedContainer() {
    auto c = std::make_unique<state::StateContainer>();
    c->dispose();
    NodeEditSession session;
    pushSessionQuietly(c.get(), session);
    removeSessionsQuietly(c.get(), session.node.id);
    pushSessionQuietly(nullptr, session);
  }

  void selectingAQuestionWhileLoadingDoesNothing() {
    state::StateContainer c({editContentProvider.overrideWith(
        [](const NodeEditorOwner& owner) { return std::make_unique<NeverLoads>(owner); })});
    const NodeEditorOwner owner = makeNodeEditorOwner({});
    QVERIFY(c.read(editContentProvider(owner)).isLoading());
    c.notifier(editContentProvider(owner)).selectProblem(1);
    QVERIFY(c.read(editContentProvider(owner)).isLoading());
    QVERIFY(!c.read(editContentProvider(owner)).valueOrNull());
  }
};

QTEST_MAIN(TestSessionEditors)
#include "test_session_editors.moc"
