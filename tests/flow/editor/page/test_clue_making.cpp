// Clues made and edited through the editor page: the overlay's input makes an unplaced draft and its edit
// action the content dialog; a tap on an empty clue's card in a field asks for its title; the field's
// picker data follows the ledger; the stem step's extraction, draft and explanation through the model;
// dialogs answered after the page went change nothing.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "flow/canvas/clues/editor_clue_dialogs.h"
#include "flow/canvas/clues/editor_clue_overlay.h"
#include "flow/canvas/clues/proposition_highlight_overlay.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/model/proposition_embed.h"
#include "flow/editor/views/stem_card.h"
#include "flow/editor/views/stem_clue_list.h"
#include "flow/editor/views/stem_step_editor.h"
#include "flow/model/clue_embeds.h"
#include "flow_page_fixture.h"
#include "json_util.h"
#include "normalisation.h"
#include "plain_text.h"
#include "richtext/embed_views/clue_embed_card.h"

using namespace flow_page;
using namespace flow_fixtures;

namespace {

template <class T = QWidget>
T* waitForChild(QWidget& root, const QString& name) {
  T* found = nullptr;
  waitFor([&] {
    for (T* child : root.findChildren<T*>(name))
      if (child->isVisible()) found = child;
    return found != nullptr;
  });
  return found;
}

SolutionFlowEditorLaunch withClueTools(PageWindow& w, SolutionFlow flow) {
  SolutionFlowEditorLaunch launch = w.launch(std::move(flow));
  launch.services.clueOverlay = flow_clues::mountEditorClueOverlay;
  launch.services.retitleClue = [](SolutionFlowEditorModel& model, const QString& clueId, QWidget* context) {
    flow_clues::startPropositionRetitle(context, model, clueId);
  };
  return launch;
}

// A copy: a missing clue comes back empty.
SolutionProposition ledgerClue(const SolutionFlow& flow, const Uuid& id) {
  for (const auto& clue : flow.propositionLedger.value_or(std::vector<SolutionProposition>{}))
    if (clue.id == id) return clue;
  return SolutionProposition{.id = Uuid(), .text = {}, .linkedSegmentIds = {}};
}

}  // namespace

