// The formula dialog on an editor, by mouse and keyboard: building a formula level by level, typing one as
// LaTeX, reopening a formula where it stands, the preview's texts, the size slider and what the document
// holds afterwards.
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QtTest>

#include "formula_dialog_host.h"
#include "json_util.h"
#include "richtext/editors/formula/math_builder_view.h"
#include "screenshots.h"
#include "test_helpers.h"
#include "tex/tex.h"

using namespace vorlen;
using namespace vorlen::formula;
using namespace formula_test;

namespace {

// The formula's payload at the offset of the controller's document, as stored.
QString payloadAt(const RichTextController& controller, qint64 offset) {
  // Plain text, a missing leaf and an embed that is no formula give an empty string.
  const auto hit = controller.leafAt(offset);
  if (!hit || !hit.leaf->isEmbed()) return {};
  return richtext::mathPayloadFromEmbed(hit.leaf->embed()).value_or(QString());
}

// The payload's keys in their order, its LaTeX and its template id.
struct Payload {
  // The expected order is not alphabetical, so this check relies on Json keeping the keys as they
  // stand in the text.
  QStringList keys;
  Json value;
};
Payload parsePayload(const QString& text) {
  Payload payload;
  payload.value = parseJson(text.toUtf8());
  for (auto it = payload.value.begin(); it != payload.value.end(); ++it) payload.keys << toQString(it.key());
  return payload;
}

// Searches the layer editor alone, because formulas in the host's own editor carry the same object
// name. Null until the layer editor has made a widget for a formula.
QWidget* layerFormula(MathInputDialog* dialog) {
  return dialog->builderView()->layerEditor()->findChild<QWidget*>(QStringLiteral("math-embed"));
}

// Passes no formula, so the dialog inserts at the controller's selection. The outcome is returned
// for the caller to wait on before it reads the document.
std::shared_ptr<test::Outcome<void>> openNew(Host& host) {
  return test::start(showMathInputDialog(host.editor, host.controller.get()));
}

}  // namespace

class MathInputDialogTest : public QObject {
  Q_OBJECT
 private slots:
  // Needs no window. Each template is typeset twice, with empty slots and with an "x" in every
  // slot: a fraction goes from \frac{\;}{\;} to \frac{x}{x}.
  void everyTemplateTypesets() {
    for (MathTemplateKind kind : allMathTemplateKinds()) {
      const auto node = createMathNode(kind);
      QVERIFY2(tex::typeset(node->toLatex(), 18, Qt::black), qPrintable(textForm(kind)));
      for (int i = 0; i < node->partCount(); ++i)
        node->part(i)->elements.push_back(std::make_unique<MathTextNode>("x"));
      QVERIFY2(tex::typeset(node->toLatex(), 18, Qt::black), qPrintable(node->toLatex()));
    }
  }

