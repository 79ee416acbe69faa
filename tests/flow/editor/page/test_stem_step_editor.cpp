// The stem step editor as a view: the stem card's extract button and its empty stem, the clue list's
// draft card and its rules, the explanation's echo and outside changes, its placeholder and newline, and
// reveals carried out once per request.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "flow/editor/model/field_keys.h"
#include "flow/editor/views/stem_card.h"
#include "flow/editor/views/stem_clue_list.h"
#include "flow/editor/views/stem_step_editor.h"
#include "flow_fixtures.h"
#include "frame/phase/frame_phase.h"
#include "normalisation.h"
#include "plain_text.h"
#include "richtext/editor/rich_text_editor.h"
#include "themed_column.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::flow_editor;
using namespace flow_fixtures;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;

namespace {

// Events run before and after a single pump of the frame phase, so whatever the pump posts is
// delivered before the caller checks anything. A timer that is not yet due is not covered, so a
// test that depends on one has to wait as well.
void settle() {
  QCoreApplication::processEvents();
  frame::FramePhase::instance().pump();
  QCoreApplication::processEvents();
}

// Plays the editor's host and records what the callbacks bring. The callbacks capture this
// object's address, so it must neither move nor die before the editor. Each test therefore
// declares it before the column, which is then destroyed first.
struct Host {
  std::vector<SolutionSegment> changed;
  QStringList calls;
  int revealsHandled = 0;
  std::unique_ptr<RichTextController> stem;

  // Each call replaces the stem controller and destroys the one that earlier inputs point to. A
  // test that only varies a field therefore changes its own copy of the inputs and hands that to
  // setInputs, instead of calling this again. The flow must have its stem step first, because the
  // front segment becomes the edited one.
  StemStepEditorInputs inputs(const SolutionFlow& flow, std::optional<QString> stemContent) {
    // A missing stem gives the controller an empty text, while stemContent below still carries the
    // nullopt, so the editor can tell that there is no stem.
    stem = std::make_unique<RichTextController>(
        richtext::documentFromStoredText(stemContent.value_or(QString())));
    stem->setReadOnly(true);
    StemStepEditorInputs in;
    in.segment = flow.segments.front();
    in.flow = flow;
    in.propositionLedger = flow.propositionLedger.value_or(std::vector<SolutionProposition>{});
    in.onSegmentChanged = [this](const SolutionSegment& s) { changed.push_back(s); };
    in.onRevealHandled = [this] { ++revealsHandled; };
    // The text is logged exactly as it arrives, so a trim anywhere on the way would show in the
    // comparison.
    in.onConfirmDraft = [this](const QString& text) { calls << u"confirm:"_qs + text; };
    in.onCancelDraft = [this] { calls << u"cancel"_qs; };
    in.onExtract = [this] { calls << u"extract"_qs; };
    in.onFieldFocused = [this](RichTextController*, const QString& key, const QString& label,
                               std::vector<SolutionProposition> clues) {
      // The entry ends with the number of clues, so one string comparison checks the key, the
      // label and the clue count together.
      calls << u"focused:"_qs + key + u':' + label + u':' + QString::number(clues.size());
    };
    in.stemContent = stemContent;
    in.stemController = stem.get();
    return in;
  }
};

// The clue is tied to the step from both sides: the ledger entry lists S, and S lists the clue's
// id. A test that wants a step without clues has to clear both, as the one for the empty text
// does.
SolutionFlow stemFlow() {
  SolutionFlow flow = flowFrom(u"S/s A"_qs, u"S>A"_qs);
  flow.propositionLedger = std::vector<SolutionProposition>{clueFrom(u'a', u"小车静止"_qs)};
  flow.propositionLedger->front().linkedSegmentIds = {idOf(u'S')};
  flow.segments[0].propositionIds = std::vector<Uuid>{clueIdOf(u'a')};
  flow.segments[0].derivationDelta.reset();
  return flow;
}

const QString kStem = uR"([{"insert":"小车从静止开始加速\n"}])"_qs;

}  // namespace

