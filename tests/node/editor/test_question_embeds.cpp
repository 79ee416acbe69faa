// The question editor against the stand-in with a question that holds every non-media embed: formulas
// typeset and edited in place, to-dos of two authors in the author's types, node references, and its
// solution flow previewed below it on the flow canvas and in a fullscreen view.
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "await_task.h"
#include "embed_forms.h"
#include "flow/canvas/segment_card_painter.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/views/scoped_flow_view.h"
#include "flow_fixtures.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "math_embed.h"
#include "node/editor/problem_editor_page.h"
#include "question_page_window.h"
#include "richtext/editors/formula/math_input_dialog.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/editors/todo/todo_viewer_binding.h"
#include "richtext/embed_views/scoped_flow_preview_state.h"
#include "richtext/embed_views/todo_viewer.h"
#include "screenshots.h"
#include "signed_in_world.h"
#include "todo_embed.h"

using namespace vorlen;
using namespace vorlen::node_editor;
using test::SignedInWorld;

namespace {

// The seeded question with a built formula, a typed one with its size, to-dos of the signed-in author and
// of a colleague, and a node reference.
const Uuid kQuestion = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e35");

Json op(const Json& insert) {
  return Json{{"insert", insert}};
}

// Its flow: the stem step listing clue a, a step that uses it in its derivation with a formula.
SolutionFlow questionFlow() {
  using namespace flow_fixtures;
  SolutionFlow flow = flowFrom("A/s B", "A>B");
  flow.scopeRefId = kQuestion.text();
  flow.segments[0].propositionIds = clueIds("a");
  flow.segments[0].derivationDelta = clueDelta("由题设 #a");
  Json ops = Json::array();
  ops.push_back(op("代入 "));
  ops.push_back(op(clueEmbedOf(u'a')));
  ops.push_back(op(" 得 "));
  ops.push_back(op(richtext::createMathEmbed(uR"(x=\frac{1}{2})"_qs)));
  ops.push_back(op("\n"));
  flow.segments[1].derivationDelta = toQString(ops.dump());
  flow.propositionLedger = std::vector{clueFrom(u'a', u"x>0"_qs)};
  return flow;
}

// The page as the app shows it, tall enough for the question and its flow, with to-dos shown to their
// author.
struct EmbedsPage : test::PageWindow {
  EmbedsPage(SignedInWorld& world, bool dark) : test::PageWindow(world, kQuestion, dark) {
    window.resize(900, 1100);
    todo::bindTodoViewer(*world.container, &window);
  }
};

std::unique_ptr<SignedInWorld> world() {
  auto w = std::make_unique<SignedInWorld>();
  User me;
  me.id = test::kMe;
  me.authUserId = test::kMe;
  me.authorId = test::kMe;
  const SolutionFlow flow = questionFlow();
  w->makeContainer(me, {flow_editor::scopedFlowProvider.overrideWith([flow](state::Ref, const QString& key) {
                     return key == richtext::flowPreviewScopeKey(SolutionFlowScopeKind::problem,
                                                                 kQuestion.text())
                                ? std::optional(flow)
                                : std::nullopt;
                   })});
  const std::string meId = test::kMe.text().toStdString();
  w->server.seed(Json{
      {"users", {{{"authUserId", meId}, {"scopeNames", {"author"}}}}},
      {"todoTypes",
       {{{"authUserId", meId}, {"id", 101}, {"name", "复核"}, {"icon", "bug"}, {"color", "#F43F5E"}},
        {{"authUserId", meId}, {"id", 102}, {"name", "想法"}, {"icon", "idea"}, {"color", "#F59E0B"}}}}});
  test::seed(*w);
  return w;
}

QList<QWidget*> shown(QWidget* root, const QString& name) {
  QList<QWidget*> out;
  for (QWidget* w : root->findChildren<QWidget*>(name)) {
    if (w->isVisible() && w->width() > 0) out << w;
  }
  std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
    return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
  });
  return out;
}

void click(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

}  // namespace

class QuestionEmbedsTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { richtext::currentTodoViewer().setAuthorId(std::nullopt); }

  void theQuestionShowsItsEmbedsAndFlow() {
    auto w = world();
    EmbedsPage page(*w, false);
    QVERIFY(page.waitForEditors());
    auto* content = page.page->contentEditor();
    // The signed-in author's types arrive from the server; only their own to-do is shown and copied.
    QTRY_COMPARE(richtext::currentTodoViewer().types().size(), size_t(3));
    QCOMPARE(richtext::currentTodoViewer().authorId(), std::optional(test::kMe.text()));
    const QString copied = content->controller()->plainTextOf(content->controller()->document());
    QVERIFY(copied.contains(u"[TODO: 补一道变式]"_qs));
    QVERIFY(!copied.contains(u"同事的待办"_qs));
    QVERIFY(copied.contains(u"[配方法]"_qs));
    QTRY_COMPARE(shown(content, u"math-embed"_qs).size(), 2);
    // The colleague's to-do takes no room.
    QList<qreal> todoWidths;
    const richtext::editor::RichTextController& controller = *content->controller();
    for (qint64 at = 0; at < controller.length(); ++at) {
      const auto hit = controller.leafAt(at);
      if (hit && hit.offset == at && hit.leaf->isEmbed() &&
          richtext::TodoEmbedData::fromEmbedValue(hit.leaf->embed())) {
        todoWidths << content->embedBoxOf(hit.leaf).value_or(QRectF()).width();
      }
    }
    QCOMPARE(todoWidths.size(), 2);
    QVERIFY(todoWidths[0] > 0);
    QVERIFY(todoWidths[1] <= 0);

    // The preview below: its canvas under its key with a card for each step, its height following the
    // flow's size as the canvas reports it.
    QWidget* preview = page.page->flowPreview();
    QVERIFY(preview);
    auto* view = static_cast<flow_editor::ScopedSolutionFlowView*>(preview);
    QCOMPARE(view->inlineCanvas()->objectName(), u"embed-preview:problem:"_qs + kQuestion.text() + u":g0"_qs);
    auto* canvas = qobject_cast<flow_canvas::SolutionFlowCanvas*>(view->inlineCanvas());
    QVERIFY(canvas);
    QTRY_COMPARE(canvas->layout().placements().size(), size_t(2));
    QVERIFY(canvas->rectOfKey(flow_canvas::segmentCardKey(flow_fixtures::idOf(u'B'))));
    // Its bodies drawn: the derivation's clue card among them.
    QVERIFY(canvas->rectOfKey(flow_canvas::clueEmbedKey(flow_fixtures::clueIdOf(u'a').text())));
    QTRY_VERIFY(view->inlineHeight() != richtext::kInitialInlineFlowHeight);
    VORLEN_CHECK_VIEW(&page.window, u"question_embeds_light"_qs);

    // A tap on the built formula opens the builder for it.
    click(shown(content, u"math-embed"_qs).first());
    formula::MathInputDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = page.window.findChild<formula::MathInputDialog*>()));
    QCOMPARE(dialog->title(), u"编辑数学公式"_qs);
    QCOMPARE(dialog->state()->state().mode, formula::MathInputMode::visual);
    click(dialog->cancelButton());
    QTRY_VERIFY(!page.window.findChild<formula::MathInputDialog*>());

    // A tap on the author's own to-do opens it in the item dialog.
    const QList<QWidget*> todos = shown(content, u"author-todo-embed"_qs);
    QCOMPARE(todos.size(), 1);
    click(todos.first());
    todo::TodoItemDialog* todoDialog = nullptr;
    QTRY_VERIFY((todoDialog = page.window.findChild<todo::TodoItemDialog*>()));
    QVERIFY(todoDialog->isEditing());
    QCOMPARE(todoDialog->selectedTypeId(), 101);
  }

  void fullscreenAndBack() {
    auto w = world();
    EmbedsPage page(*w, true);
    QVERIFY(page.waitForEditors());
    auto* view = static_cast<flow_editor::ScopedSolutionFlowView*>(page.page->flowPreview());
    const QString key = u"embed-fullscreen:problem:"_qs + kQuestion.text();
    for (int round = 1; round <= 2; ++round) {
      click(view->findChild<QWidget*>(u"flow-preview-fullscreen"_qs));
      QWidget* fullscreen = nullptr;
      QTRY_VERIFY((fullscreen = page.window.findChild<QWidget*>(key)));
      // It covers most of the window, inside it.
      const auto placed = [&] {
        const QRect box(fullscreen->mapTo(&page.window, QPoint()), fullscreen->size());
        return page.window.rect().contains(box) && box.width() > page.window.width() * 3 / 4;
      };
      QTRY_VERIFY(placed());
      QVERIFY(view->isFullscreenOpen());
      QVERIFY(!view->inlineCanvas());
      if (round == 1) VORLEN_CHECK_VIEW(&page.window, u"question_flow_fullscreen_dark"_qs);
      click(fullscreen->findChild<QWidget*>(u"flow-fullscreen-close"_qs));
      QTRY_COMPARE(view->generation(), round);
      QVERIFY(!view->keptTransform());
      QCOMPARE(view->inlineCanvas()->objectName(),
               u"embed-preview:problem:"_qs + kQuestion.text() + u":g"_qs + QString::number(round));
      QTRY_VERIFY(!page.window.findChild<QWidget*>(key));
    }
    VORLEN_CHECK_VIEW(&page.window, u"question_embeds_dark"_qs);
  }
};

QTEST_MAIN(QuestionEmbedsTest)
#include "test_question_embeds.moc"
