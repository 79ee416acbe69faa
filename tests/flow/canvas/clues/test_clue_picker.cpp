// The clue picker in both layouts and its dialog rows: which groups open, the reveal of a focused clue,
// the no-occurrence note, what a row offers and calls, the inline form's insert taps and colours.
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include "flow/canvas/clues/proposition_dialog_row.h"
#include "flow/canvas/clues/proposition_picker_panel.h"
#include "flow/editor/views/proposition_cards.h"
#include "flow/model/flow_steps.h"
#include "flow_fixtures.h"
#include "frame/phase/frame_phase.h"
#include "frame/views/active_scope.h"
#include "normalisation.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editors/toolbar/clue_drawer.h"
#include "richtext/editors/toolbar/formatting_toolbar.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"
#include "themed_column.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::flow_clues;
using namespace flow_fixtures;

namespace {

// Passing std::nullopt leaves originSegmentId as clueFrom made it. The id comes from the name,
// since the tests look rows up again through clueIdOf(name), so two clues with one name would
// share an id.
SolutionProposition clueAt(QChar name, std::optional<QChar> origin, const QString& text) {
  SolutionProposition clue = clueFrom(name, text);
  if (origin) clue.originSegmentId = idOf(*origin);
  return clue;
}

// No origin segment is set here. The tests find such clues in the group whose key is plain
// "unplaced", not in a "segment:" group.
SolutionProposition draft(QChar name, const QString& text) {
  SolutionProposition clue = clueFrom(name, text);
  clue.isUnplacedDraft = true;
  return clue;
}

// A and B with one clue each, a draft without references (u) and one used in B's derivation (v), and
// enough clues of B to scroll.
SolutionFlow pickerFlow(int extraClues = 0) {
  SolutionFlow flow = flowFrom("A B", "A>B");
  // segments[1] is B, the second name in "A B". This reference gives v a place to be located,
  // while u has none. The no-occurrence test depends on that difference.
  flow.segments[1].derivationDelta = clueDelta("#v");
  std::vector<SolutionProposition> clues{clueAt(u'a', u'A', u"甲"_qs), clueAt(u'b', u'B', u"乙"_qs),
                                         draft(u'u', u"草稿一"_qs), draft(u'v', u"草稿二"_qs)};
  // The extras go behind the two drafts, so back() of the ledger is the last extra clue, or v when
  // extraClues is 0.
  for (int i = 0; i < extraClues; ++i) {
    SolutionProposition more = clueAt(u'b', u'B', QStringLiteral("乙%1").arg(i));
    // Each extra is built with the name b and would carry b's id. A fresh random id keeps rowOf
    // unambiguous, but it also means two calls of pickerFlow(30) give different ids, so a test
    // must keep one flow and reuse it.
    more.id = Uuid::generate();
    clues.push_back(more);
  }
  flow.propositionLedger = clues;
  return flow;
}

// Records what the panel's callbacks were asked to do. The lambdas hold it by reference, so it has
// to be alive whenever the panel may call one of them.
struct Calls {
  QStringList located;
  QStringList inserted;
  QStringList edited;
  QStringList deleted;
  // Holds the keepExisting argument of each saveFieldSelection call, not a clue text.
  QList<bool> saved;
};

// Inputs for the dialog layout with every row action wired to the recorder. The flow must have a
// ledger, because it is dereferenced without a check; pickerFlow always sets one.
PropositionPickerInputs dialogInputs(const SolutionFlow& flow, Calls& calls) {
  PropositionPickerInputs in;
  in.layout = PropositionPickerLayout::dialog;
  in.data.flow = flow;
  in.data.propositions = *flow.propositionLedger;
  in.data.stepLabels = flow::buildStepLabels(flow);
  in.data.onInsert = [&calls](const SolutionProposition& clue) { calls.inserted << clue.text; };
  in.data.onEdit = [&calls](const SolutionProposition& clue) { calls.edited << clue.text; };
  in.data.onDelete = [&calls](const SolutionProposition& clue) { calls.deleted << clue.text; };
  // Refuses by exact text: 乙 cannot be deleted, but extras such as 乙0 still can.
  in.data.canDelete = [](const SolutionProposition& clue) { return clue.text != u"乙"_qs; };
  in.onLocate = [&calls](const SolutionProposition& clue) { calls.located << clue.text; };
  // Puts the rows in locate mode, where a tap on the row traces the clue through onLocate instead
  // of a separate button doing so.
  in.locateEnabled = true;
  in.createEnabled = true;
  return in;
}

void tapRow(PropositionDialogRow* row) {
  // A failed QVERIFY returns from this helper only. The calling test runs on, but is marked as
  // failed, and the null row is not dereferenced.
  QVERIFY(row);
  QTest::mouseClick(row->mainArea(), Qt::LeftButton, {}, QPoint(20, row->mainArea()->height() / 2));
}

// Builds the group key the panel uses for a segment, "segment:" followed by the id text. Toggle
// and expansion checks need exactly this form.
QString segmentKey(QChar name) {
  return u"segment:"_qs + idOf(name).text();
}

// Runs the work waiting for a frame, then delivers posted events, including those the pump has
// just posted. A reveal is deferred, so tests call this before they count revealed signals.
void settle() {
  frame::FramePhase::instance().pump();
  QCoreApplication::processEvents();
}

}  // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the test it is
// named after. Tests build their own host, flow and recorder, so none relies on another having run
// first.
class CluePickerTest : public QObject {
  Q_OBJECT
 private slots:
  void everyGroupOpensWhenTheGroupsChangeAndTogglesLastOtherwise() {
    test::ThemedColumn host;
    Calls calls;
    const SolutionFlow flow = pickerFlow();
    auto* picker = new PropositionPickerPanel(dialogInputs(flow, calls));
    host.column->addWidget(picker);
    host.show({320, 480});
    // Three groups come from four clues: a under A, b under B, and the drafts u and v together
    // under "unplaced".
    QCOMPARE(picker->groups().size(), size_t(3));
    for (const PropositionGroup& group : picker->groups()) QVERIFY(picker->isGroupExpanded(group.key));

    picker->toggleGroup(segmentKey(u'A'));
    // The groups are the same as before, so the user's toggle has to survive the new inputs. A
    // collapsed group also builds no rows, which is why rowOf finds nothing for a.
    picker->setInputs(dialogInputs(flow, calls));
    QVERIFY(!picker->isGroupExpanded(segmentKey(u'A')));
    QVERIFY(!picker->rowOf(clueIdOf(u'a')));

    // Only b matches, so the groups shrink from three to one. Clearing the field brings back
    // three, which is again a change of groups, and that reopens A although it was closed by hand
    // before the search.
    picker->searchField()->setText(u"乙"_qs);
    QCOMPARE(picker->groups().size(), size_t(1));
    picker->searchField()->clear();
    QVERIFY(picker->isGroupExpanded(segmentKey(u'A')));
    QVERIFY(picker->rowOf(clueIdOf(u'a')));

    // The note for a search without matches differs from the one for a picker that has no clues at
    // all, which emptyPickers checks.
    picker->searchField()->setText(u"没有这个"_qs);
    QVERIFY(picker->emptyLabel());
    QCOMPARE(picker->emptyLabel()->text(), u"没有匹配的线索，请调整搜索关键词。"_qs);
  }