// The tests share one pattern: build the inputs, show the editor in a column, then change the
// inputs and call setInputs, which stands for the host rebuilding the view. Slots ending in _data
// supply the rows, and each row runs with a fresh host and editor.
class TestStemStepEditor : public QObject {
  Q_OBJECT
 private slots:
  // The button follows the stem's selection; a stem without visible content shows the note and no button.
  void theStemCardsButtonFollowsTheSelection_data() {
    QTest::addColumn<QString>("stem");
    QTest::addColumn<bool>("shown");
    QTest::newRow("text") << kStem << true;
    // A formula has no characters of its own but still counts as visible content.
    QTest::newRow("a formula only") << uR"([{"insert":{"math":"x^2"}},{"insert":"\n"}])"_qs << true;
    QTest::newRow("blank lines") << uR"([{"insert":"  \n\n"}])"_qs << false;
    // The test turns this empty string into nullopt, so the row covers a question without a stem,
    // not a stored blank one.
    QTest::newRow("none") << QString() << false;
  }
  void theStemCardsButtonFollowsTheSelection() {
    QFETCH(QString, stem);
    QFETCH(bool, shown);
    Host host;
    test::ThemedColumn column;
    auto* editor =
        new StemStepEditor(host.inputs(stemFlow(), stem.isEmpty() ? std::nullopt : std::optional(stem)));
    column.column->addWidget(editor);
    column.show({480, 640});
    StemCard* card = editor->stemCard();
    QCOMPARE(card->showsStem(), shown);
    QCOMPARE(bool(card->findChild<QLabel*>(u"stem-card-empty"_qs)), !shown);
    if (!shown) {
      QVERIFY(!card->extractButton());
      QCOMPARE(card->findChild<QLabel*>(u"stem-card-empty"_qs)->text(), u"当前题目暂无可用题干内容。"_qs);
      return;
    }
    QVERIFY(!card->extractButton()->isEnabled());
    // The selection is set on the host's controller, not with the mouse, so the card has to follow
    // that controller. The range 0 to 1 covers 小 in the text row and the whole formula in the
    // other, as an embed takes one position.
    host.stem->updateSelection({0, 1});
    QVERIFY(card->extractButton()->isEnabled());
    card->extractButton()->click();
    QCOMPARE(host.calls, QStringList{u"extract"_qs});
    // A caret has no extent, so there is nothing to extract and the button is disabled again.
    host.stem->updateSelection(TextSelection::collapsed(1));
    QVERIFY(!card->extractButton()->isEnabled());
  }

  // A draft of spaces keeps "确定" disabled and submitting it does nothing; the typed text goes untrimmed;
  // a new extraction builds a fresh card keyed by its counter; "取消" discards.
  void theDraftCard() {
    Host host;
    test::ThemedColumn column;
    StemStepEditorInputs in = host.inputs(stemFlow(), kStem);
    in.pendingDraftText = u"小车"_qs;
    in.draftFocusNonce = 1;
    auto* editor = new StemStepEditor(in);
    column.column->addWidget(editor);
    column.show({480, 640});
    settle();
    PendingPropositionDraftCard* first = editor->propositionList()->draftCard();
    QVERIFY(first);
    QCOMPARE(first->objectName(), u"stem-pending-draft-1"_qs);
    QCOMPARE(first->field()->objectName(), u"stem-pending-proposition-draft-field"_qs);
    QVERIFY(first->field()->hasFocus());
    first->field()->setText(u"   "_qs);
    QVERIFY(!first->confirmButton()->isEnabled());
    // Return is a second way to submit, which a disabled button does not block by itself, so it is
    // tried separately.
    QTest::keyClick(first->field(), Qt::Key_Return);
    QVERIFY(host.calls.isEmpty());
    first->field()->setText(u" 小车静止 "_qs);
    first->confirmButton()->click();
    QCOMPARE(host.calls, QStringList{u"confirm: 小车静止 "_qs});

    // A QPointer turns null when its card is deleted. With a raw pointer, a new card allocated at
    // the same address would compare equal and fail the check below.
    QPointer<PendingPropositionDraftCard> old(first);
    in.pendingDraftText = u"加速"_qs;
    in.draftFocusNonce = 2;
    editor->setInputs(in);
    settle();
    PendingPropositionDraftCard* second = editor->propositionList()->draftCard();
    QVERIFY(second && second != old);
    QCOMPARE(second->objectName(), u"stem-pending-draft-2"_qs);
    QCOMPARE(second->field()->text(), u"加速"_qs);
    second->cancelButton()->click();
    QCOMPARE(host.calls.last(), u"cancel"_qs);

    // The missing text alone removes the card, although the counter still says 2.
    in.pendingDraftText.reset();
    editor->setInputs(in);
    QVERIFY(!editor->propositionList()->draftCard());
  }

