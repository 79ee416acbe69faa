/*
 * Checks the functions that turn raw embed values and flow state into what the embed views show or
 * do, with no widget and no application object. Most tests feed a JSON value or a small flow to
 * one function and compare the plain result, so parsing, fallback texts and tap decisions are
 * pinned here apart from painting. The table tests pair a slot with its `_data` slot, which Qt
 * Test runs first to supply the rows. The helpers below build the documents and formulas for the
 * tapped-formula test; the flow tests take their segments and clues from flow_fixtures.
 */
#include <QtTest>

#include "flow_fixtures.h"
#include "richtext/embed_views/clue_embed_card.h"
#include "richtext/embed_views/formula_tap.h"
#include "richtext/embed_views/node_chips.h"
#include "richtext/embed_views/scoped_flow_preview_state.h"
#include "richtext/embed_views/todo_chip.h"
#include "test_helpers.h"
#include "todo_embed.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace flow_fixtures;

namespace {

// A document of pieces: "f:<key>" a formula whose template id is the key, "l:<latex>" one without
// template id, anything else text; it ends with a line break.
Delta documentOf(const QStringList& pieces) {
  Delta document;
  for (const QString& piece : pieces) {
    // An embed takes one position and text one per character, so {"l:a", "xy", "l:a"} puts its
    // formulas at 0 and 3. The expected offsets in the table are counted this way.
    if (piece.startsWith(u"f:")) {
      document.insertEmbed(createMathEmbed(u"x"_qs, std::nullopt, std::nullopt, piece.mid(2)));
    } else if (piece.startsWith(u"l:")) {
      // The value is the bare LaTeX string, which leaves no place for a template id; the "f:"
      // branch instead gives all its formulas the same LaTeX "x", so that only the id tells them
      // apart.
      Json embed = Json::object();
      embed["math"] = toStdString(piece.mid(2));
      document.insertEmbed(embed);
    } else {
      document.insert(piece);
    }
  }
  document.insert("\n");
  return document;
}

// Stands for the formula a tap reports. The two fields in the middle stay empty because the lookup
// is tested on LaTeX and template id alone.
MathEmbedData formula(const QString& latex, std::optional<QString> templateId = std::nullopt) {
  return {latex, std::nullopt, std::nullopt, templateId};
}

}  // namespace

class EmbedViewDataTest : public QObject {
  Q_OBJECT
 private slots:
  void formulaSizeAndEmptySlots() {
    // An empty slot can be a fraction part with only a space in it, a phantom or a square. The
    // last case shows that a thin space between real symbols does not count.
    QVERIFY(formulaHasEmptySlots(uR"(\frac{\;}{1})"_qs));
    QVERIFY(formulaHasEmptySlots(uR"(\phantom{x})"_qs));
    QVERIFY(formulaHasEmptySlots(uR"(\square)"_qs));
    QVERIFY(!formulaHasEmptySlots(uR"(x^2 \, y)"_qs));
    // The formula's own size wins over the second argument, the second argument is used when there
    // is none, and 18 is the last resort.
    QCOMPARE(formulaFontSize(30.0, 14.0), 30.0);
    QCOMPARE(formulaFontSize(std::nullopt, 14.0), 14.0);
    QCOMPARE(formulaFontSize(std::nullopt, std::nullopt), 18.0);
  }

  void theTappedFormula_data() {
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("latex");
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<qint64>("located");
    QTest::newRow("the embed at its offset") << QStringList{"l:a", "xy", "l:a"} << qint64(3) << "a"
                                             << "" << qint64(3);
    // Offset 2 is text, one step from the formula at 3 and two from the one at 0, so the nearer
    // one is taken.
    QTest::newRow("nearest identical formula") << QStringList{"l:a", "xy", "l:a"} << qint64(2) << "a"
                                               << "" << qint64(3);
    // With three characters between them the formulas stand at 0 and 4, both two steps from offset
    // 2. The tie must go to the earlier one, or the result would depend on the order of the
    // search.
    QTest::newRow("equal distance: the earlier") << QStringList{"l:a", "xyz", "l:a"} << qint64(2) << "a"
                                                 << "" << qint64(0);
    // Both formulas read "x" and the tap is on the first, yet id t2 leads to the second at 3: a
    // template id outweighs the position.
    QTest::newRow("by template id") << QStringList{"f:t1", "xy", "f:t2"} << qint64(0) << "x"
                                    << "t2" << qint64(3);
    // The only formula has the same LaTeX but carries an id, so a tap without one does not match
    // it. The offset comes back as it was given.
    QTest::newRow("an id-less tap does not match by id") << QStringList{"f:t1"} << qint64(5) << "x"
                                                         << "" << qint64(5);
    QTest::newRow("past the end is clamped") << QStringList{"ab", "l:a"} << qint64(40) << "a"
                                             << "" << qint64(2);
    // Without a match the offset is returned unclamped: 7 stays 7 although the document has only
    // three positions.
    QTest::newRow("nothing with that key") << QStringList{"l:a", "l:b"} << qint64(7) << "c"
                                           << "" << qint64(7);
  }
  void theTappedFormula() {
    QFETCH(QStringList, pieces);
    QFETCH(qint64, offset);
    QFETCH(QString, latex);
    QFETCH(QString, templateId);
    QFETCH(qint64, located);
    // An empty table cell means that the tap has no template id, which is not the same as an id
    // that is an empty string.
    const auto id = templateId.isEmpty() ? std::nullopt : std::optional(templateId);
    QCOMPARE(locateTappedFormula(documentOf(pieces), offset, formula(latex, id)), located);
  }

