// Clues made and placed in a question's flow from the node edit page, against the stand-in: extracted from
// the stem, put into the step's output from the field's clue picker, created empty at the derivation's
// caret and titled by tapping its card; after the node's save and a sync the server's flow holds the
// ledger entries, the links both ways and the embeds.
#include <QLineEdit>

#include "flow/canvas/clues/proposition_picker_panel.h"
#include "flow/editor/model/proposition_embed.h"
#include "flow/editor/views/stem_card.h"
#include "flow/editor/views/stem_clue_list.h"
#include "flow/editor/views/stem_step_editor.h"
#include "flow/editor/views/step_workspace.h"
#include "node_flow_world.h"
#include "normalisation.h"
#include "richtext/editors/toolbar/clue_drawer.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"
#include "richtext/editors/toolbar/proposition_toolbar.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_flow;
using flow_editor::PendingPropositionDraftCard;
using flow_editor::StemStepEditor;

namespace {

// Focuses the field and waits until it owns the toolbar.
toolbar::NodeRichToolbar* focusField(SolutionFlowEditorPage* page, richtext::editor::RichTextEditor* field) {
  // Qt gives keyboard focus only to a widget in the active window, so the window is activated
  // before setFocus.
  field->window()->activateWindow();
  field->setFocus(Qt::MouseFocusReason);
  const QString name = field->objectName();
  // The field's object name is "flow-field-" plus its key, which ties the widget to the model's
  // active field. Checking page->toolbar() alone would not do: after a move from one field to
  // another it could still be the earlier field's. A timeout returns null, which callers check.
  if (!waitFor([&] {
        const auto& active = page->model()->activeField();
        return active && u"flow-field-"_qs + active->fieldKey == name && page->toolbar();
      }))
    return nullptr;
  return qobject_cast<toolbar::NodeRichToolbar*>(page->toolbar());
}

// Returns the first match, or null when the flow has no ledger or nothing matches. The pointer
// leads into the flow passed in, so callers that need a clue later copy its id instead of keeping
// the pointer.
const SolutionProposition* clueWhere(const SolutionFlow& flow,
                                     const std::function<bool(const SolutionProposition&)>& match) {
  if (!flow.propositionLedger) return nullptr;
  for (const auto& clue : *flow.propositionLedger)
    if (match(clue)) return &clue;
  return nullptr;
}

// Compares the whole text exactly; of two clues with the same text, the first in the ledger is
// returned.
const SolutionProposition* clueTitled(const SolutionFlow& flow, const QString& text) {
  return clueWhere(flow, [&](const SolutionProposition& clue) { return clue.text == text; });
}

// Orders ids by their text form. The tests apply it to the expected lists only, so comparing them
// with a stored list also requires that list to be in this order.
std::vector<Uuid> sorted(std::vector<Uuid> ids) {
  std::sort(ids.begin(), ids.end(), [](const Uuid& a, const Uuid& b) { return a.text() < b.text(); });
  return ids;
}

}  // namespace

class TestNodeFlowClues : public QObject {
  Q_OBJECT
 private slots:
  // The ids of the stem, the step and both clues are taken while editing and compared with the
  // server's flow at the end, so a clue recreated under a new id on the way would fail.
  void cluesMadeAndPlacedReachTheServer() {
    FlowWorld world;
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page);
    const Uuid step = Uuid::fromText(QString::fromLatin1(kStepId));
    const Uuid stem = page->model()->flow().segments.front().id;

    // The stem: "小车" selected and extracted, the draft confirmed.
    page->select(stem);
    StemStepEditor* stemEditor = nullptr;
    // The stem editor is polled for, as it need not exist yet when select returns.
    QVERIFY(waitFor([&] { return (stemEditor = page->workspace()->stemEditor()) != nullptr; }));
    QAbstractButton* extract = stemEditor->stemCard()->extractButton();
    // With nothing selected there is nothing to extract, so the button must start disabled; the
    // selection set next has to enable it.
    QVERIFY(extract && !extract->isEnabled());
    // 0 and 2 cover the first two characters of the stem, the "小车" that the draft's field is then
    // expected to hold.
    page->workspace()->stemController()->updateSelection({0, 2});
    QVERIFY(extract->isEnabled());
    extract->click();
    PendingPropositionDraftCard* draft = nullptr;
    QVERIFY(waitFor([&] { return (draft = stemEditor->propositionList()->draftCard()) != nullptr; }));
    QCOMPARE(draft->field()->text(), u"小车"_qs);
    draft->confirmButton()->click();
    QVERIFY(waitFor([&] { return clueTitled(page->model()->flow(), u"小车"_qs) != nullptr; }));
    const Uuid cart = clueTitled(page->model()->flow(), u"小车"_qs)->id;