  void aFractionBuiltLevelByLevel() {
    Host host(richtext::Delta().insert("ab\n"));
    QVERIFY(host.exposed);
    // Base 2 and extent 1 cover offsets 1 to 2. The formula must go in at the lower end, which is
    // why its payload is read at 1 and the caret is expected at 2.
    host.controller->updateSelection(richtext::editor::TextSelection{2, 1});  // backwards over "b"
    const auto done = openNew(host);
    QTRY_VERIFY(host.dialog());
    MathInputDialog* dialog = host.dialog();
    QCOMPARE(dialog->title(), u"插入数学公式"_qs);
    QCOMPARE(dialog->submitButton()->text(), u"插入"_qs);
    // 18 is only what the button shows when no size was chosen; the payload below holds null for
    // it.
    QCOMPARE(dialog->fontSizeButton()->text(), u"18"_qs);
    QVERIFY(!dialog->fontSizeSlider()->isVisible());
    // findChild also finds hidden widgets, so null means that the root level has no back button at
    // all, not one out of sight.
    QVERIFY(static_cast<QWidget*>(host.named(u"math-builder-back"_qs)) == nullptr);
    MathBuilderSession* session = dialog->session();

    click(host.named(u"template-fraction"_qs));
    // The template goes into the layer editor first and reaches the tree with the delayed sync.
    // Reading the root without the wait would find it empty.
    QVERIFY(session->syncPending());
    QTRY_VERIFY(!session->syncPending());
    QCOMPARE(session->root().elements.size(), size_t(1));
    QCOMPARE(dialog->currentLatex(), uR"(\frac{\;}{\;})"_qs);

    // A tap on the formula opens it; its parts are the fraction's slots.
    QTRY_VERIFY(layerFormula(dialog) && layerFormula(dialog)->isVisible());
    click(layerFormula(dialog));
    QCOMPARE(session->pathLabels(), (QStringList{"主公式", "分式"}));
    // While the path ends at a node instead of a sequence there is nothing to type into, so the
    // editor gives way to the part chips. The chip of the current place is disabled.
    QVERIFY(!dialog->builderView()->layerEditor()->isVisible());
    QCOMPARE(host.named<QAbstractButton>(u"math-part-chip-0"_qs)->text(), u"分子："_qs);
    QCOMPARE(host.named<QAbstractButton>(u"math-part-chip-1"_qs)->text(), u"分母："_qs);
    QVERIFY(!host.named<QAbstractButton>(u"math-path-chip-1"_qs)->isEnabled());

    click(host.named(u"math-part-chip-0"_qs));
    QCOMPARE(session->pathLabels().last(), u"分子"_qs);
    QTRY_VERIFY(dialog->builderView()->layerEditor()->hasFocus());
    // An empty slot still holds the closing newline, hence 1 and not 0.
    QCOMPARE(session->layerController()->length(), 1);
    QTest::keyClicks(dialog->builderView()->layerEditor(), u"1"_qs);
    // Nothing waits for the sync here: going back commits the typed "1" before the path changes.
    // If it did not, the numerator would be missing from the LaTeX checked below.
    click(host.named(u"math-builder-back"_qs));
    QCOMPARE(session->pathLabels(), (QStringList{"主公式", "分式"}));
    click(host.named(u"math-path-chip-0"_qs));
    QCOMPARE(session->pathLabels(), QStringList{"主公式"});
    QCOMPARE(dialog->currentLatex(), uR"(\frac{1}{\;})"_qs);
    // The root's editor shows the fraction again, now with its numerator.
    QCOMPARE(richtext::mathEmbedDataOf(session->layerController()->leafAt(0).leaf->embed())->latex,
             uR"(\frac{1}{\;})"_qs);

    click(dialog->submitButton());
    QVERIFY(test::waitDone(*done));
    const Payload payload = parsePayload(payloadAt(*host.controller, 1));
    QCOMPARE(payload.keys, (QStringList{"latex", "fontSize", "visual", "templateId"}));
    QCOMPARE(toQString(payload.value["latex"].get<std::string>()), uR"(\frac{1}{\;})"_qs);
    QVERIFY(payload.value["fontSize"].is_null());
    // The id is made for the new node, so its form is compared and not a fixed value.
    QVERIFY(QRegularExpression(u"^\\d{16}_[0-9a-f]{1,4}$"_qs)
                .match(toQString(payload.value["templateId"].get<std::string>()))
                .hasMatch());
    const Json& fraction = payload.value["visual"]["elements"][0];
    QCOMPARE(fraction["kind"], Json("fraction"));
    // The empty denominator is stored as an empty sequence and not left out, so the slots keep
    // their positions.
    QCOMPARE(richtext::compactJsonText(fraction["slots"]),
             sq("[{'elements':[{'type':'text','text':'1'}]},{'elements':[]}]"));
    // The selected "b" was replaced and the caret is right after the formula.
    QCOMPARE(host.controller->document().ops()[0].text(), u"a"_qs);
    QCOMPARE(host.controller->selection(), richtext::editor::TextSelection::collapsed(2));
  }