class TestClueMaking : public QObject {
  Q_OBJECT
 private slots:
  // The overlay's input: a trimmed title makes an unplaced draft with a creation entry and highlights it;
  // a blank one makes nothing.
  void theOverlaysInputMakesAnUnplacedDraft() {
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(withClueTools(w, questionFlow())));
    QVERIFY(w.page->openClueOverlay());
    auto* field = waitForChild<QLineEdit>(w.window, u"proposition-overlay-create-field"_qs);
    QVERIFY(field);
    field->setText(u"   "_qs);
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(!w.page->currentFlow().propositionLedger || w.page->currentFlow().propositionLedger->empty());
    QVERIFY(!w.page->model()->canUndo());
    field->setText(u" 受力平衡 "_qs);
    QTest::keyClick(field, Qt::Key_Return);
    const auto& ledger = w.page->currentFlow().propositionLedger;
    QVERIFY(ledger && ledger->size() == 1);
    QCOMPARE(ledger->front().text, u"受力平衡"_qs);
    QVERIFY(ledger->front().linkedSegmentIds.empty());
    QCOMPARE(ledger->front().isUnplacedDraft, std::optional(true));
    QCOMPARE(w.page->model()->highlightedClueId(), std::optional(ledger->front().id));
    QVERIFY(w.page->model()->canUndo());
    QCOMPARE(w.drafts.changed.back().propositionLedger->size(), size_t(1));
  }

  // The overlay's edit action opens the content dialog; "保存" writes the content, "取消" nothing, and an
  // answer after the page went is dropped.
  void theOverlaysEditActionEditsTheContent() {
    SolutionFlow flow = questionFlow();
    SolutionProposition old = clueFrom(u'a', u"旧"_qs);
    old.isUnplacedDraft = true;
    flow.propositionLedger = std::vector<SolutionProposition>{old};
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(withClueTools(w, flow)));
    auto* overlay = w.page->canvas()->findChild<flow_clues::PropositionHighlightOverlay*>();
    QVERIFY(overlay && overlay->inputs().onEdit && overlay->inputs().onCreate);
    overlay->inputs().onEdit(ledgerClue(w.page->model()->flow(), clueIdOf(u'a')));
    QVERIFY(waitFor([&] { return w.window.findChild<QAbstractButton*>(u"proposition-edit-save"_qs); }));
    auto* input = w.window.findChild<QWidget*>(u"proposition-edit-dialog"_qs);
    QVERIFY(input);
    auto* content = input->findChild<RichTextEditor*>();
    QVERIFY(content);
    content->controller()->replaceText(0, content->controller()->length() - 1, u"新的内容"_qs);
    w.window.findChild<QAbstractButton*>(u"proposition-edit-save"_qs)->click();
    QVERIFY(
        waitFor([&] { return ledgerClue(w.page->model()->flow(), clueIdOf(u'a')).text == u"新的内容"_qs; }));
    QVERIFY(ledgerClue(w.page->model()->flow(), clueIdOf(u'a')).contentDelta);
    // Editing is no structure edit.
    QVERIFY(!w.page->model()->canUndo());

    // The page goes while the dialog is open: its save changes nothing any more.
    QPointer<SolutionFlowEditorModel> model(w.page->model());
    overlay->inputs().onEdit(ledgerClue(w.page->model()->flow(), clueIdOf(u'a')));
    QVERIFY(waitFor([&] { return w.window.findChild<QAbstractButton*>(u"proposition-edit-save"_qs); }));
    model->dispose();
    const SolutionFlow before = model->flow();
    w.window.findChild<QAbstractButton*>(u"proposition-edit-save"_qs)->click();
    settle();
    QCOMPARE(model->flow(), before);
  }

  // A tap on the card of an empty clue in a field asks for its title; a filled clue's card asks nothing.
  void tappingAnEmptyCluesCardAsksForItsTitle() {
    SolutionFlow flow = questionFlow();
    SolutionProposition empty = clueFrom(u'a', QString());
    empty.linkedSegmentIds = {idOf(u'A')};
    flow.propositionLedger = std::vector<SolutionProposition>{empty, clueFrom(u'b', u"已填"_qs)};
    flow.segments[1].propositionIds = std::vector<Uuid>{clueIdOf(u'a')};
    // The embeds as the editor writes them: the empty clue's carries no text either.
    Json ops =
        Json::array({Json{{"insert", "由"}}, Json{{"insert", flow_editor::propositionEmbedValue(empty)}},
                     Json{{"insert", "与"}},
                     Json{{"insert", flow_editor::propositionEmbedValue(flow.propositionLedger->back())}},
                     Json{{"insert", "\n"}}});
    flow.segments[1].derivationDelta = toQString(ops.dump());
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(withClueTools(w, flow)));
    w.page->select(idOf(u'A'));
    settle();
    RichTextEditor* derivation =
        w.page->workspace()->fieldByKey(segmentFieldKey(idOf(u'A'), StepFieldName::derivation));
    QVERIFY(derivation);
    QList<QWidget*> cards;
    QVERIFY(waitFor([&] {
      cards = derivation->findChildren<QWidget*>(u"proposition-embed"_qs);
      return cards.size() == 2;
    }));
    std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    QTest::mouseClick(cards[1], Qt::LeftButton, {}, cards[1]->rect().center());
    settle();
    QVERIFY(!w.window.findChild<QLineEdit*>(u"proposition-inline-edit-field"_qs));
    QTest::mouseClick(cards[0], Qt::LeftButton, {}, cards[0]->rect().center());
    auto* title = waitForChild<QLineEdit>(w.window, u"proposition-inline-edit-field"_qs);
    QVERIFY(title);
    title->setText(u"合力为零"_qs);
    QTest::keyClick(title, Qt::Key_Return);
    QVERIFY(
        waitFor([&] { return ledgerClue(w.page->model()->flow(), clueIdOf(u'a')).text == u"合力为零"_qs; }));
  }

  // Texts that are no clue id, or name no ledger clue, open nothing.
  void theTitleDialogNeedsALedgerClue_data() {
    QTest::addColumn<QString>("idText");
    QTest::newRow("no uuid") << u"a-clue"_qs;
    QTest::newRow("not in the ledger") << clueIdOf(u'z').text();
  }
  void theTitleDialogNeedsALedgerClue() {
    QFETCH(QString, idText);
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(withClueTools(w, questionFlow())));
    flow_clues::startPropositionRetitle(w.page, *w.page->model(), idText);
    settle();
    QVERIFY(!w.window.findChild<QLineEdit*>(u"proposition-inline-edit-field"_qs));
  }

  // The active field's toolbar gets the model's picker data and takes it anew when the ledger changes.
  void theToolbarsPickerDataFollowsTheLedger() {
    PageWindow w;
    QVERIFY(w.exposed);
    SolutionFlowEditorLaunch launch = withClueTools(w, questionFlow());
    std::vector<std::optional<flow::PropositionPickerData>> given;
    std::vector<std::optional<flow::PropositionPickerData>> later;
    launch.toolbarFactory = [&](const FlowFieldToolbarInputs& inputs) -> QWidget* {
      given.push_back(inputs.pickerData);
      *inputs.pickerDataChanged = [&](const std::optional<flow::PropositionPickerData>& data) {
        later.push_back(data);
      };
      return new QWidget;
    };
    QVERIFY(w.open(std::move(launch)));
    w.page->select(idOf(u'A'));
    settle();
    w.window.activateWindow();
    w.page->workspace()->fieldByKey(segmentFieldKey(idOf(u'A'), StepFieldName::derivation))->setFocus();
    QTRY_COMPARE(given.size(), size_t(1));
    QVERIFY(given[0] && given[0]->onInsertEmpty && given[0]->propositions.empty());
    QCOMPARE(given[0]->currentSegmentId, std::optional(idOf(u'A')));
    w.page->model()->addLedgerProposition(richtext::documentFromStoredText(u"新线索"_qs));
    QVERIFY(!later.empty() && later.back());
    QCOMPARE(later.back()->propositions.size(), size_t(1));
    // Typing leaves the ledger as it is: no new data.
    const size_t count = later.size();
    w.page->workspace()->fields()[0]->controller()->replaceText(0, 0, u"先"_qs);
    QCOMPARE(later.size(), count);
  }

  // A clue created empty at the caret and titled through its card goes with an undo, from the ledger and
  // from the open field, and comes back with a redo as it was when undone: its title in the ledger, on its
  // card and in the card's stored data, one card in the field.
  void undoAndRedoOfACreationOverTheOpenField() {
    PageWindow w;
    QVERIFY(w.exposed);
    SolutionFlowEditorLaunch launch = withClueTools(w, questionFlow());
    std::optional<flow::PropositionPickerData> data;
    launch.toolbarFactory = [&](const FlowFieldToolbarInputs& inputs) -> QWidget* {
      data = inputs.pickerData;
      return new QWidget;
    };
    QVERIFY(w.open(std::move(launch)));
    w.page->select(idOf(u'A'));
    settle();
    w.window.activateWindow();
    RichTextEditor* derivation =
        w.page->workspace()->fieldByKey(segmentFieldKey(idOf(u'A'), StepFieldName::derivation));
    derivation->setFocus();
    derivation->controller()->updateSelection(richtext::editor::TextSelection::collapsed(1));
    QTRY_VERIFY(data && data->onInsertEmpty);
    data->onInsertEmpty(richtext::emptyDocument(), true);
    const auto ledger = [&] {
      return w.page->model()->flow().propositionLedger.value_or(std::vector<SolutionProposition>{});
    };
    // The stored data of the field's cards of the clue.
    const auto cardTexts = [&](const Uuid& id) {
      QStringList texts;
      for (const richtext::DeltaOp& op : derivation->controller()->document().ops())
        if (op.isEmbedInsert() && flow_editor::embedReferencesProposition(op.embed(), id))
          texts << richtext::clueEmbedPayloadOf(*richtext::member(op.embed(), "proposition")).text;
      return texts;
    };
    QVERIFY(waitFor([&] { return ledger().size() == 1 && cardTexts(ledger().front().id).size() == 1; }));
    const Uuid id = ledger().front().id;
    QWidget* card = nullptr;
    QVERIFY(waitFor([&] { return (card = derivation->findChild<QWidget*>(u"proposition-embed"_qs)); }));
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    auto* title = waitForChild<QLineEdit>(w.window, u"proposition-inline-edit-field"_qs);
    QVERIFY(title);
    title->setText(u"顶点"_qs);
    QTest::keyClick(title, Qt::Key_Return);
    QVERIFY(waitFor([&] { return ledgerClue(w.page->model()->flow(), id).text == u"顶点"_qs; }));

    QVERIFY(w.replayThroughClaim());
    QVERIFY(waitFor([&] { return ledger().empty() && cardTexts(id).isEmpty(); }));
    QVERIFY(w.replayThroughClaim(true));
    QVERIFY(waitFor([&] { return ledger().size() == 1 && !cardTexts(id).isEmpty(); }));
    QCOMPARE(ledger().front().text, u"顶点"_qs);
    QCOMPARE(cardTexts(id), QStringList{u"顶点"_qs});
    const auto stored = flow::deltaJsonOpsToIdList(w.page->model()->flow().segments[1].derivationDelta);
    QCOMPARE(std::count(stored.begin(), stored.end(), id.text()), 1);
  }

  // "提取为线索" on the stem's selection gives a draft; confirming creates the clue linked to the stem
  // step with it as origin (one creation entry); the explanation writes the segment's narrative; a
  // blank selection makes no draft.
  void theStemStepThroughTheModel() {
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(withClueTools(w, questionFlow())));
    StepWorkspace* pane = w.page->workspace();
    StemStepEditor* stem = pane->stemEditor();
    QVERIFY(stem);
    QCOMPARE(stem->objectName(), u"stem-"_qs + idOf(u'S').text());
    QAbstractButton* extract = stem->stemCard()->extractButton();
    QVERIFY(extract);
    // "小车从静止开始加速": a blank piece of it is none here, so a range of the line break alone.
    pane->stemController()->updateSelection({9, 10});
    extract->click();
    QVERIFY(!w.page->model()->pendingClueDraft());
    pane->stemController()->updateSelection({3, 0});
    extract->click();
    QCOMPARE(w.page->model()->pendingClueDraft(), std::optional(u"小车从"_qs));
    PendingPropositionDraftCard* draft = stem->propositionList()->draftCard();
    QVERIFY(draft);
    draft->field()->setText(u"小车从静止出发"_qs);
    draft->confirmButton()->click();
    settle();
    const SolutionFlow& flow = w.page->currentFlow();
    QVERIFY(flow.propositionLedger && flow.propositionLedger->size() == 1);
    const SolutionProposition& clue = flow.propositionLedger->front();
    QCOMPARE(clue.text, u"小车从静止出发"_qs);
    QCOMPARE(clue.originSegmentId, std::optional(idOf(u'S')));
    QCOMPARE(clue.linkedSegmentIds, std::vector<Uuid>{idOf(u'S')});
    QCOMPARE(flow.segments.front().propositionIds, std::optional(std::vector<Uuid>{clue.id}));
    QVERIFY(!w.page->model()->pendingClueDraft());
    QVERIFY(w.page->model()->canUndo());
    QCOMPARE(pane->stemEditor()->propositionList()->cards().size(), size_t(1));

    stem = pane->stemEditor();
    stem->explanationController()->replaceText(0, 0, u"题干给出"_qs);
    QCOMPARE(richtext::deltaPlainTextWithPlaceholders(*w.page->currentFlow().segments.front().narrativeDelta)
                 .trimmed(),
             u"题干给出"_qs);
    QCOMPARE(pane->fieldByKey(stemExplanationKey(idOf(u'S'))), stem->explanationEditor());
  }
};

QTEST_MAIN(TestClueMaking)
#include "test_clue_making.moc"