    // The step's output: the clue picked from the field's inline picker.
    page->select(step);
    // The empty output waits behind its button.
    QPushButton* addOutput = nullptr;
    QVERIFY(waitFor([&] {
      return (addOutput = page->findChild<QPushButton*>(u"segment-card-add-output"_qs)) &&
             addOutput->isVisible();
    }));
    addOutput->click();
    // The card's body is made anew with the output and shows a moment later.
    QVERIFY(waitFor([&] { return page->fields().size() == 2 && page->fields()[1]->isVisible(); }));
    // With both fields present, index 0 is the derivation and index 1 the output. The pointer is
    // taken only after the rebuild.
    richtext::editor::RichTextEditor* output = page->fields()[1];
    typeInto(output, u"所以"_qs);
    toolbar::NodeRichToolbar* bar = focusField(page, output);
    QVERIFY(bar && bar->drawer());
    // Checked before the click, so that the open drawer awaited next is known to be the click's
    // doing.
    QVERIFY(!bar->drawer()->isOpen());
    bar->drawer()->disclosure()->click();
    QVERIFY(waitFor([&] { return bar->drawer()->isOpen(); }));
    auto* picker = qobject_cast<flow_clues::PropositionPickerPanel*>(
        bar->drawer()->findChild<flow_clues::PropositionPickerPanel*>());
    QVERIFY(picker && picker->isVisible());
    // The stem step's section opens with a tap on its header; its chip inserts the clue.
    QString groupKey;
    // The section headers are named by group key, not by clue, so the group holding the new clue
    // is looked up first. An empty key afterwards means the picker does not offer the clue.
    for (const auto& group : picker->groups())
      for (const auto& clue : group.propositions)
        if (clue.id == cart) groupKey = group.key;
    QVERIFY(!groupKey.isEmpty());
    auto* header = picker->findChild<QWidget*>(u"proposition-section-header-"_qs + groupKey);
    QVERIFY(header);
    QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
    QWidget* card = nullptr;
    // Waits until the chip is visible, not merely found, because the next step clicks at its
    // centre.
    QVERIFY(waitFor([&] {
      card = picker->findChild<QWidget*>(u"proposition-chip-"_qs + cart.text());
      return card && card->isVisible();
    }));
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    // Exactly one embed is expected, so a tap that inserted the clue twice would fail too.
    QVERIFY(waitFor(
        [&] { return flow_editor::countPropositionEmbeds(output->controller()->document(), cart) == 1; }));

    // The derivation: an empty clue at the caret, titled through its card.
    richtext::editor::RichTextEditor* derivation = page->fields()[0];
    typeInto(derivation, u"由"_qs);
    // The toolbar is fetched again for the derivation; waiting for the active field to change
    // keeps the empty clue from going into the output.
    bar = focusField(page, derivation);
    QVERIFY(bar && bar->drawer());
    QAbstractButton* insertEmpty = bar->drawer()->insertEmptyButton();
    QVERIFY(insertEmpty->isEnabled());
    insertEmpty->click();
    // The new clue has no title to search by, so it is found as the one that is not the first
    // clue. This holds only while the ledger has no third entry.
    const auto made = [&] {
      return clueWhere(page->model()->flow(),
                       [&](const SolutionProposition& clue) { return clue.id != cart; });
    };
    // Waits for both the ledger entry and its embed; made() is tested first because it is null
    // until the entry exists.
    QVERIFY(waitFor([&] {
      return made() &&
             flow_editor::countPropositionEmbeds(derivation->controller()->document(), made()->id) == 1;
    }));
    const Uuid force = made()->id;
    QVERIFY(page->model()->canUndo());
    QWidget* embed = nullptr;
    // The name is the same for any clue's card, which is enough here because the derivation holds
    // a single clue.
    QVERIFY(waitFor(
        [&] { return (embed = derivation->findChild<QWidget*>(u"proposition-embed"_qs)) != nullptr; }));
    QTest::mouseClick(embed, Qt::LeftButton, {}, embed->rect().center());
    QLineEdit* title = nullptr;
    QVERIFY(waitFor([&] {
      return (title = world.w->window.findChild<QLineEdit*>(u"proposition-inline-edit-field"_qs)) != nullptr;
    }));
    title->setText(u"合力"_qs);
    world.w->window.findChild<QAbstractButton*>(u"proposition-title-confirm"_qs)->click();
    QVERIFY(waitFor([&] { return clueTitled(page->model()->flow(), u"合力"_qs) != nullptr; }));

