// Copy and paste in the node editors' rich fields: every editable field copies with its proof, so a
// formula copied and pasted back within 5 minutes comes in as a formula of its own (a fresh template id);
// in the question's content and answer, a lecture's body and a flow field.
#include <QtTest>

#include "fake_clipboard.h"
#include "math_embed.h"
#include "node_flow_world.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/editor/component_clipboard.h"

using namespace vorlen::test::node_flow;
using vorlen::richtext::editor::RichTextEditor;
using vorlen::richtext::editor::TextSelection;

namespace {

std::optional<QString> templateIdAt(vorlen::richtext::editor::RichTextController& controller, qint64 offset) {
  const auto leaf = controller.leafAt(offset).leaf;
  const auto math = leaf && leaf->isEmbed() ? vorlen::richtext::mathEmbedDataOf(leaf->embed()) : std::nullopt;
  return math ? math->templateId : std::nullopt;
}

// Puts a formula (template id "t1") at the field's start, copies it with the keys and pastes it at the
// end; the pasted formula's template id.
std::optional<QString> copyAndPasteAFormula(RichTextEditor* field, vorlen::test::FakeClipboard& clipboard) {
  auto* controller = field->controller();
  vorlen::richtext::Delta formula;
  formula.insertEmbed(vorlen::richtext::createMathEmbed(QStringLiteral("x^2"), std::nullopt, std::nullopt,
                                                        QStringLiteral("t1")));
  controller->replaceText(0, 0, formula, TextSelection{0, 1});
  field->setFocus();
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  if (!waitFor([&] { return clipboard.html.has_value(); })) return std::nullopt;
  const qint64 end = controller->length() - 1;
  controller->updateSelection(TextSelection::collapsed(end));
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  if (!waitFor([&] { return controller->length() == end + 2; })) return std::nullopt;
  return templateIdAt(*controller, end);
}

}  // namespace

class TestNodeRichCopy : public QObject {
  Q_OBJECT
 private slots:
  void init() { vorlen::richtext::editor::recordInternalCopy({}); }

  void aFormulaPastedBackIsAFormulaOfItsOwn_data() {
    QTest::addColumn<QString>("field");
    for (const char* field : {"question content", "answer", "lecture body", "flow field"})
      QTest::newRow(field) << QString::fromLatin1(field);
  }
  void aFormulaPastedBackIsAFormulaOfItsOwn() {
    QFETCH(QString, field);
    vorlen::test::FakeClipboard clipboard;
    FlowWorld world;
    RichTextEditor* editor = nullptr;
    if (field == u"lecture body") {
      NodeEditPage* lecture = world.open(QStringLiteral("单调"));
      QVERIFY(lecture);
      auto* body = lecture->findChild<vorlen::node_fields::IntroBodyEditor*>();
      QVERIFY(body);
      editor = body->findChild<RichTextEditor*>();
    } else {
      vorlen::node_editor::ProblemEditorView* question = world.openQuestion();
      QVERIFY(question);
      if (field == u"question content") editor = question->contentEditor();
      if (field == u"answer") editor = question->answerEditor();
      if (field == u"flow field") {
        SolutionFlowEditorPage* page = world.editFlow(question);
        QVERIFY(page);
        editor = page->fields()[0];
      }
    }
    QVERIFY(editor);
    const std::optional<QString> pasted = copyAndPasteAFormula(editor, clipboard);
    QVERIFY(pasted);
    QVERIFY(*pasted != QStringLiteral("t1"));
    QVERIFY(clipboard.html->contains(QStringLiteral("vor_len-quill-proof-v1")));
  }
};

QTEST_MAIN(TestNodeRichCopy)
#include "test_node_rich_copy.moc"