  // The list's empty text shows only without clues and without a draft.
  void theClueListsEmptyText() {
    Host host;
    test::ThemedColumn column;
    SolutionFlow flow = stemFlow();
    flow.segments[0].propositionIds.reset();
    flow.propositionLedger->front().linkedSegmentIds.clear();
    StemStepEditorInputs in = host.inputs(flow, kStem);
    auto* editor = new StemStepEditor(in);
    column.column->addWidget(editor);
    column.show({480, 640});
    auto* empty = editor->propositionList()->findChild<QLabel*>(u"segment-proposition-list-empty"_qs);
    QVERIFY(empty && empty->isVisible());
    QCOMPARE(empty->text(), u"尚未提取题干线索。请在起点卡片的题干中选中关键语句并点击「提取为线索」。"_qs);
    in.pendingDraftText = u"小车"_qs;
    editor->setInputs(in);
    QVERIFY(!empty->isVisible());
    in = host.inputs(stemFlow(), kStem);
    // These inputs carry a clue and no draft, so here the clue alone must hide the text. The label
    // found at the start is still used, so updates have to hide it and not delete it.
    editor->setInputs(in);
    QVERIFY(!empty->isVisible());
    QCOMPARE(editor->propositionList()->cards().size(), size_t(1));
  }

  // Typing reports the segment on each change; the host's echo keeps the caret, a text from outside
  // replaces the document with the caret at 0.
  void theExplanationsEchoAndOutsideChanges() {
    Host host;
    test::ThemedColumn column;
    StemStepEditorInputs in = host.inputs(stemFlow(), kStem);
    in.segment.narrativeDelta = textDelta(u"因为"_qs);
    auto* editor = new StemStepEditor(in);
    column.column->addWidget(editor);
    column.show({480, 640});
    QCOMPARE(editor->fieldKey(), stemExplanationKey(idOf(u'S')));
    RichTextController* controller = editor->explanationController();
    QCOMPARE(controller->selection(), TextSelection::collapsed(0));
    // 因为 takes positions 0 and 1, so the insert at 2 appends 静止, and the caret goes to 2 + 2 = 4.
    controller->replaceText(2, 0, u"静止"_qs, TextSelection::collapsed(4));
    QCOMPARE(host.changed.size(), size_t(1));
    QCOMPARE(richtext::deltaPlainTextWithPlaceholders(*host.changed.back().narrativeDelta).trimmed(),
             u"因为静止"_qs);
    // The echo.
    in.segment = host.changed.back();
    editor->setInputs(in);
    QCOMPARE(controller->selection(), TextSelection::collapsed(4));
    QCOMPARE(editor->explanationController(), controller);
    // From outside (an undo of the structure, another view).
    in.segment.narrativeDelta = textDelta(u"所以"_qs);
    editor->setInputs(in);
    QCOMPARE(controller->plainTextOf(controller->document()).trimmed(), u"所以"_qs);
    QCOMPARE(controller->selection(), TextSelection::collapsed(0));
    // Still one report: taking over a text from outside must not be reported as typing, or the
    // host would receive its own change back as a new edit.
    QCOMPARE(host.changed.size(), size_t(1));
  }

