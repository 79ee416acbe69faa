// A field's own undo and redo (its keys, pressed in the field) after the structure edits that put cards
// in or take them out: a deleted clue's card never comes back, a card the header's undo restored stays,
// and what was typed is undone and redone as typed.
#include <QToolButton>

#include "flow/canvas/clues/editor_clue_overlay.h"
#include "flow/editor/model/proposition_embed.h"
#include "flow/model/clue_embeds.h"
#include "flow_page_fixture.h"
#include "plain_text.h"

using namespace flow_page;
using namespace flow_fixtures;

namespace {

// A section flow: step A's derivation holds two cards of a between texts, a listed by A.
SolutionFlow cardFlow() {
  SolutionFlow flow = flowFrom(QStringLiteral("A B"), QStringLiteral("A>B"), SolutionFlowScopeKind::section);
  flow.segments[0].derivationDelta = clueDelta(QStringLiteral("由 #a 和 #a 得"));
  flow.segments[0].propositionIds = std::vector<Uuid>{clueIdOf(u'a')};
  SolutionProposition a = clueFrom(u'a', QStringLiteral("匀加速"));
  a.linkedSegmentIds = {idOf(u'A')};
  flow.propositionLedger = std::vector<SolutionProposition>{a};
  return flow;
}

bool holds(const SolutionFlow& flow, const Uuid& clueId) {
  for (const SolutionProposition& p : flow.propositionLedger.value_or(std::vector<SolutionProposition>{}))
    if (p.id == clueId) return true;
  return false;
}

struct OpenField {
  PageWindow& w;
  SolutionFlowEditorPage* page;

  RichTextEditor* field() const { return page->fieldOf(idOf(u'A')); }
  int shown(const Uuid& clueId) const {
    return field() ? flow_editor::countPropositionEmbeds(field()->controller()->document(), clueId) : -1;
  }
  long stored(const Uuid& clueId) const {
    const auto ids = flow::deltaJsonOpsToIdList(page->model()->flow().segments[0].derivationDelta);
    return std::count(ids.begin(), ids.end(), clueId.text());
  }
  QString text() const { return field()->controller()->plainTextOf(field()->controller()->document()); }
  // Keys go to the field as the author presses them, the caret at the text's end.
  void typeAtEnd(const QString& typed) {
    field()->setFocus();
    field()->controller()->updateSelection(
        richtext::editor::TextSelection::collapsed(field()->controller()->length() - 1));
    QTest::keyClicks(field(), typed);
    settle();
  }
  void press(QKeySequence::StandardKey key) {
    const QKeySequence sequence(key);
    QTest::keySequence(field(), sequence);
    settle();
    settle();
  }
  // The header's undo or redo, clicked without taking the focus from the field.
  bool pressHeader(const char* name) {
    QToolButton* button = nullptr;
    if (!waitFor([&] {
          settle();
          button = w.window.findChild<QToolButton*>(QString::fromLatin1(name));
          return button && button->isEnabled();
        }))
      return false;
    button->click();
    return waitFor([&] {
      settle();
      return !page->model()->isReplaying();
    });
  }
};

// The overlay's delete of the clue, confirmed with "全部删除（可撤销）".
bool deleteFromTheOverlay(PageWindow& w, SolutionFlowEditorPage* page, const Uuid& clueId) {
  if (!pressOverlayDelete(w, page, clueId)) return false;
  if (!waitFor([&] { return w.button(QStringLiteral("clue-delete-confirm")) != nullptr; })) return false;
  w.button(QStringLiteral("clue-delete-confirm"))->click();
  return waitFor([&] { return !holds(page->model()->flow(), clueId); });
}

// Deletes the field's cards by hand (Backspace after each), then answers the last-card question with
// "删除这条线索".
bool deleteCardsByHandThenTheClue(PageWindow& w, OpenField& open) {
  RichTextEditor* field = open.field();
  field->setFocus();
  while (open.shown(clueIdOf(u'a')) > 0) {
    const auto span = flow_editor::findPropositionEmbedSpan(*field->controller(), clueIdOf(u'a'));
    field->controller()->updateSelection(richtext::editor::TextSelection::collapsed(span->offset + 1));
    QTest::keyClick(field, Qt::Key_Backspace);
    settle();
  }
  if (!waitFor([&] {
        settle();
        return w.button(QStringLiteral("last-embed-delete")) != nullptr;
      }))
    return false;
  w.button(QStringLiteral("last-embed-delete"))->click();
  return waitFor([&] { return !holds(open.page->model()->flow(), clueIdOf(u'a')); });
}

// The card flow's page with step A selected; the clue overlay when asked.
SolutionFlowEditorPage* openOnStepA(PageWindow& w, SolutionFlowEditorLaunch launch, bool overlay) {
  if (overlay) launch.services.clueOverlay = flow_clues::mountEditorClueOverlay;
  SolutionFlowEditorPage* page = w.open(std::move(launch));
  if (!page) return nullptr;
  page->select(idOf(u'A'));
  settle();
  w.window.activateWindow();
  return page;
}

}  // namespace

