// The builder session behind the visual mode: when the layer editor's text reaches the tree, how nodes are
// matched by id, the commit before every step, the grid operations and the path they cut back, and what a
// paste may bring into the layer editor.
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include "await_task.h"
#include "embed_forms.h"
#include "fake_clipboard.h"
#include "math_embed.h"
#include "richtext/editor/component_clipboard.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/formula/math_builder_session.h"
#include "richtext/editors/formula/math_layer_document.h"
#include "test_helpers.h"

using namespace vorlen;
using namespace vorlen::formula;
using richtext::editor::TextSelection;

namespace {

// The composite node at index i of a sequence.
MathCompositeNode* nodeAt(const MathSequence& sequence, size_t i) {
  return static_cast<MathCompositeNode*>(sequence.elements.at(i).get());
}

QString tree(const MathSequence& sequence) {
  return richtext::compactJsonText(sequence.toJson());
}

void type(MathBuilderSession& session, const QString& text) {
  auto* controller = session.layerController();
  const qint64 at = controller->selection().extent;
  controller->replaceText(at, 0, text, TextSelection::collapsed(at + text.size()),
                          richtext::editor::ChangeSource::user);
}

}  // namespace

class MathBuilderSessionTest : public QObject {
  Q_OBJECT
 private slots:
  void typingSyncsLaterCaretMovesNever() {
    MathCodeInput code;
    MathBuilderSession session(&code, std::nullopt, std::nullopt);
    QSignalSpy revisions(&session, &MathBuilderSession::revisionChanged);
    session.layerController()->updateSelection(TextSelection::collapsed(0));
    QVERIFY(!session.syncPending());
    type(session, u"x+1"_qs);
    QVERIFY(session.syncPending());
    QVERIFY(session.root().isEmpty());
    QVERIFY(revisions.wait(1000));
    QCOMPARE(tree(session.root()), sq("{'elements':[{'type':'text','text':'x+1'}]}"));
    session.layerController()->updateSelection(TextSelection::collapsed(1));
    QVERIFY(!session.syncPending());
    // Typing and deleting the same character still syncs, and leaves the tree as it was.
    type(session, u"y"_qs);
    session.layerController()->replaceText(1, 1, QString(), TextSelection::collapsed(1));
    QVERIFY(session.syncPending());
    QVERIFY(revisions.wait(1000));
    QCOMPARE(tree(session.root()), sq("{'elements':[{'type':'text','text':'x+1'}]}"));
  }

  void aCodeOnlyStartPutsItsLatexInTheField() {
    MathCodeInput code;
    MathBuilderSession session(&code, uR"(\pi)"_qs, std::nullopt);
    QCOMPARE(code.text(), uR"(\pi)"_qs);
    QVERIFY(session.root().isEmpty());
    QCOMPARE(session.layerController()->length(), 1);
  }

  void everyStepCommitsFirst() {
    MathCodeInput code;
    MathBuilderSession session(&code, std::nullopt, std::nullopt);
    session.insertTemplate(MathTemplateKind::fraction);
    session.commitLayerEditor();
    MathCompositeNode* fraction = nodeAt(session.root(), 0);
    session.openNode(fraction);
    session.openSlot(fraction, 1);
    type(session, u"2"_qs);
    session.goUp();  // no waiting: the typing is in the tree before the step
    QCOMPARE(fraction->toLatex(), uR"(\frac{\;}{2})"_qs);
    session.goToLevel(0);
    type(session, u"+"_qs);
    session.commitLayerEditor();
    QVERIFY(!session.syncPending());
    QCOMPARE(session.root().toLatex(), uR"(\frac{\;}{2}+)"_qs);
    // The tree's node survives the round through the editor: the same object, with what it holds.
    QCOMPARE(nodeAt(session.root(), 0), fraction);
    session.clearCurrentLayer();
    QVERIFY(session.root().isEmpty());
    QCOMPARE(session.layerController()->length(), 1);
  }

  void copiesInOneLevelShareAnIdAndTheFirstIsTheNode() {
    MathCodeInput code;
    MathBuilderSession session(&code, std::nullopt, std::nullopt);
    session.insertTemplate(MathTemplateKind::sqrt);
    session.commitLayerEditor();
    MathCompositeNode* root = nodeAt(session.root(), 0);
    session.openNode(root);
    session.openSlot(root, 0);
    type(session, u"3"_qs);
    session.goToLevel(0);
    // The embed written before the slot was filled is pasted after the loaded one.
    auto* controller = session.layerController();
    const Json copy = controller->leafAt(0).leaf->embed();
    controller->replaceEmbed(1, 0, copy, nullptr, TextSelection::collapsed(2));
    session.commitLayerEditor();
    QCOMPARE(session.root().elements.size(), size_t(2));
    QCOMPARE(nodeAt(session.root(), 0), root);
    QVERIFY(nodeAt(session.root(), 1) != root);
    QCOMPARE(nodeAt(session.root(), 1)->id, root->id);
    // A tap on either opens the first.
    const auto tapped = richtext::mathEmbedDataOf(controller->leafAt(1).leaf->embed());
    session.onLayerEmbedTap(richtext::locatedMathEmbed(1, *tapped));
    QCOMPARE(std::get<MathCompositeNode*>(session.path().back()), root);
  }