    QVERIFY(world.leave(page, "flow-editor-back"));
    QVERIFY(pressConfirmOnceChanged(world.w->editPage()));
    QVERIFY(saveDespiteHints(*world.w));
    // The sync starts only once the local save has finished, so that it has the edited flow to
    // send.
    QTRY_VERIFY_WITH_TIMEOUT(world.app.state().savedLocally, 5000);
    runTask(world.app.service().sync(nullptr));
    // Gives null until the stored ledger has both clues, so the wait below does not end on the
    // flow as it was before the sync.
    const auto serverFlow = [&]() -> const SolutionFlow* {
      const SolutionFlow* f = world.storedQuestionFlow();
      return f && f->propositionLedger && f->propositionLedger->size() == 2 ? f : nullptr;
    };
    QVERIFY(waitFor([&] { return serverFlow() != nullptr; }, 15000));
    const SolutionFlow& stored = *serverFlow();
    const SolutionProposition* storedCart = clueTitled(stored, u"小车"_qs);
    const SolutionProposition* storedForce = clueTitled(stored, u"合力"_qs);
    QVERIFY(storedCart && storedForce);
    QCOMPARE(storedCart->id, cart);
    QCOMPARE(storedForce->id, force);
    QCOMPARE(storedCart->originSegmentId, std::optional(stem));
    // The first clue links to the stem it came from and to the step whose output embeds it; the
    // second was made and placed in the step alone.
    QCOMPARE(storedCart->linkedSegmentIds, sorted({stem, step}));
    QCOMPARE(storedForce->linkedSegmentIds, std::vector<Uuid>{step});
    // A missing flag counts as placed.
    QVERIFY(!storedCart->isUnplacedDraft.value_or(false));
    // Returns a copy of the segment. The id must be in the stored flow, as the search result is
    // dereferenced directly.
    const auto segmentOf = [&](const Uuid& id) {
      return *std::find_if(stored.segments.begin(), stored.segments.end(),
                           [&](const SolutionSegment& s) { return s.id == id; });
    };
    // The links in the other direction, from segment to clues. A missing list is read as empty and
    // so fails the comparison.
    QCOMPARE(segmentOf(step).propositionIds.value_or(std::vector<Uuid>{}), sorted({cart, force}));
    QCOMPARE(segmentOf(stem).propositionIds.value_or(std::vector<Uuid>{}), std::vector<Uuid>{cart});
    QCOMPARE(flow_editor::countPropositionEmbeds(
                 richtext::documentFromStoredText(*segmentOf(step).outputDelta), cart),
             1);
    QCOMPARE(flow_editor::countPropositionEmbeds(
                 richtext::documentFromStoredText(*segmentOf(step).derivationDelta), force),
             1);
  }

  // The field's clue picker lists the clues of the steps before it as soon as the drawer opens, nothing
  // typed into its search.
  void thePickerListsTheUpstreamCluesAtOnce() {
    // A fresh world has no clue from the other test, so one is extracted from the stem again; the
    // single group expected below depends on that.
    FlowWorld world;
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page);
    const Uuid step = Uuid::fromText(QString::fromLatin1(kStepId));
    page->select(page->model()->flow().segments.front().id);
    StemStepEditor* stemEditor = nullptr;
    QVERIFY(waitFor([&] { return (stemEditor = page->workspace()->stemEditor()) != nullptr; }));
    page->workspace()->stemController()->updateSelection({0, 2});
    stemEditor->stemCard()->extractButton()->click();
    PendingPropositionDraftCard* draft = nullptr;
    QVERIFY(waitFor([&] { return (draft = stemEditor->propositionList()->draftCard()) != nullptr; }));
    draft->confirmButton()->click();
    QVERIFY(waitFor([&] { return clueTitled(page->model()->flow(), u"小车"_qs) != nullptr; }));

    page->select(step);
    // The size is tested before indexing, since the fields may not be there right after select.
    QVERIFY(waitFor([&] { return !page->fields().empty() && page->fields()[0]->isVisible(); }));
    toolbar::NodeRichToolbar* bar = focusField(page, page->fields()[0]);
    QVERIFY(bar && bar->drawer());
    bar->drawer()->disclosure()->click();
    QVERIFY(waitFor([&] { return bar->drawer()->isOpen(); }));
    auto* picker = bar->drawer()->findChild<flow_clues::PropositionPickerPanel*>();
    QVERIFY(picker && picker->isVisible());
    // An empty search shows that the group is listed by default and not as the result of a query.
    QVERIFY(picker->searchField()->text().isEmpty());
    // Only the stem comes before this step and holds a clue, hence one group.
    QCOMPARE(picker->groups().size(), size_t(1));
    auto* header =
        picker->findChild<QWidget*>(u"proposition-section-header-"_qs + picker->groups().front().key);
    QVERIFY(header);
    QTRY_VERIFY_WITH_TIMEOUT(header->isVisible(), 2000);
    // The picker has no label for an empty list when it has something to show.
    QVERIFY(!picker->emptyLabel());
  }
};

QTEST_MAIN(TestNodeFlowClues)
#include "test_node_flow_clues.moc"