  // The placeholder stays for blank text and goes for a lone formula; Enter puts a line break at the
  // caret once, after the turn.
  void thePlaceholderAndTheNewline() {
    Host host;
    test::ThemedColumn column;
    StemStepEditorInputs in = host.inputs(stemFlow(), kStem);
    in.segment.narrativeDelta = uR"([{"insert":"  \n"}])"_qs;
    auto* editor = new StemStepEditor(in);
    column.column->addWidget(editor);
    column.show({480, 640});
    QVERIFY(editor->showsPlaceholder());
    QCOMPARE(editor->explanationEditor()->placeholderText(),
             u"在此说明题干线索为何成立，可插入本环节已提取的线索…"_qs);
    QVERIFY(editor->explanationEditor()->height() >= 96);
    in.segment.narrativeDelta = uR"([{"insert":{"math":"x"}},{"insert":"\n"}])"_qs;
    editor->setInputs(in);
    QVERIFY(!editor->showsPlaceholder());

    in.segment.narrativeDelta = textDelta(u"甲乙"_qs);
    editor->setInputs(in);
    RichTextController* controller = editor->explanationController();
    // The caret stands between 甲 and 乙. Right after the key the text is unchanged; once the event
    // loop has run, the break sits at 1 and the caret moves to 2, in front of 乙.
    controller->updateSelection(TextSelection::collapsed(1));
    QTest::keyClick(editor->explanationEditor(), Qt::Key_Return);
    QCOMPARE(controller->plainTextOf(controller->document()), u"甲乙\n"_qs);
    QTRY_COMPARE(controller->plainTextOf(controller->document()), u"甲\n乙\n"_qs);
    QCOMPARE(controller->selection(), TextSelection::collapsed(2));
    // A change before the turn drops the pending newline.
    QTest::keyClick(editor->explanationEditor(), Qt::Key_Return);
    controller->replaceText(0, 0, u"丙"_qs);
    settle();
    // The wait gives a newline that was wrongly kept time to appear. Without it the comparison
    // could pass too early. The expected text has only the break from the first Enter, with 丙 put
    // in front.
    QTest::qWait(20);
    QCOMPARE(controller->plainTextOf(controller->document()), u"丙甲\n乙\n"_qs);
  }

  // A focus on the explanation makes it the host's field with the stem step's clues.
  void focusMakesItTheHostsField() {
    Host host;
    test::ThemedColumn column;
    auto* editor = new StemStepEditor(host.inputs(stemFlow(), kStem));
    column.column->addWidget(editor);
    column.show({480, 640});
    // A widget gets keyboard focus only in the active window, and activation may arrive later, so
    // the check below retries.
    column.window.activateWindow();
    editor->explanationEditor()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(host.calls.contains(u"focused:"_qs + stemExplanationKey(idOf(u'S')) + u":线索说明:1"_qs));
  }

  // The same request is carried out once, however often the view is rebuilt; a new nonce is a new one.
  void revealsRunOncePerRequest() {
    Host host;
    test::ThemedColumn column;
    StemStepEditorInputs in = host.inputs(stemFlow(), kStem);
    in.revealTarget = u"narrative"_qs;
    in.revealNonce = 1;
    auto* editor = new StemStepEditor(in);
    column.column->addWidget(editor);
    column.show({480, 640});
    settle();
    QCOMPARE(host.revealsHandled, 1);
    QVERIFY(editor->explanationEditor()->hasFocus());
    editor->setInputs(in);
    editor->setInputs(in);
    settle();
    QCOMPARE(host.revealsHandled, 1);
    // A request is the target together with its nonce. A new target with nonce 1 counts as the
    // second, and the same target with nonce 2 as the third. A new nonce without a target, as at
    // the end, is no request and leaves the count at 3.
    in.revealTarget = u"propositions"_qs;
    editor->setInputs(in);
    settle();
    QCOMPARE(host.revealsHandled, 2);
    in.revealNonce = 2;
    editor->setInputs(in);
    settle();
    QCOMPARE(host.revealsHandled, 3);
    in.revealTarget.reset();
    in.revealNonce = 3;
    editor->setInputs(in);
    settle();
    QCOMPARE(host.revealsHandled, 3);
  }

  void looksInBothThemes_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void looksInBothThemes() {
    QFETCH(bool, dark);
    Host host;
    test::ThemedColumn column(dark);
    StemStepEditorInputs in = host.inputs(stemFlow(), kStem);
    in.segment.narrativeDelta = textDelta(u"小车由静止开始运动，初速度为零。"_qs);
    // With the draft, the linked clue and a filled explanation set together, one picture per theme
    // covers all three. The theme is part of the picture's name, so the two rows stay apart.
    in.pendingDraftText = u"从静止开始"_qs;
    in.draftFocusNonce = 1;
    auto* editor = new StemStepEditor(in);
    column.column->addWidget(editor);
    column.show({520, 700});
    settle();
    VORLEN_CHECK_VIEW(&column.window, u"stem-step-editor-"_qs + (dark ? u"dark"_qs : u"light"_qs));
  }
};

// The widgets need the application object that this macro creates. The class with Q_OBJECT is
// defined in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestStemStepEditor)
#include "test_stem_step_editor.moc"