  void aRevealOpensTheFocusedGroupAndScrollsToItsRow() {
    test::ThemedColumn host;
    Calls calls;
    // Kept in one variable and used for both sets of inputs, because the extras have random ids
    // and last.id must still exist when the focus is set.
    const SolutionFlow flow = pickerFlow(30);
    auto* picker = new PropositionPickerPanel(dialogInputs(flow, calls));
    // Low enough to force scrolling: B holds 31 rows, and at 36 pixels each they need 1116 pixels.
    picker->setFixedHeight(260);
    host.column->addWidget(picker);
    host.show({320, 300});
    const SolutionProposition& last = flow.propositionLedger->back();
    // Closes B first, so the reveal has to open the group and create the row before it can scroll
    // to it.
    picker->toggleGroup(segmentKey(u'B'));
    QVERIFY(!picker->rowOf(last.id));

    // Connected before the focus is set, so that no signal can be missed.
    QSignalSpy revealed(picker, &PropositionPickerPanel::revealed);
    PropositionPickerInputs focused = dialogInputs(flow, calls);
    focused.focusPropositionId = last.id;
    picker->setInputs(focused);
    // The group is open and the row exists as soon as setInputs returns. Only the scrolling and
    // the revealed signal wait for the frame work that settle runs.
    QVERIFY(picker->isGroupExpanded(segmentKey(u'B')));
    PropositionDialogRow* row = picker->rowOf(last.id);
    QVERIFY(row);
    QVERIFY(row->inputs().isFocused);
    QVERIFY(row->findChild<QWidget*>(u"proposition-dialog-row-active-bar-"_qs + last.id.text()));
    settle();
    QTRY_COMPARE(revealed.count(), 1);
    QScrollBar* bar = picker->listArea()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // The row ends up 0.3 of the free height down the list.
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0 && !bar->findChild<QObject*>(u"vorlenScrollIntoView"_qs), 3000);
    // Measured only after the scroll helper object is gone from the bar, since the position is
    // still moving until then.
    const int top = row->mapTo(picker->listArea()->viewport(), QPoint()).y();
    // Free height is the viewport less the row. With a viewport of 200 and a row of 36 this gives
    // int(0.3 * 164) = 49.
    const int expected = int(0.3 * (picker->listArea()->viewport()->height() - row->height()));
    // One pixel is allowed for rounding. A row near the end of the list may never get as high as
    // 0.3, because the bar reaches its maximum first, so that also passes.
    QVERIFY2(std::abs(top - expected) <= 1 || bar->value() == bar->maximum(),
             qPrintable(QStringLiteral("top %1, expected %2").arg(top).arg(expected)));