  void codeModeAndAnUpdateInPlace() {
    // No tree is stored with this formula, and that makes the dialog open in code mode. The size
    // and the id are given so that the update can be seen to keep them.
    const Json formula = richtext::createMathEmbed(u"x^2"_qs, 30.0, std::nullopt, u"7_42"_qs);
    Host host(richtext::Delta().insert("ab").insertEmbed(formula).insert("c\n"));
    QVERIFY(host.exposed);
    QWidget* shown = nullptr;
    // The search is repeated on every try, since the formula's widget may not exist or be visible
    // yet, and the last pointer found is then clicked.
    QTRY_VERIFY((shown = host.editor->findChild<QWidget*>(u"math-embed"_qs)) && shown->isVisible());
    click(shown);
    QTRY_VERIFY(host.dialog());
    MathInputDialog* dialog = host.dialog();
    QCOMPARE(dialog->title(), u"编辑数学公式"_qs);
    QCOMPARE(dialog->submitButton()->text(), u"更新"_qs);
    QCOMPARE(dialog->state()->state().mode, MathInputMode::custom);
    QCOMPARE(dialog->codeField()->toPlainText(), u"x^2"_qs);
    QCOMPARE(dialog->fontSizeButton()->text(), u"30"_qs);

    dialog->codeField()->clear();
    QVERIFY(!dialog->submitButton()->isEnabled());
    QCOMPARE(dialog->preview()->shown(), MathPreviewBox::Shown::empty);
    // The second brace stays open, so the preview reports an error. Submitting remains possible:
    // an empty field disables the button, faulty LaTeX does not.
    QTest::keyClicks(dialog->codeField(), uR"(\frac{a}{)"_qs);
    QCOMPARE(dialog->preview()->shown(), MathPreviewBox::Shown::error);
    QVERIFY(dialog->submitButton()->isEnabled());
    dialog->codeField()->setPlainText(u"y_1"_qs);
    QCOMPARE(dialog->preview()->shown(), MathPreviewBox::Shown::formula);
    click(dialog->submitButton());
    QTRY_VERIFY(!host.dialog());

    const Payload payload = parsePayload(payloadAt(*host.controller, 2));
    QCOMPARE(toQString(payload.value["latex"].get<std::string>()), u"y_1"_qs);
    QCOMPARE(payload.value["fontSize"], Json(30.0));
    QVERIFY(payload.value["visual"].is_null());
    QCOMPARE(payload.value["templateId"], Json("7_42"));
    // The offsets are a 0, b 1, formula 2, c 3 and newline 4. A length still at 5 shows that the
    // formula was replaced and not added beside the old one, and the caret stands behind it at 2 +
    // 1.
    QCOMPARE(host.controller->length(), 5);
    QCOMPARE(host.controller->selection(), richtext::editor::TextSelection::collapsed(3));
  }

  void aBuiltFormulaReopensInTheBuilder() {
    Json tree =
        jq("{'elements':[{'type':'template','id':'tmpl_9_1','kind':'sqrt','slots':[{'elements':[{'type':'"
           "text','text':'2'}]}]}]}");
    Host host(
        richtext::Delta()
            .insertEmbed(richtext::createMathEmbed(uR"(\sqrt{2})"_qs, std::nullopt, tree, u"tmpl_9_1"_qs))
            .insert("\n"));
    QVERIFY(host.exposed);
    QWidget* shown = nullptr;
    QTRY_VERIFY((shown = host.editor->findChild<QWidget*>(u"math-embed"_qs)) && shown->isVisible());
    click(shown);
    QTRY_VERIFY(host.dialog());
    MathInputDialog* dialog = host.dialog();
    QCOMPARE(dialog->state()->state().mode, MathInputMode::visual);
    QCOMPARE(dialog->currentLatex(), uR"(\sqrt{2})"_qs);
    // The LaTeX is in the code field too; submitted from there, the tree goes.
    QCOMPARE(dialog->codeField()->toPlainText(), uR"(\sqrt{2})"_qs);
    // The tree is loaded as one embed and the closing newline.
    QCOMPARE(dialog->session()->layerController()->length(), 2);
    click(dialog->modeButton(MathInputMode::custom));
    click(dialog->submitButton());
    QTRY_VERIFY(!host.dialog());
    const Payload payload = parsePayload(payloadAt(*host.controller, 0));
    QVERIFY(payload.value["visual"].is_null());
    QVERIFY(payload.value["fontSize"].is_null());
    // Dropping the tree does not drop the id: the formula keeps it although it is now code only.
    QCOMPARE(payload.value["templateId"], Json("tmpl_9_1"));
  }