class TestFieldUndoAfterClueEdits : public QObject {
  Q_OBJECT
 private slots:
  // A clue deleted (from the overlay, or by hand through the last-card question), a character typed:
  // Ctrl+Z twice takes the character and brings no card back, in the field or in the flow; Ctrl+Shift+Z
  // twice gives the character again and still no card.
  void aDeletedClueNeverComesBackThroughTheFieldsUndo_data() {
    QTest::addColumn<bool>("byHand");
    QTest::newRow("deleted from the overlay") << false;
    QTest::newRow("cards deleted by hand, then the clue") << true;
  }
  void aDeletedClueNeverComesBackThroughTheFieldsUndo() {
    QFETCH(bool, byHand);
    PageWindow w;
    QVERIFY(w.exposed);
    SolutionFlowEditorPage* page = openOnStepA(w, w.launch(cardFlow(), SolutionFlowScopeKind::section), true);
    QVERIFY(page);
    OpenField open{w, page};
    QVERIFY(open.field());
    QCOMPARE(open.shown(clueIdOf(u'a')), 2);
    if (byHand) {
      QVERIFY(deleteCardsByHandThenTheClue(w, open));
    } else {
      QVERIFY(deleteFromTheOverlay(w, page, clueIdOf(u'a')));
    }
    QCOMPARE(open.shown(clueIdOf(u'a')), 0);
    open.typeAtEnd(QStringLiteral("x"));
    QVERIFY(open.text().contains(u'x'));

    for (int i = 0; i < 2; ++i) open.press(QKeySequence::Undo);
    QVERIFY(!open.text().contains(u'x'));
    QCOMPARE(open.shown(clueIdOf(u'a')), 0);
    QCOMPARE(open.stored(clueIdOf(u'a')), 0);
    QVERIFY(!holds(page->model()->flow(), clueIdOf(u'a')));

    for (int i = 0; i < 2; ++i) open.press(QKeySequence::Redo);
    QVERIFY(open.text().contains(u'x'));
    QCOMPARE(open.shown(clueIdOf(u'a')), 0);
    QCOMPARE(open.stored(clueIdOf(u'a')), 0);
    // What the host keeps has no card either.
    QVERIFY(!w.drafts.changed.empty());
    QVERIFY(flow::deltaJsonOpsToIdList(w.drafts.changed.back().segments[0].derivationDelta).empty());
  }

  // The deletion undone from the header while the field keeps the focus: both cards come back, and the
  // field's Ctrl+Z then takes only what was typed, Ctrl+Shift+Z gives it again; the cards stay.
  void aDeletionUndoneFromTheHeaderLeavesTheFieldsUndoToTheTyping() {
    PageWindow w;
    QVERIFY(w.exposed);
    SolutionFlowEditorPage* page = openOnStepA(w, w.launch(cardFlow(), SolutionFlowScopeKind::section), true);
    QVERIFY(page);
    OpenField open{w, page};
    QVERIFY(deleteFromTheOverlay(w, page, clueIdOf(u'a')));
    open.typeAtEnd(QStringLiteral("xy"));
    QVERIFY(open.pressHeader("solution-flow-structure-undo-button"));
    QVERIFY(waitFor([&] { return open.shown(clueIdOf(u'a')) == 2; }));
    QVERIFY(holds(page->model()->flow(), clueIdOf(u'a')));

    open.press(QKeySequence::Undo);
    QVERIFY(!open.text().contains(QStringLiteral("xy")));
    QCOMPARE(open.shown(clueIdOf(u'a')), 2);
    QCOMPARE(open.stored(clueIdOf(u'a')), 2);
    open.press(QKeySequence::Undo);
    QCOMPARE(open.shown(clueIdOf(u'a')), 2);
    open.press(QKeySequence::Redo);
    QVERIFY(open.text().contains(QStringLiteral("xy")));
    QCOMPARE(open.shown(clueIdOf(u'a')), 2);
    QCOMPARE(open.stored(clueIdOf(u'a')), 2);
    QVERIFY(holds(page->model()->flow(), clueIdOf(u'a')));
  }

  // A clue created at the caret, its creation undone from the header: the field's Ctrl+Z and Ctrl+Shift+Z
  // bring no card of it back.
  void anUndoneCreationNeverComesBackThroughTheFieldsUndo() {
    PageWindow w;
    QVERIFY(w.exposed);
    SolutionFlowEditorLaunch launch = w.launch(cardFlow(), SolutionFlowScopeKind::section);
    std::optional<flow::PropositionPickerData> data;
    launch.toolbarFactory = [&](const FlowFieldToolbarInputs& inputs) -> QWidget* {
      data = inputs.pickerData;
      return new QWidget;
    };
    SolutionFlowEditorPage* page = openOnStepA(w, std::move(launch), false);
    QVERIFY(page);
    OpenField open{w, page};
    open.typeAtEnd(QStringLiteral("x"));
    QTRY_VERIFY(data && data->onInsertEmpty);
    data->onInsertEmpty(richtext::emptyDocument(), true);
    std::optional<Uuid> created;
    QVERIFY(waitFor([&] {
      settle();
      for (const SolutionProposition& clue : *page->model()->flow().propositionLedger)
        if (clue.id != clueIdOf(u'a')) created = clue.id;
      return created && open.shown(*created) == 1;
    }));
    QVERIFY(open.pressHeader("solution-flow-structure-undo-button"));
    QVERIFY(waitFor([&] { return open.shown(*created) == 0; }));
    QVERIFY(!holds(page->model()->flow(), *created));

    for (int i = 0; i < 3; ++i) {
      open.press(QKeySequence::Undo);
      QCOMPARE(open.shown(*created), 0);
    }
    QVERIFY(!open.text().contains(u'x'));
    for (int i = 0; i < 3; ++i) {
      open.press(QKeySequence::Redo);
      QCOMPARE(open.shown(*created), 0);
    }
    QVERIFY(open.text().contains(u'x'));
    QCOMPARE(open.stored(*created), 0);
    QCOMPARE(open.shown(clueIdOf(u'a')), 2);
  }
};

QTEST_MAIN(TestFieldUndoAfterClueEdits)
#include "test_field_undo_after_clue_edits.moc"