  void todoData_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("resolved");
    QTest::addColumn<qint64>("typeId");
    QTest::addColumn<qint64>("authorKey");  // -1: none
    QTest::newRow("full") << sq("{'content':'a','is_resolved':true,'type_id':3,'author_id':12}") << "a"
                          << true << qint64(3) << qint64(12);
    // Numbers may arrive as text, and fields that are left out fall back to empty content and
    // unresolved.
    QTest::newRow("texts for numbers")
        << sq("{'type_id':'7','author_id':'12'}") << "" << false << qint64(7) << qint64(12);
    // The fraction is cut off, not rounded: 7.9 becomes 7.
    QTest::newRow("fractions truncated") << sq("{'type_id':7.9}") << "" << false << qint64(7) << qint64(-1);
    // A type that is no number becomes 0, and the text 'true' does not count as the boolean true,
    // so the to-do stays open.
    QTest::newRow("unparsable type") << sq("{'type_id':'x','is_resolved':'true'}") << "" << false << qint64(0)
                                     << qint64(-1);
    QTest::newRow("not JSON") << "{oops"
                              << "" << false << qint64(0) << qint64(-1);
  }
  void todoData() {
    QFETCH(QString, data);
    QFETCH(QString, content);
    QFETCH(bool, resolved);
    QFETCH(qint64, typeId);
    QFETCH(qint64, authorKey);
    // The value is handed over as a JSON string holding JSON text, so the function under test has
    // to parse it and survive "{oops".
    const TodoChipData todo = todoChipDataOf(Json(toStdString(data)));
    QCOMPARE(todo.content, content);
    QCOMPARE(todo.isResolved, resolved);
    QCOMPARE(todo.typeId, typeId);
    QCOMPARE(todo.authorKey, authorKey < 0 ? std::nullopt : std::optional(authorKey));
    QCOMPARE(todoChipText(todo), content.isEmpty() ? u"TODO"_qs : content);
  }

  // A to-do with an author shows only to that author, one without an author to whoever is signed
  // in, and without a viewer nothing shows. An empty viewer id does not match either.
  void todosShowOnlyToTheirAuthor() {
    const QString me = u"6f1c2a3e-0000-4000-8000-000000000001"_qs;
    const QString other = u"6f1c2a3e-0000-4000-8000-000000000002"_qs;
    const auto dataFor = [](std::optional<QString> author) {
      Json record = jq("{'id':'t','type_id':0,'content':'写完','is_resolved':false}");
      if (author) record["author_id"] = todoAuthorKey(*author);
      return Json(record.dump());
    };
    QVERIFY(isTodoVisibleTo(todoChipDataOf(dataFor(me)), me));
    QVERIFY(!isTodoVisibleTo(todoChipDataOf(dataFor(other)), me));
    QVERIFY(isTodoVisibleTo(todoChipDataOf(dataFor(std::nullopt)), me));
    QVERIFY(!isTodoVisibleTo(todoChipDataOf(dataFor(std::nullopt)), std::nullopt));
    QVERIFY(!isTodoVisibleTo(todoChipDataOf(dataFor(me)), QString()));
    // What the user cannot see does not leave through a copy.
    QCOMPARE(todoChipPlainText(dataFor(me), me), u"[TODO: 写完]"_qs);
    QCOMPARE(todoChipPlainText(dataFor(other), me), QString());
    QCOMPARE(todoChipPlainText(dataFor(me), std::nullopt), QString());
  }

  // A payload may come as an object, as JSON text or as JSON text encoded twice, and all three
  // must read the same. The id is trimmed and lower-cased, and a blank contentDelta counts as
  // none. Values that are no payload give an empty one instead of failing.
  void cluePayloads() {
    const Json record = jq("{'id':' ABC ','plainText':'p','text':'t','contentDelta':'  '}");
    const ClueEmbedPayload expected{u"abc"_qs, u"p"_qs, u"t"_qs, std::nullopt};
    QCOMPARE(clueEmbedPayloadOf(record), expected);
    QCOMPARE(clueEmbedPayloadOf(Json(record.dump())), expected);
    QCOMPARE(clueEmbedPayloadOf(Json(Json(record.dump()).dump())), expected);
    QCOMPARE(clueEmbedPayloadOf(Json(5)), ClueEmbedPayload{});
    QCOMPARE(clueEmbedPayloadOf(Json("{oops")), ClueEmbedPayload{});
    // A numeric id is kept as its text.
    QCOMPARE(clueEmbedPayloadOf(jq("{'id':7,'contentDelta':'[]'}")).id, u"7"_qs);
  }

  // The ledger's text comes first, the payload's text fills in when that is empty or the clue is
  // unknown, and the text is missing only when both are empty. The placeholder is chosen apart
  // from this, so it is set even where text is shown.
  void theClueShown_data() {
    QTest::addColumn<QString>("ledgerText");  // "-": not in the ledger
    QTest::addColumn<QString>("payloadText");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("ledger clue") << "已知"
                                 << "旧" << false << "已知" << false << "点击填写线索";
    QTest::newRow("empty ledger clue, payload text") << ""
                                                     << "旧" << false << "旧" << false << "点击填写线索";
    QTest::newRow("empty everywhere, editor") << ""
                                              << "" << false << "" << true << "点击填写线索";
    QTest::newRow("empty everywhere, read-only") << ""
                                                 << "" << true << "" << true << "（空线索）";
    // For a clue outside the ledger the placeholder is the same in both modes: this row is
    // read-only and the next one is not.
    QTest::newRow("unknown clue with text") << "-"
                                            << "旧" << true << "旧" << false << "（未知线索）";
    QTest::newRow("unknown clue without text") << "-"
                                               << "" << false << "" << true << "（未知线索）";
  }
  void theClueShown() {
    QFETCH(QString, ledgerText);
    QFETCH(QString, payloadText);
    QFETCH(bool, readOnly);
    QFETCH(QString, text);
    QFETCH(bool, missing);
    QFETCH(QString, placeholder);
    SolutionFlow flow = flowFrom("A");
    // Clue b is in the ledger in every row, so "-" tests a clue absent from an existing ledger,
    // not a flow without one.
    flow.propositionLedger = std::vector{clueFrom(u'b')};
    if (ledgerText != u"-") flow.propositionLedger->push_back(clueFrom(u'a', ledgerText));
    const ClueEmbedPayload payload{clueIdOf(u'a').text(), QString(), payloadText, std::nullopt};
    const ShownClue shown = shownClueOf(payload, &flow, readOnly);
    QCOMPARE(shown.clue.id, clueIdOf(u'a'));
    QCOMPARE(shown.clue.text, text);
    QCOMPARE(shown.missingText, missing);
    QCOMPARE(shown.placeholder, placeholder);
    QCOMPARE(shown.inLedger, ledgerText != u"-");
  }

  void aTapOnAClue() {
    SolutionFlow flow = flowFrom("A");
    flow.propositionLedger = std::vector{clueFrom(u'a', QString())};
    const QString id = clueIdOf(u'a').text();
    const ShownClue empty = shownClueOf({id, {}, {}, {}}, &flow, false);
    const ClueTapInputs editor{false, true, true, false};
    // Filling in is offered for an empty ledger clue in the editor. Changing only the first input
    // to true turns the same tap into a trace.
    QCOMPARE(clueTapAction(empty, id, editor), ClueTapAction::fill);
    QCOMPARE(clueTapAction(empty, id, {true, true, true, false}), ClueTapAction::trace);
    QCOMPARE(clueTapAction(empty, id, {false, false, true, true}), ClueTapAction::traceVisibleSegments);
    QCOMPARE(clueTapAction(empty, id, {false, false, false, false}), ClueTapAction::none);
    QCOMPARE(clueTapAction(empty, QString(), editor), ClueTapAction::none);
    // This clue has text but is not in the ledger, so the inputs that allowed filling above lead
    // to no action.
    const ShownClue unknown = shownClueOf({u"temp-1"_qs, {}, u"x"_qs, {}}, &flow, false);
    QCOMPARE(clueTapAction(unknown, u"temp-1"_qs, editor), ClueTapAction::none);
  }

  void childNodeChips_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("drillAllowed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("tap");
    QTest::addColumn<QString>("description");
    // As ints the taps fit a plain column, and a failed comparison prints their numbers.
    const int none = int(ChildNodeChip::Tap::none);
    const int drill = int(ChildNodeChip::Tap::drillDown);
    const int notice = int(ChildNodeChip::Tap::lockedNotice);
    QTest::newRow("drills down") << sq("{'token':'k','title':'子题','kind':'problem'}") << true << "子题"
                                 << drill << "";
    QTest::newRow("locked, no reason") << sq("{'token':'k','title':'子题','drillAction':'locked'}") << true
                                       << "子题" << notice << "该节点尚未解锁";
    // The lock is looked at first: this record has no token and drilling is off, yet the tap still
    // explains the lock.
    QTest::newRow("locked with reason")
        << sq("{'title':'子题','drillAction':'locked','drillLockedReason':'先学完'}") << false << "子题"
        << notice << "先学完";
    QTest::newRow("drilling off") << sq("{'token':'k','title':'子题','drillAction':'open'}") << false
                                  << "子题" << none << "";
    QTest::newRow("no token") << sq("{'title':'子题'}") << true << "子题" << none << "";
    // A title of spaces counts as empty and gets the placeholder, but the chip still drills down
    // since its token is fine.
    QTest::newRow("blank title") << sq("{'token':'k','title':'  '}") << true << "（无标题）" << drill << "";
    QTest::newRow("not JSON") << "{oops" << true << "节点数据错误" << none << "";
    // A token of the wrong type spoils the whole record, so even the readable title gives way to
    // the error text. A token that is left out, as two rows above, only removes the tap.
    QTest::newRow("token of another kind")
        << sq("{'token':5,'title':'子题'}") << true << "节点数据错误" << none << "";
  }
  void childNodeChips() {
    QFETCH(QString, data);
    QFETCH(bool, drillAllowed);
    QFETCH(QString, title);
    QFETCH(int, tap);
    QFETCH(QString, description);
    const ChildNodeChip chip = childNodeChipOf(Json(toStdString(data)), drillAllowed, true);
    QCOMPARE(chip.title, title);
    QCOMPARE(int(chip.tap), tap);
    QCOMPARE(chip.lockedDescription, description);
    if (chip.tap == ChildNodeChip::Tap::lockedNotice) QCOMPARE(chip.lockedTitle, u"暂不可下钻"_qs);
    // With the last argument false no row may drill down. The check leaves open which other tap
    // the chip has then.
    QCOMPARE(
        childNodeChipOf(Json(toStdString(data)), drillAllowed, false).tap == ChildNodeChip::Tap::drillDown,
        false);
  }

  void nodeKinds() {
    QCOMPARE(childNodeChipOf(jq("{'kind':'section'}"), true, true).kind,
             std::optional(ServerNodeKind::section));
    // An unknown kind leaves the field empty and does not fall back to a known one.
    QVERIFY(!childNodeChipOf(jq("{'kind':'chapter'}"), true, true).kind);
  }

  void presentationAndEditorChips() {
    const auto chip = presentationNodeChipOf(Json(R"({"id":"AB-C","title":"二次函数"})"));
    QVERIFY(!chip.failed);
    QCOMPARE(chip.nodeId, std::optional(u"ab-c"_qs));
    QCOMPARE(chip.title, u"二次函数"_qs);
    // A missing id or title is tolerated and gets a fallback, while an id of the wrong type or a
    // value that is no object makes the chip fail.
    QCOMPARE(presentationNodeChipOf(jq("{}")).title, u"节点"_qs);
    QVERIFY(!presentationNodeChipOf(jq("{}")).nodeId);
    QVERIFY(presentationNodeChipOf(jq("{'id':5}")).failed);
    QVERIFY(presentationNodeChipOf(Json("[1]")).failed);

    QCOMPARE(editorNodeReferenceKey(Json(R"({"id":"AB","title":"t"})")), std::optional(u"ab"_qs));
    QVERIFY(!editorNodeReferenceKey(Json(R"({"title":"t"})")));
    QCOMPARE(editorNodeReferenceTitle(Json(R"({"id":"AB"})")), u"[节点]"_qs);

    QVERIFY(flowReferenceNoticeShown(Json(R"({"scopeRefId":"p1"})")));
    // A reference of the wrong type still shows the notice; an empty one or unreadable data does
    // not.
    QVERIFY(flowReferenceNoticeShown(jq("{'scopeRefId':5}")));
    QVERIFY(!flowReferenceNoticeShown(Json(R"({"scopeRefId":""})")));
    QVERIFY(!flowReferenceNoticeShown(Json("{oops")));
  }

  void previewKeys() {
    const QString scope = flowPreviewScopeKey(SolutionFlowScopeKind::problem, u"42"_qs);
    QCOMPARE(scope, u"problem:42"_qs);
    // The number ends up after "g", so previews of one scope get different keys when it changes.
    // The fullscreen key has no such part.
    QCOMPARE(flowPreviewKey(scope, 2), u"embed-preview:problem:42:g2"_qs);
    QCOMPARE(flowFullscreenKey(scope), u"embed-fullscreen:problem:42"_qs);
  }

  // The rows fit a target of content height plus 160, held between 240 and 600: 50 gives 210 and
  // is raised to 240, 500 gives 660 and is cut to 600. A change of five or less is ignored, so 245
  // (405 against 400) leaves the height alone and 246 yields 406.
  void previewHeight_data() {
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("contentHeight");
    QTest::addColumn<double>("next");  // 0: unchanged
    QTest::newRow("small flow") << 400.0 << 50.0 << 240.0;
    QTest::newRow("large flow") << 400.0 << 500.0 << 600.0;
    QTest::newRow("four more is ignored") << 400.0 << 244.0 << 0.0;
    QTest::newRow("five more is ignored") << 400.0 << 245.0 << 0.0;
    QTest::newRow("six more counts") << 400.0 << 246.0 << 406.0;
    QTest::newRow("smaller counts too") << 400.0 << 200.0 << 360.0;
  }
  void previewHeight() {
    QFETCH(double, current);
    QFETCH(double, contentHeight);
    QFETCH(double, next);
    // The content runs from 30 to 30 plus its height, so the result must depend on the difference
    // and not on the lower edge alone.
    const auto height = nextInlineFlowHeight(current, 30, 30 + contentHeight);
    QCOMPARE(height.value_or(0), next);
  }

  void actionableIssues() {
    // A locator without any field leads nowhere; a step key, a field path or a segment id is
    // enough by itself.
    flow::SolutionFlowIssueLocator nowhere;
    QVERIFY(!isActionableLocator(nowhere));
    flow::SolutionFlowIssueLocator detail;
    detail.stepKey = u"k"_qs;
    flow::SolutionFlowIssueLocator field;
    field.fieldPath = u"edges"_qs;
    flow::SolutionFlowIssueLocator segment;
    segment.segmentId = idOf(u'A');
    QVERIFY(isActionableLocator(detail) && isActionableLocator(field) && isActionableLocator(segment));
    // The first issue has no target and must be passed over. With that issue alone there is no
    // result.
    const std::vector<flow::SolutionFlowIssue> issues{{u"a"_qs, {}, {}, nowhere}, {u"b"_qs, {}, {}, field}};
    QCOMPARE(firstActionableIssue(issues)->message, u"b"_qs);
    QVERIFY(!firstActionableIssue({issues[0]}));
  }

  void traceOfARemovedClue() {
    SolutionFlow flow = flowFrom("A");
    flow.segments[0].derivationDelta = clueDelta("#a");
    flow.propositionLedger = std::vector{clueFrom(u'a')};
    flow::PropositionTraceController trace;
    QVERIFY(!traceFollowsRemovedClue(trace, flow));
    // The id is activated in upper case while the ledger holds it as clueIdOf gives it, so the
    // lookup has to ignore case or the trace would count as removed at once.
    trace.activate(clueIdOf(u'a').text().toUpper(), flow);
    QVERIFY(!traceFollowsRemovedClue(trace, flow));
    flow.propositionLedger = std::vector{clueFrom(u'b')};
    QVERIFY(traceFollowsRemovedClue(trace, flow));
    // A flow without a ledger is treated like one whose ledger lacks the clue.
    flow.propositionLedger.reset();
    QVERIFY(traceFollowsRemovedClue(trace, flow));
  }
};

// No application object is created, so tests that need widgets or fonts do not belong in this
// class.
QTEST_APPLESS_MAIN(EmbedViewDataTest)
#include "test_embed_view_data.moc"