  void gridOperationsCutThePathBack() {
    MathCodeInput code;
    MathBuilderSession session(&code, std::nullopt, std::nullopt);
    session.insertTemplate(MathTemplateKind::matrix);
    session.commitLayerEditor();
    auto* grid = static_cast<MathGridNode*>(nodeAt(session.root(), 0));
    session.openNode(grid);
    session.openSlot(grid, 3);
    QCOMPARE(session.pathLabels().last(), u"(2, 2)"_qs);
    type(session, u"d"_qs);
    // Removing the row of the open cell: what was typed is kept until then, and the path goes back to the
    // grid.
    session.removeLastGridRow(grid);
    QCOMPARE(session.currentCompositeNode(), grid);
    QCOMPARE(grid->rows(), 1);
    session.addGridRow(grid);
    session.openSlot(grid, 1);
    session.removeLastGridColumn(grid);
    QCOMPARE(session.currentCompositeNode(), grid);
    QCOMPARE(grid->cols(), 1);
    QCOMPARE(grid->toLatex(), uR"(\begin{matrix} \; \\ \; \end{matrix})"_qs);
    session.removeLastGridColumn(grid);
    QCOMPARE(grid->cols(), 1);
    session.addGridColumn(grid);
    session.addGridColumn(grid);
    QCOMPARE(grid->partLabel(5), u"(2, 3)"_qs);
  }

  void aStoredTreeLoadsIntoTheEditor() {
    MathCodeInput code;
    const Json visual =
        jq("{'elements':[{'type':'text','text':'a+'},{'type':'grid','id':'g1','kind':'cases','rows':1,"
           "'cols':2,'slots':[]}]}");
    MathBuilderSession session(&code, u"a+"_qs, visual);
    QCOMPARE(session.layerController()->length(), 4);
    const auto data = richtext::mathEmbedDataOf(session.layerController()->leafAt(2).leaf->embed());
    QCOMPARE(data->templateId, std::optional(u"g1"_qs));
    QCOMPARE(data->latex, uR"(\begin{cases} \;, & \; \end{cases})"_qs);
    QCOMPARE(session.layerController()->selection(), TextSelection::collapsed(3));
    QVERIFY(!session.syncPending());
  }

  void pastesBringOnlyFormulasAndText() {
    test::FakeClipboard clipboard;
    MathCodeInput code;
    MathBuilderSession session(&code, std::nullopt, std::nullopt);
    clipboard.html = u"<p>a<img src=\"https://a.test/p.png\"></p><table><tr><td>t</td></tr></table>"_qs;
    clipboard.text = u"a t"_qs;
    auto* controller = session.layerController();
    QVERIFY(test::run(richtext::editor::pasteIntoSelection(controller))->done);
    QVERIFY(!controller->document().hasEmbed());
    QVERIFY(controller->length() > 1);
  }

  // A selection dragged from another field carries its Delta: only its text and formula land here.
  void aDropBringsOnlyFormulasAndText() {
    MathCodeInput code;
    MathBuilderSession session(&code, std::nullopt, std::nullopt);
    richtext::editor::RichTextEditor editor(session.layerController());
    editor.resize(320, 80);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const auto todo = Json::object({{"author_todo", R"({"content":"复核"})"}});
    const auto table = Json::object({{"table", R"({"id":"T","rows":[["t"]]})"}});
    richtext::Delta dragged;
    dragged.insert(u"a"_qs)
        .insertEmbed(richtext::createMathEmbed(u"x^2"_qs))
        .insertEmbed(Json::object({{"image", "https://a.test/p.png"}}))
        .insertEmbed(Json::object({{"video", "https://a.test/v.mp4"}}))
        .insertEmbed(richtext::wrapCustom(todo))
        .insertEmbed(richtext::wrapCustom(table));
    QMimeData data;
    data.setText(u"a"_qs);
    data.setData(QString::fromLatin1(richtext::editor::kDeltaMimeType), dragged.toJsonText().toUtf8());
    // The application delivers a drop only to the widget that took the drag's entry.
    QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &enter);
    QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &drop);
    auto* controller = session.layerController();
    QCOMPARE(controller->length(), 3);
    QCOMPARE(controller->slice(0, 1).ops().front().text(), u"a"_qs);
    const auto leaf = controller->leafAt(1).leaf;
    QVERIFY(leaf && leaf->isEmbed() && richtext::mathEmbedDataOf(leaf->embed()));
  }

  void closingStopsEverything() {
    MathCodeInput code;
    MathBuilderSession session(&code, std::nullopt, std::nullopt);
    type(session, u"x"_qs);
    session.close();
    QVERIFY(!session.syncPending());
    QVERIFY(session.layerController()->isDisposed());
    session.goUp();
    session.insertTemplate(MathTemplateKind::sqrt);
    QVERIFY(session.root().isEmpty());
  }
};

QTEST_MAIN(MathBuilderSessionTest)
#include "test_math_builder_session.moc"