  void theSizeSlider() {
    Host host(richtext::Delta()
                  .insertEmbed(richtext::createMathEmbed(u"x"_qs, 60.0, std::nullopt, u"t"_qs))
                  .insert("\n"));
    QVERIFY(host.exposed);
    // Started directly and not by a click, so that there is an outcome to wait for.
    const auto done = test::start(showMathInputDialogFor(
        host.editor, host.controller.get(),
        richtext::locatedMathEmbed(0, *richtext::mathEmbedDataOf(host.controller->leafAt(0).leaf->embed()))));
    QTRY_VERIFY(host.dialog());
    MathInputDialog* dialog = host.dialog();
    QCOMPARE(dialog->fontSizeButton()->text(), u"60"_qs);
    click(dialog->fontSizeButton());
    QVERIFY(dialog->fontSizeSlider()->isVisible());
    QCOMPARE(dialog->fontSizeSlider()->value(), dialog->fontSizeSlider()->maximum());
    // The slider's value is not the size itself: 25 stands for size 30 here, and 10 for 19 in
    // looks().
    dialog->fontSizeSlider()->setValue(25);
    QTRY_COMPARE(dialog->fontSizeButton()->text(), u"30"_qs);
    click(dialog->submitButton());
    QVERIFY(test::waitDone(*done));
    QCOMPARE(parsePayload(payloadAt(*host.controller, 0)).value["fontSize"], Json(30.0));
    // The finished outcome does not mean that the dialog has left the window. Without this wait,
    // the next host.dialog() could return the old one.
    QTRY_VERIFY(!host.dialog());

    // A new formula keeps no size unless the slider moved; opening the slider is no move.
    const auto again = openNew(host);
    QTRY_VERIFY(host.dialog());
    click(host.dialog()->fontSizeButton());
    click(host.dialog()->submitButton());
    QVERIFY(test::waitDone(*again));
    // The update left the caret behind the first formula, so the new one lies at offset 1.
    const Payload fresh = parsePayload(payloadAt(*host.controller, 1));
    QVERIFY(fresh.value["fontSize"].is_null());
    // Unlike an empty code field, an empty builder can be submitted. It stores the placeholder \;
    // as LaTeX and a tree without elements, not null.
    QCOMPARE(fresh.value["latex"], Json("\\;"));
    QCOMPARE(richtext::compactJsonText(fresh.value["visual"]), sq("{'elements':[]}"));
  }

  void looks_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void looks() {
    QFETCH(bool, dark);
    // Becomes part of each screenshot's name, so the two rows compare against separate pictures.
    const QString suffix = dark ? u"_dark"_qs : u"_light"_qs;
    Host host(richtext::emptyDocument(), dark);
    QVERIFY(host.exposed);
    const auto done = openNew(host);
    QTRY_VERIFY(host.dialog());
    MathInputDialog* dialog = host.dialog();
    MathBuilderSession* session = dialog->session();
    QTest::keyClicks(dialog->builderView()->layerEditor(), u"x="_qs);
    click(host.named(u"template-matrix"_qs));
    // Writes "x=" and the matrix into the tree at once instead of after the delay; openNode below
    // takes its node from that tree.
    session->commitLayerEditor();
    session->bumpRevision();
    VORLEN_CHECK_VIEW(dialog, u"formula_dialog_root"_qs + suffix);
    // The cast is unchecked and holds because the matrix was inserted after the text "x=", which
    // makes it the last element.
    session->openNode(static_cast<MathCompositeNode*>(session->root().elements.back().get()));
    VORLEN_CHECK_VIEW(dialog, u"formula_dialog_matrix"_qs + suffix);
    click(dialog->modeButton(MathInputMode::custom));
    dialog->codeField()->setPlainText(uR"(\frac{1}{)"_qs);
    VORLEN_CHECK_VIEW(dialog, u"formula_dialog_code_error"_qs + suffix);
    QVERIFY(dialog->submitButton()->isEnabled());
    click(dialog->fontSizeButton());
    dialog->fontSizeSlider()->setValue(10);
    QTRY_COMPARE(dialog->fontSizeButton()->text(), u"19"_qs);
    VORLEN_CHECK_VIEW(dialog, u"formula_dialog_slider"_qs + suffix);
    click(dialog->cancelButton());
    // Cancelling completes the outcome as well, and the document keeps nothing but its newline.
    QVERIFY(test::waitDone(*done));
    QCOMPARE(host.controller->length(), 1);
  }
};

// The class is declared in a source file, so the moc output has to be included after it; without
// it the slots that QtTest calls by name would have no meta-object.
QTEST_MAIN(MathInputDialogTest)
#include "test_math_input_dialog.moc"
