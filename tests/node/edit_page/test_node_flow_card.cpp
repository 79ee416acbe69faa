// The flow card of a question in the node editor, in the app against the stand-in with the shipped seed:
// the seeded flow as the editor would open it, its blocking issues with a warning button, the preview's
// height and key, full screen, and "进入Vorlen编辑器".
#include <QtTest>

#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/views/scoped_flow_view.h"
#include "node/editor/flow_editor_binding.h"
#include "node_flow_world.h"
#include "richtext/embed_views/scoped_flow_preview_state.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_flow;

namespace {

Json seedFile(const char* name) {
  QFile file(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) qFatal("seed file missing");
  return parseJson(file.readAll());
}

const QString kMinimum = QStringLiteral("5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e21");
// The clue the seeded flow's stem step explains.
const QString kStemClue = QStringLiteral("c1a00000-0000-4000-8000-000000000001");

struct CardWorld {
  StandInHost host{seedFile("seed.json")};
  AuthorApp app{host.server, host.folder.path()};
  std::unique_ptr<WorkspaceWindow> w;

  explicit CardWorld(bool dark = false) {
    host.server.seed(seedFile("seed_questions.json"));
    host.server.seed(seedFile("seed_flows.json"));
    workspace::installChildNodeSection();
    app.start();
    w = std::make_unique<WorkspaceWindow>(app, dark);
  }
  flow_editor::ScopedSolutionFlowView* cardOf(const QString& title) {
    if (!w->page()) return nullptr;
    const ServerNode* node = nodeTitled(app.state(), title);
    if (!node || !w->clickNode(node->id, Qt::LeftButton, true)) return nullptr;
    node_edit::NodeEditPage* page = w->editPage();
    flow_editor::ScopedSolutionFlowView* card = nullptr;
    waitFor([&] {
      card = page ? page->findChild<flow_editor::ScopedSolutionFlowView*>() : nullptr;
      return card && card->isVisible();
    });
    return card;
  }
};

}  // namespace

class TestNodeFlowCard : public QObject {
  Q_OBJECT
 private slots:
  void theSeededQuestionShowsItsFlowWithItsIssues() {
    for (const bool dark : {false, true}) {
      CardWorld world(dark);
      flow_editor::ScopedSolutionFlowView* card = world.cardOf(QStringLiteral("二次函数的最值"));
      QVERIFY(card);
      QCOMPARE(card->inputs().flow->segments.size(), size_t(4));
      QVERIFY(!card->inputs().issues.empty());
      auto* warning = card->findChild<QAbstractButton*>(QStringLiteral("flow-preview-issues"));
      QVERIFY(warning && warning->isVisible());
      QStringList messages;
      for (const auto& issue : card->inputs().issues) messages << issue.message;
      QCOMPARE(warning->toolTip(), messages.join(u'\n'));
      QVERIFY(warning->isEnabled());
      QCOMPARE(card->inlineCanvas()->objectName(), u"embed-preview:problem:"_qs + kMinimum + u":g0"_qs);
      // The stem step shows the question's stem, and under it the clue its explanation holds.
      auto* canvas = qobject_cast<flow_canvas::SolutionFlowCanvas*>(card->inlineCanvas());
      QVERIFY(canvas);
      std::optional<QRectF> stem;
      QTRY_VERIFY((stem = canvas->rectOfKey(u"stem-card-question-projection"_qs)).has_value());
      const std::optional<QRectF> stemClue = canvas->rectOfKey(u"proposition-embed-"_qs + kStemClue);
      QVERIFY(stemClue && stemClue->top() > stem->bottom());
      // The preview follows the laid-out flow within its bounds.
      QTRY_VERIFY(card->inlineHeight() != richtext::kInitialInlineFlowHeight);
      QVERIFY(card->inlineHeight() >= 240 && card->inlineHeight() <= 600);
      card->window()->resize(1200, 1400);
      VORLEN_CHECK_VIEW(card, dark ? u"flow-card-issues-dark"_qs : u"flow-card-issues-light"_qs);
      card->window()->resize(1200, 760);
      // Full screen, then a fresh preview under the next generation.
      card->findChild<QAbstractButton*>(QStringLiteral("flow-preview-fullscreen"))->click();
      const QString fullscreenKey = u"embed-fullscreen:problem:"_qs + kMinimum;
      QWidget* fullscreen = nullptr;
      QTRY_VERIFY((fullscreen = world.w->window.findChild<QWidget*>(fullscreenKey)));
      fullscreen->findChild<QAbstractButton*>(QStringLiteral("flow-fullscreen-close"))->click();
      QTRY_VERIFY(card->inlineCanvas() &&
                  card->inlineCanvas()->objectName() == u"embed-preview:problem:"_qs + kMinimum + u":g1"_qs);
    }
  }

  void aFlowWithoutIssuesHasNoWarningAndOpensTheEditor() {
    for (const bool dark : {false, true}) {
      CardWorld world(dark);
      flow_editor::ScopedSolutionFlowView* card = world.cardOf(QStringLiteral("匀加速直线运动"));
      QVERIFY(card);
      QCOMPARE(card->inputs().flow->segments.size(), size_t(4));
      QVERIFY(card->inputs().issues.empty());
      QVERIFY(!card->findChild<QAbstractButton*>(QStringLiteral("flow-preview-issues")));
      QTRY_VERIFY(card->inlineHeight() != richtext::kInitialInlineFlowHeight);
      VORLEN_CHECK_VIEW(card, dark ? u"flow-card-dark"_qs : u"flow-card-light"_qs);
      if (dark) continue;
      auto* open = card->findChild<QAbstractButton*>(QStringLiteral("flow-preview-edit"));
      QCOMPARE(open->text(), u"进入Vorlen编辑器"_qs);
      open->click();
      QVERIFY(waitFor(
          [&] { return world.w->window.findChild<flow_editor::SolutionFlowEditorPage*>() != nullptr; }));
    }
  }

  // The binding over the open working copy: a section's flow by its node id, none for a ref that is no
  // UUID, and the open session's draft over the document.
  void theBindingReadsTheWorkingCopy() {
    CardWorld world;
    QVERIFY(world.w->page());
    state::StateContainer& container = *world.app.container;
    const ServerNode* section = nodeTitled(world.app.state(), QStringLiteral("配方法"));
    QVERIFY(section);
    node_sessions::NodeEmbedContext context;
    context.spectrumId = 1;
    const auto found = node_editor::buildFlowEditorBinding(
        container, context, nullptr, nullptr, SolutionFlowScopeKind::section, section->id.text());
    QCOMPARE(found.context.source, node_editor::SolutionFlowDraftSourceKind::globalFlows);
    QCOMPARE(found.context.flow->segments.size(), size_t(2));
    QVERIFY(!found.session);
    const auto none = node_editor::buildFlowEditorBinding(container, context, nullptr, nullptr,
                                                          SolutionFlowScopeKind::section, u"配方法"_qs);
    QVERIFY(!none.context.flow);
    QCOMPARE(none.context.source, node_editor::SolutionFlowDraftSourceKind::none);
    // A read-only view reads no document flows.
    context.readOnly = true;
    QVERIFY(!node_editor::buildFlowEditorBinding(container, context, nullptr, nullptr,
                                                 SolutionFlowScopeKind::section, section->id.text())
                 .context.flow);
  }
};

QTEST_MAIN(TestNodeFlowCard)
#include "test_node_flow_card.moc"