    // The same inputs again reveal nothing more; a list replaced while a reveal waits ends it quietly.
    picker->setInputs(focused);
    settle();
    QCOMPARE(revealed.count(), 1);
    // Asks for a reveal of a, then replaces the inputs before any frame work has run. The waiting
    // reveal must be dropped, so the count stays at 1 even though a is also in the new list.
    PropositionPickerInputs other = focused;
    other.focusPropositionId = clueIdOf(u'a');
    picker->setInputs(other);
    picker->setInputs(dialogInputs(pickerFlow(), calls));
    settle();
    QCOMPARE(revealed.count(), 1);
  }

  void aDraftWithoutReferencesShowsTheNoOccurrenceNoteUntilTheNextLocate() {
    test::ThemedColumn host;
    Calls calls;
    auto* picker = new PropositionPickerPanel(dialogInputs(pickerFlow(), calls));
    host.column->addWidget(picker);
    host.show({320, 480});
    // u is used nowhere in the flow, so the tap does not reach onLocate. The panel instead
    // remembers the clue's id for its group, and the row shows the note.
    tapRow(picker->rowOf(clueIdOf(u'u')));
    QVERIFY(calls.located.isEmpty());
    QCOMPARE(picker->noOccurrenceIn(u"unplaced"_qs), clueIdOf(u'u').text());
    auto* note = picker->rowOf(clueIdOf(u'u'))
                     ->findChild<QLabel*>(u"proposition-dialog-no-occurrence-"_qs + clueIdOf(u'u').text());
    QVERIFY(note);
    QCOMPARE(note->text(), u"暂无出现位置"_qs);

    // v occurs in B's derivation, so this tap does locate. It also clears the note of the group,
    // which u and v share.
    tapRow(picker->rowOf(clueIdOf(u'v')));
    QCOMPARE(calls.located, QStringList{u"草稿二"_qs});
    QVERIFY(!picker->noOccurrenceIn(u"unplaced"_qs));
    // The row is looked up again instead of kept from before, as the panel may have rebuilt its
    // rows.
    QVERIFY(!picker->rowOf(clueIdOf(u'u'))->inputs().showNoOccurrence);
  }

  void rowsOfTheLedgerListOfferEditAndDeleteAndTraceOnTap() {
    test::ThemedColumn host;
    Calls calls;
    auto* picker = new PropositionPickerPanel(dialogInputs(pickerFlow(), calls));
    host.column->addWidget(picker);
    host.show({320, 480});
    // The pointer stays usable through the edit and delete clicks below because those callbacks
    // only record the text; the ledger and the inputs do not change.
    PropositionDialogRow* row = picker->rowOf(clueIdOf(u'a'));
    const QString a = clueIdOf(u'a').text();
    // Object names end in the clue's id, so a lookup finds the widget of this one clue and not its
    // neighbour's.
    QCOMPARE(row->body()->objectName(), u"proposition-dialog-row-bg-"_qs + a);
    QCOMPARE(row->body()->height(), 36);
    // Locate mode: the tap traces, there is no locate button.
    QVERIFY(!row->findChild<QToolButton*>(u"proposition-locate-"_qs + a));
    QCOMPARE(row->mainArea()->accessibleName(), u"追溯线索：甲"_qs);
    auto* edit = row->findChild<QToolButton*>(u"proposition-edit-"_qs + a);
    auto* remove = row->findChild<QToolButton*>(u"proposition-delete-"_qs + a);
    QVERIFY(edit && remove);
    QCOMPARE(edit->toolTip(), u"编辑内容"_qs);
    QCOMPARE(edit->accessibleName(), u"编辑线索：甲"_qs);
    QCOMPARE(remove->toolTip(), u"删除"_qs);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(calls.edited, QStringList{u"甲"_qs});
    QCOMPARE(calls.deleted, QStringList{u"甲"_qs});
    tapRow(row);
    QCOMPARE(calls.located, QStringList{u"甲"_qs});
    // canDelete says no for 乙: no delete button although onDelete is given.
    QVERIFY(!picker->rowOf(clueIdOf(u'b'))
                 ->findChild<QToolButton*>(u"proposition-delete-"_qs + clueIdOf(u'b').text()));
    QVERIFY(picker->rowOf(clueIdOf(u'u'))
                ->findChild<QWidget*>(u"proposition-dialog-unplaced-"_qs + clueIdOf(u'u').text()));
  }

  // The first four columns are inputs, the last four the expected result. In these rows the locate
  // button shows when locateEnabled is off and is enabled only for a displayable clue; the trace
  // label needs locateEnabled and displayable; the check needs inField and insertMode. Values are
  // streamed in the order of the columns.
  void rowActions_data() {
    QTest::addColumn<bool>("locateEnabled");
    QTest::addColumn<bool>("displayable");
    QTest::addColumn<bool>("insertMode");
    QTest::addColumn<bool>("inField");
    QTest::addColumn<bool>("locateButton");
    QTest::addColumn<bool>("locateButtonEnabled");
    QTest::addColumn<bool>("traceLabel");
    QTest::addColumn<bool>("check");
    QTest::newRow("locate mode") << true << true << false << false << false << false << true << false;
    QTest::newRow("no text in locate mode")
        << true << false << false << false << false << false << false << false;
    QTest::newRow("button mode") << false << true << false << false << true << true << false << false;
    QTest::newRow("no text: locate disabled")
        << false << false << false << false << true << false << false << false;
    QTest::newRow("in field, insert mode") << false << true << true << true << true << true << false << true;
    QTest::newRow("in field, no insert mode")
        << false << true << false << true << true << true << false << false;
  }
  void rowActions() {
    QFETCH(bool, locateEnabled);
    QFETCH(bool, displayable);
    QFETCH(bool, insertMode);
    QFETCH(bool, inField);
    QFETCH(bool, locateButton);
    QFETCH(bool, locateButtonEnabled);
    QFETCH(bool, traceLabel);
    QFETCH(bool, check);
    test::ThemedColumn host;
    QStringList located;
    PropositionDialogRowInputs in;
    // The empty text and displayable = false are set together, so the row gets a consistent
    // picture of a clue without text.
    in.proposition = clueFrom(u'a', displayable ? u"甲"_qs : QString());
    in.locateEnabled = locateEnabled;
    in.displayable = displayable;
    in.insertMode = insertMode;
    in.alreadyInField = inField;
    in.onLocate = [](const SolutionProposition&) {};
    // The button is expected to call locateHandler: onLocate does nothing here, and located can
    // grow only through this lambda.
    in.locateHandler = [&located](const SolutionProposition& clue) { located << clue.id.text(); };
    auto* row = new PropositionDialogRow(in, new QWidget);
    host.column->addWidget(row);
    host.show({320, 120});
    const QString id = clueIdOf(u'a').text();
    auto* locate = row->findChild<QToolButton*>(u"proposition-locate-"_qs + id);
    QCOMPARE(bool(locate), locateButton);
    if (locate) {
      QCOMPARE(locate->toolTip(), u"追溯"_qs);
      QCOMPARE(locate->isEnabled(), locateButtonEnabled);
      // Clicked even when disabled, to show that a disabled button leaves located empty.
      QTest::mouseClick(locate, Qt::LeftButton);
      QCOMPARE(located.size(), locateButtonEnabled ? 1 : 0);
    }
    // Compares only the prefix, because the clue's own text follows it.
    QCOMPARE(row->mainArea()->accessibleName().startsWith(u"追溯线索："_qs), traceLabel);
    QCOMPARE(bool(row->findChild<QWidget*>(u"proposition-dialog-in-field-"_qs + id)), check);
    // No onEdit was given, so the row must not offer an edit button in any of the cases.
    QVERIFY(!row->findChild<QToolButton*>(u"proposition-edit-"_qs + id));
  }

  void aTapDraggedOffTheRowDoesNothing() {
    test::ThemedColumn host;
    int taps = 0;
    PropositionDialogRowInputs in;
    in.proposition = clueFrom(u'a', u"甲"_qs);
    in.onTap = [&taps] { ++taps; };
    auto* row = new PropositionDialogRow(in, new QWidget);
    host.column->addWidget(row);
    host.show({320, 120});
    QTest::mousePress(row->mainArea(), Qt::LeftButton, {}, QPoint(20, 10));
    // The pressed state starts with the press and must end with the release even outside the row,
    // or the row would go on looking pressed.
    QVERIFY(row->isPressed());
    // y = 200 lies below the whole 120 pixel high window, so the release is certainly off the row.
    QTest::mouseRelease(row->mainArea(), Qt::LeftButton, {}, QPoint(20, 200));
    QVERIFY(!row->isPressed());
    QCOMPARE(taps, 0);
    // A plain click afterwards proves that onTap is connected and that the cancelled press left
    // nothing behind. Without it, the zero above could pass for the wrong reason.
    QTest::mouseClick(row->mainArea(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(taps, 1);
  }

  void theCardHitTargetFiresOnlyForATapEndingInsideTheCard() {
    test::ThemedColumn host;
    int taps = 0;
    flow_editor::PropositionCardInputs in;
    in.proposition = clueFrom(u'a', u"甲"_qs);
    in.useHitTarget = true;
    in.onTap = [&taps] { ++taps; };
    auto* card = new flow_editor::PropositionCard(in);
    // Without margins the card fills its whole rect, so the centre is inside it and a point past
    // its width is outside.
    card->setContentsMargins(0, 0, 0, 0);
    host.column->addWidget(card);
    host.show({320, 120});
    const QPoint inside = card->rect().center();
    QTest::mousePress(card, Qt::LeftButton, {}, inside);
    // Ends 40 pixels beyond the right edge at the same height, so only the horizontal position
    // makes this tap invalid.
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(card->width() + 40, inside.y()));
    QCOMPARE(taps, 0);
    QTest::mouseClick(card, Qt::LeftButton, {}, inside);
    QCOMPARE(taps, 1);
  }

  void theInlineLayoutOpensTheCurrentAndUnplacedGroupsAndInsertsOnTap() {
    test::ThemedColumn host;
    Calls calls;
    SolutionFlow flow = pickerFlow();
    // Put under A, the current segment, so that its chip is built and can be tapped.
    flow.propositionLedger->push_back(clueAt(u'z', u'A', QString()));
    // The field's document already contains a reference to a. The picker reads this through the
    // controller to decide which chips count as in the field.
    auto field = std::make_shared<richtext::editor::RichTextController>(
        richtext::Delta::fromJson(Json::parse(clueDelta("#a").toStdString())).value());
    PropositionPickerInputs in;
    in.layout = PropositionPickerLayout::toolbarInline;
    in.data.flow = flow;
    in.data.propositions = *flow.propositionLedger;
    // Decides which segment group starts open: A here, next to the unplaced group, while B stays
    // closed and builds no chips.
    in.data.currentSegmentId = idOf(u'A');
    in.data.stepLabels = flow::buildStepLabels(flow);
    in.data.onInsert = [&calls](const SolutionProposition& clue) { calls.inserted << clue.text; };
    in.data.saveFieldSelection = [&calls](bool keepExisting) { calls.saved << keepExisting; };
    in.fieldController = field.get();
    in.insertMode = true;
    auto* picker = new PropositionPickerPanel(in);
    host.column->addWidget(picker);
    host.show({320, 480});
    QVERIFY(!picker->composer());
    QCOMPARE(picker->searchField()->objectName(), u"proposition-toolbar-search-field"_qs);
    QVERIFY(picker->isGroupExpanded(segmentKey(u'A')));
    QVERIFY(picker->isGroupExpanded(u"unplaced"_qs));
    QVERIFY(!picker->isGroupExpanded(segmentKey(u'B')));
    QVERIFY(!picker->findChild<QWidget*>(u"proposition-chip-"_qs + clueIdOf(u'b').text()));

    // a is in the field already: a check and muted text; a tap still inserts it.
    auto* chipA = picker->findChild<QWidget*>(u"proposition-chip-"_qs + clueIdOf(u'a').text());
    QVERIFY(chipA);
    QVERIFY(chipA->findChild<QWidget*>(u"proposition-chip-in-field-"_qs + clueIdOf(u'a').text()));
    const theme::ThemeColors& colors = theme::ThemeScope::themeOf(picker).colors;
    auto* cardA = chipA->findChild<flow_editor::PropositionCard*>();
    QVERIFY(cardA);
    QCOMPARE(cardA->inputs().colors.text, colors.mutedForeground);
    QTest::mouseClick(chipA, Qt::LeftButton, {}, QPoint(10, chipA->height() / 2));
    QCOMPARE(calls.inserted, QStringList{u"甲"_qs});
    // A clue with no text is not insertable.
    auto* chipZ = picker->findChild<QWidget*>(u"proposition-chip-"_qs + clueIdOf(u'z').text());
    QVERIFY(chipZ);
    // The count below stays at the 1 left by the tap on a, so this tap inserted nothing.
    QTest::mouseClick(chipZ, Qt::LeftButton, {}, QPoint(10, chipZ->height() / 2));
    QCOMPARE(calls.inserted.size(), 1);

    // Unplaced drafts: the destructive colours and their badge.
    auto* chipU = picker->findChild<QWidget*>(u"proposition-chip-"_qs + clueIdOf(u'u').text());
    QVERIFY(chipU && chipU->findChild<flow_editor::PropositionCard*>());
    const richtext::PropositionCardColors& unplaced =
        chipU->findChild<flow_editor::PropositionCard*>()->inputs().colors;
    QCOMPARE(unplaced.text, colors.destructive);
    QCOMPARE(unplaced.borderWidth, 1.0);
    // The background is the destructive colour at 8 percent of its alpha. The tolerance absorbs
    // rounding to 8 bits: for an opaque colour 0.08 * 255 = 20.4 becomes 20, which is 0.0784.
    QVERIFY(std::abs(unplaced.background.alphaF() - colors.destructive.alphaF() * 0.08) < 0.005);
    // rgb() leaves the alpha out, so this compares the colour channels alone.
    QCOMPARE(unplaced.background.rgb(), colors.destructive.rgb());
    QVERIFY(chipU->findChild<QLabel*>(u"proposition-chip-unplaced-"_qs + clueIdOf(u'u').text()));

    // Toggles last; a new current segment opens its own group and closes the others.
    picker->toggleGroup(segmentKey(u'B'));
    // The current segment is unchanged, so B stays open as toggled.
    picker->setInputs(in);
    QVERIFY(picker->isGroupExpanded(segmentKey(u'B')));
    // B was open already, so the closing of A is what shows that the groups were reset for the new
    // current segment.
    in.data.currentSegmentId = idOf(u'B');
    picker->setInputs(in);
    QVERIFY(picker->isGroupExpanded(segmentKey(u'B')));
    QVERIFY(!picker->isGroupExpanded(segmentKey(u'A')));

    // One click on the search field must save the field's selection with both values of
    // keepExisting; their order is not checked.
    QTest::mouseClick(picker->searchField(), Qt::LeftButton);
    QVERIFY(calls.saved.contains(false));
    QVERIFY(calls.saved.contains(true));
  }

  void theClueDrawerHoldsTheInlinePickerWhileOpen() {
    test::ThemedColumn host;
    auto* drawer = new toolbar::ClueDrawer(true, {}, toolbar::clueHelpText(true), u"segment:x:derivation"_qs);
    PropositionPickerInputs in;
    in.layout = PropositionPickerLayout::toolbarInline;
    // A QPointer, because closing the drawer may delete the picker. It then turns null instead of
    // dangling, and the last check accepts either a deleted or a hidden picker.
    QPointer<PropositionPickerPanel> picker(new PropositionPickerPanel(in));
    drawer->setPicker(picker);
    host.column->addWidget(drawer);
    host.show({360, 480});
    QVERIFY(picker && picker->isVisible());
    QVERIFY(drawer->isAncestorOf(picker));
    QCOMPARE(picker->emptyLabel()->text(), emptyPickerText(true, PropositionPickerLayout::toolbarInline));
    drawer->setOpen(false);
    // Retries, so the drawer may take some time to close.
    QTRY_VERIFY(!picker || !picker->isVisible());
  }

  void emptyPickers_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("text");
    // The layout travels through the table as an int and is cast back to the enum in the test.
    QTest::newRow("dialog") << int(PropositionPickerLayout::dialog)
                            << u"暂无线索。可在底部输入框添加未落点线索，或从题干/环节中提取。"_qs;
    QTest::newRow("inline") << int(PropositionPickerLayout::toolbarInline)
                            << u"暂无线索。请使用「插入空线索」创建，或从列表选择已有线索。"_qs;
  }
  void emptyPickers() {
    QFETCH(int, layout);
    QFETCH(QString, text);
    PropositionPickerInputs in;
    in.layout = PropositionPickerLayout(layout);
    // Never shown and without a parent: the empty note has to be there straight after
    // construction.
    PropositionPickerPanel picker(in);
    QVERIFY(picker.emptyLabel());
    QCOMPARE(picker.emptyLabel()->text(), text);
  }

  // The node toolbar of a flow field with its drawer open: the clue strip over the inline picker.
  void theToolbarWithItsInlinePickerLooks_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theToolbarWithItsInlinePickerLooks() {
    QFETCH(bool, dark);
    test::ThemedColumn host(dark);
    richtext::editor::RichTextController field(richtext::documentFromStoredText(u"由牛顿第二定律\n"_qs));
    flow::PropositionPickerData data;
    data.flow = pickerFlow();
    data.propositions = *data.flow.propositionLedger;
    data.currentSegmentId = idOf(u'B');
    data.onInsert = [](const SolutionProposition&) {};
    data.onInsertEmpty = [](const richtext::Delta&, bool) {};
    toolbar::NodeRichToolbarSettings settings;
    settings.controller = &field;
    settings.sizeChoices = toolbar::nodeEditorSizeChoices();
    settings.fontChoices = toolbar::nodeEditorFontChoices();
    settings.focusScope = views::AppFocusScope::solutionFlowEditor;
    settings.compactInsertButtons = settings.compactMediaButtons = settings.dense = true;
    settings.pickerData = data;
    // Captures the data by copy but the field by reference, so the field must outlive each picker
    // made here. Every call returns a new panel, which the test later finds as a descendant of the
    // drawer.
    settings.makeCluePicker = [data, &field]() -> QWidget* {
      PropositionPickerInputs in;
      in.data = data;
      in.layout = PropositionPickerLayout::toolbarInline;
      in.fieldController = &field;
      in.insertMode = true;
      return new PropositionPickerPanel(in);
    };
    // Opens the drawer from the start, so the test needs no click before it looks for the picker
    // inside.
    settings.cluePanelOpen = true;
    settings.onCluePanelOpenChanged = [](bool) {};
    auto* bar = new toolbar::NodeRichToolbar(settings);
    host.column->addWidget(bar);
    host.show({560, 560});
    QVERIFY(bar->drawer()->isOpen());
    QVERIFY(bar->drawer()->insertEmptyButton()->isEnabled());
    QVERIFY(bar->drawer()->findChild<PropositionPickerPanel*>()->isVisible());
    // Finishes waiting frame work and events first, so the view is checked in its settled state.
    frame::FramePhase::instance().pump();
    QCoreApplication::processEvents();
    // The name differs by theme, ending in "-light" or "-dark", so the two rows do not share one
    // reference.
    VORLEN_CHECK_VIEW(&host.window, u"flow-field-toolbar-picker-"_qs + (dark ? u"dark"_qs : u"light"_qs));
  }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(CluePickerTest)
#include "test_clue_picker.moc"
