// The segment card: which fields each kind of segment shows, every change writing all three texts back
// with the open to-do count, the output field behind its button, "/todo", claim changes applied to the
// flow's current copy with their conditions, and reveal requests carried out once per signature.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "card_host.h"
#include "flow/model/views/segment_card_editor.h"
#include "richtext/plain_text.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::flow_views;
using namespace flow_fixtures;
using card_host::settle;
using card_host::waitFor;

namespace {

QString plain(const std::optional<QString>& json) {
  return json ? richtext::deltaPlainTextWithPlaceholders(*json).trimmed() : QStringLiteral("<none>");
}

// A text followed by one to-do embed of the signed-in author's.
QString todoDelta(const QString& text, bool resolved) {
  Json todo = Json::object();
  todo["id"] = resolved ? "t1" : "t0";
  todo["type_id"] = 1;
  todo["content"] = "核对";
  todo["is_resolved"] = resolved;
  todo["author_id"] = 1;
  todo["created_at"] = "2026-01-01T00:00:00Z";
  Json embed = Json::object();
  embed["author_todo"] = todo.dump();
  Json ops = Json::array();
  ops.push_back(Json{{"insert", text.toStdString()}});
  ops.push_back(Json{{"insert", embed}});
  ops.push_back(Json{{"insert", "\n"}});
  return QString::fromStdString(ops.dump());
}

SolutionProposition clue(QChar name, const QString& text) {
  SolutionProposition out;
  out.id = clueIdOf(name);
  out.text = text;
  return out;
}

SolutionEvidenceItem evidenceOf(QChar name) {
  SolutionEvidenceItem item;
  item.premiseSource = SolutionEvidencePremiseSource::currentConditions;
  item.propositionId = clueIdOf(name);
  return item;
}

SolutionMatchClaim claimWith(std::vector<QChar> clues) {
  SolutionMatchClaim claim;
  SolutionEvidenceStage stage;
  stage.relation = SolutionEvidenceRelation::all;
  for (QChar name : clues) stage.evidences.push_back(evidenceOf(name));
  claim.stages = {stage};
  return claim;
}

struct Card {
  explicit Card(bool dark = false) : host(dark) {}
  card_host::Host host;
  SolutionFlow flow = flowFrom(QStringLiteral("A B/n"), QStringLiteral("A>B"));
  std::vector<SolutionSegment> changes;
  int handled = 0;
  SegmentCardEditor* card = nullptr;

  SegmentCardEditorInputs inputs(const SolutionSegment& segment) {
    SegmentCardEditorInputs in;
    in.segment = segment;
    in.stepTitle = QStringLiteral("第1步");
    in.onSegmentChanged = [this](const SolutionSegment& changed) { changes.push_back(changed); };
    in.currentFlow = [this] { return flow; };
    in.catalogScope = {host.container.get(), {card_host::kNode}};
    in.onRevealHandled = [this] { ++handled; };
    return in;
  }
  SegmentCardEditor* show(const SolutionSegment& segment) {
    card = new SegmentCardEditor(inputs(segment));
    host.show(card);
    return card;
  }
  // The card rebuilt with the same segment and these request fields.
  void request(std::function<void(SegmentCardEditorInputs&)> change) {
    SegmentCardEditorInputs in = card->inputs();
    change(in);
    card->setInputs(std::move(in));
    settle();
    settle();
  }
};

}  // namespace

class TestSegmentCardEditor : public QObject {
  Q_OBJECT
 private slots:
  // A narrative segment: one field; typing there still writes the other two texts, re-encoded from their
  // documents, and the open to-dos of all three.
  void aNarrativeSegmentWritesAllThreeTexts() {
    Card c;
    QVERIFY(c.host.exposed);
    SolutionSegment narrative = c.flow.segments[1];
    narrative.narrativeDelta = todoDelta(QStringLiteral("叙述"), false);
    narrative.outputDelta.reset();
    narrative.derivationDelta = todoDelta(QStringLiteral("旧推导"), true);
    SegmentCardEditor* card = c.show(narrative);
    QCOMPARE(card->fields().size(), size_t(1));
    QVERIFY(card->field(SegmentCardField::narrative));
    QVERIFY(card->findChild<QWidget*>(u"segment-"_qs + narrative.id.text() + u"-panel"_qs));
    QVERIFY(!card->claimRow());
    card->controller(SegmentCardField::narrative)->replaceText(0, 0, QStringLiteral("先"));
    QCOMPARE(c.changes.size(), size_t(1));
    const SolutionSegment& written = c.changes.back();
    QCOMPARE(plain(written.narrativeDelta), QStringLiteral("先叙述[embed]"));
    QCOMPARE(plain(written.derivationDelta), QStringLiteral("旧推导[embed]"));
    QCOMPARE(written.outputDelta, std::optional(QStringLiteral(R"([{"insert":"\n"}])")));
    // The resolved to-do of the derivation does not count.
    QCOMPARE(written.todoCount, std::optional<qint64>(1));
  }

  // A logical segment without output: the button; a press shows the field and focuses it.
  void theOutputWaitsBehindItsButton() {
    Card c;
    QVERIFY(c.host.exposed);
    SolutionSegment logical = c.flow.segments[0];
    logical.outputDelta = QStringLiteral(R"([{"insert":"\n"}])");
    SegmentCardEditor* card = c.show(logical);
    QCOMPARE(card->fields().size(), size_t(1));
    auto* add = card->findChild<QPushButton*>(QStringLiteral("segment-card-add-output"));
    QVERIFY(add);
    QCOMPARE(add->text(), QStringLiteral("添加最终得出"));
    QVERIFY(card->findChild<QWidget*>(u"segment-"_qs + logical.id.text() + u"-output-collapsed"_qs));
    add->click();
    settle();
    QVERIFY(card->field(SegmentCardField::output));
    QVERIFY(card->field(SegmentCardField::output)->hasFocus());
    QVERIFY(waitFor(
        [card] { return !card->findChild<QPushButton*>(QStringLiteral("segment-card-add-output")); }));

    // Deleting is offered only with a delete action; the header follows new labels.
    auto* remove = card->findChild<QPushButton*>(QStringLiteral("segment-card-delete"));
    QVERIFY(remove && !remove->isVisible());
    int deletes = 0;
    SegmentCardEditorInputs in = card->inputs();
    in.onDelete = [&deletes] { ++deletes; };
    in.stepTitle = QStringLiteral("第2步");
    in.structureBadges = {QStringLiteral("最终结论")};
    card->setInputs(in);
    QVERIFY(remove->isVisible());
    remove->click();
    QCOMPARE(deletes, 1);
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("flow-step-title"))->text(), QStringLiteral("第2步"));
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("segment-card-badge"))->text(),
             QStringLiteral("最终结论"));

    // One with content shows it at once.
    Card stored;
    SolutionSegment withOutput = stored.flow.segments[0];
    withOutput.outputDelta = textDelta(QStringLiteral("v = 3 m/s"));
    QCOMPARE(stored.show(withOutput)->fields().size(), size_t(2));
  }

  // The button's own press rebuilds the body: the new one shows at once, the card goes on taking input
  // (each edit written back once), and the old body goes when the loop runs.
  void theCardGoesOnAfterItsButtonRebuiltIt() {
    Card c;
    QVERIFY(c.host.exposed);
    SolutionSegment logical = c.flow.segments[0];
    logical.outputDelta = QStringLiteral(R"([{"insert":"\n"}])");
    SegmentCardEditor* card = c.show(logical);
    QPointer<QPushButton> add = card->findChild<QPushButton*>(QStringLiteral("segment-card-add-output"));
    QVERIFY(add);
    QPointer<RichTextEditor> oldDerivation = card->field(SegmentCardField::derivation);
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    QVERIFY(card->field(SegmentCardField::output));
    QVERIFY(card->field(SegmentCardField::derivation) != oldDerivation);
    QVERIFY(!add || !add->isVisible());
    settle();
    RichTextEditor* output = card->field(SegmentCardField::output);
    QVERIFY(output->hasFocus());
    QVERIFY(output->isVisible());

    c.changes.clear();
    QTest::keyClicks(output, QStringLiteral("v"));
    QCOMPARE(c.changes.size(), size_t(1));
    QCOMPARE(plain(c.changes.back().outputDelta), QStringLiteral("v"));
    RichTextEditor* derivation = card->field(SegmentCardField::derivation);
    QTest::mouseClick(derivation->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QTest::keyClick(derivation, Qt::Key_End);
    QTest::keyClicks(derivation, QStringLiteral("x"));
    QCOMPARE(c.changes.size(), size_t(2));
    QCOMPARE(plain(c.changes.back().derivationDelta), QStringLiteral("推导x"));
    QCOMPARE(plain(c.changes.back().outputDelta), QStringLiteral("v"));
    QVERIFY(waitFor([&] { return !add && !oldDerivation; }));
    QCOMPARE(card->findChildren<RichTextEditor*>().size(), qsizetype(2));
  }

  // A host that stores an emptied output as none rebuilds the body from inside the output field's own key
  // press: the press ends on the old field, and the card shows the add button again.
  void aRebuildFromInsideAFieldsKeyPressIsSafe() {
    Card c;
    QVERIFY(c.host.exposed);
    SolutionSegment logical = c.flow.segments[0];
    logical.outputDelta = textDelta(QStringLiteral("v"));
    SegmentCardEditor* card = c.show(logical);
    SegmentCardEditorInputs in = card->inputs();
    in.onSegmentChanged = [&c, card](const SolutionSegment& changed) {
      c.changes.push_back(changed);
      SegmentCardEditorInputs next = card->inputs();
      next.segment = changed;
      if (plain(changed.outputDelta).isEmpty()) next.segment.outputDelta.reset();
      card->setInputs(std::move(next));
    };
    card->setInputs(std::move(in));
    QPointer<RichTextEditor> output = card->field(SegmentCardField::output);
    QVERIFY(output);
    output->setFocus(Qt::OtherFocusReason);
    auto controller = card->controller(SegmentCardField::output);
    controller->updateSelection(richtext::editor::TextSelection{0, controller->length() - 1});
    QTest::keyClick(output, Qt::Key_Backspace);
    QVERIFY(!c.changes.empty());
    QCOMPARE(plain(c.changes.back().outputDelta), QString());
    QVERIFY(!card->field(SegmentCardField::output));
    QVERIFY(card->findChild<QWidget*>(u"segment-"_qs + logical.id.text() + u"-output-collapsed"_qs));
    QVERIFY(waitFor([&] { return !output; }));
    QVERIFY(card->findChild<QPushButton*>(QStringLiteral("segment-card-add-output"))->isVisible());
  }

  // "/todo" right before a collapsed caret goes, and the removal is written back; a selection or fewer
  // characters do nothing; "/tod" then "o" triggers too.
  void slashTodoIsConsumed() {
    Card c;
    QVERIFY(c.host.exposed);
    SegmentCardEditor* card = c.show(c.flow.segments[0]);
    auto controller = card->controller(SegmentCardField::derivation);
    const qint64 end = controller->length() - 1;
    controller->replaceText(end, 0, QStringLiteral("/tod"),
                            richtext::editor::TextSelection::collapsed(end + 4));
    QCoreApplication::processEvents();
    QVERIFY(plain(c.changes.back().derivationDelta).endsWith(QStringLiteral("/tod")));
    controller->replaceText(end + 4, 0, QStringLiteral("o"),
                            richtext::editor::TextSelection::collapsed(end + 5));
    QVERIFY(waitFor([&] { return plain(c.changes.back().derivationDelta) == QStringLiteral("推导"); }));
    // Dismiss the to-do dialog it opened.
    settle();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &c.host.window,
                    Qt::Key_Escape);
    settle();
    controller->replaceText(0, 0, QStringLiteral("/todo"), richtext::editor::TextSelection{0, 5});
    QCoreApplication::processEvents();
    QVERIFY(plain(c.changes.back().derivationDelta).startsWith(QStringLiteral("/todo")));
  }

  // A claim change lands on the flow's current copy of the segment (a text typed since stays), with the
  // claims' evidences refreshed and the conditions written from the first claim; without a ledger the step's
  // clues and then the segment's own stand in.
  void claimChangesUseTheCurrentCopy() {
    Card c;
    QVERIFY(c.host.exposed);
    SegmentCardEditor* card = c.show(c.flow.segments[0]);
    c.flow.segments[0].derivationDelta = textDelta(QStringLiteral("新推导"));
    SegmentCardEditorInputs in = card->inputs();
    in.ledgerClues = {};
    in.stepClues = {clue(u'a', QStringLiteral("斜面光滑"))};
    in.segmentClues = {clue(u'a', QStringLiteral("旧名")), clue(u'b', QStringLiteral("初速为零"))};
    card->setInputs(in);
    card->applyMatchClaims({claimWith({u'a', u'b'})});
    const SolutionSegment& written = c.changes.back();
    QCOMPARE(plain(written.derivationDelta), QStringLiteral("新推导"));
    QCOMPARE(written.matchClaims.at(0).stages.at(0).evidences.at(0).premiseText, QStringLiteral("斜面光滑"));
    QCOMPARE(written.matchClaims.at(0).stages.at(0).evidences.at(1).premiseText, QStringLiteral("初速为零"));
    QCOMPARE(plain(written.currentConditionsDelta),
             QStringLiteral("复合条件 1（满足所有）\n  - 斜面光滑\n  - 初速为零"));
    // No conditions left: the field goes.
    card->applyMatchClaims({});
    QVERIFY(!c.changes.back().currentConditionsDelta);
  }

  // Same nonce and path act once, a new nonce again; a highlight of the claims alone does not report; a
  // locate aimed at the output shows the field, which stays once the request is gone.
  void revealsActOncePerSignature() {
    Card c;
    QVERIFY(c.host.exposed);
    SolutionSegment logical = c.flow.segments[0];
    SegmentCardEditor* card = c.show(logical);
    c.request([](auto& in) {
      in.revealFieldPath = QStringLiteral("derivationDelta");
      in.revealNonce = 1;
    });
    QCOMPARE(c.handled, 1);
    QVERIFY(card->field(SegmentCardField::derivation)->hasFocus());
    c.request([](auto& in) { in.stepTitle = QStringLiteral("第1步"); });
    QCOMPARE(c.handled, 1);
    c.request([](auto& in) { in.revealNonce = 2; });
    QCOMPARE(c.handled, 2);

    c.request([](auto& in) {
      in.revealFieldPath.reset();
      in.highlightFieldPath = QStringLiteral("matchClaims");
    });
    QCOMPARE(c.handled, 2);
    // Named by a path, the claim section is both a path's reveal and the claims' own: each reports.
    c.request([](auto& in) { in.revealFieldPath = QStringLiteral("matchClaims.0"); });
    QCOMPARE(c.handled, 4);

    QVERIFY(!card->field(SegmentCardField::output));
    values::ModerationHitLocator locator;
    locator.fieldPath = QStringLiteral("outputDelta");
    locator.quote = QStringLiteral("x");
    c.request([&](auto& in) {
      in.revealFieldPath.reset();
      in.highlightFieldPath.reset();
      in.locateQuery = locator;
    });
    QVERIFY(card->field(SegmentCardField::output));
    QVERIFY(waitFor([&] { return c.handled == 5; }));
    c.request([](auto& in) { in.locateQuery.reset(); });
    QVERIFY(card->field(SegmentCardField::output));
  }

  // A card gone before its frame does nothing; one outside any scroll area still focuses and reports.
  void deferredRevealsAndAMissingScrollArea() {
    Card c;
    QVERIFY(c.host.exposed);
    SegmentCardEditor* card = c.show(c.flow.segments[0]);
    SegmentCardEditorInputs in = card->inputs();
    in.revealFieldPath = QStringLiteral("derivation");
    in.revealNonce = 1;
    card->setInputs(in);
    delete card;
    settle();
    settle();
    QCOMPARE(c.handled, 0);

    QWidget bare;
    auto* loose = new SegmentCardEditor(c.inputs(c.flow.segments[0]), &bare);
    bare.resize(500, 600);
    bare.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bare));
    QApplication::setActiveWindow(&bare);
    in = loose->inputs();
    in.revealFieldPath = QStringLiteral("derivation");
    in.revealNonce = 1;
    loose->setInputs(in);
    settle();
    settle();
    QCOMPARE(c.handled, 1);
    QVERIFY(loose->field(SegmentCardField::derivation)->hasFocus());
  }

  // A narrative segment knows only its narrative: other sections are not revealed.
  void aNarrativeSegmentRevealsOnlyItsNarrative() {
    Card c;
    QVERIFY(c.host.exposed);
    c.show(c.flow.segments[1]);
    c.request([](auto& in) {
      in.revealFieldPath = QStringLiteral("matchClaims");
      in.revealNonce = 1;
    });
    QCOMPARE(c.handled, 0);
    c.request([](auto& in) { in.revealFieldPath = QStringLiteral("narrative"); });
    QCOMPARE(c.handled, 1);
  }

  // The logical card with its output and target, the narrative card and the child picker, light and dark:
  // every text reads and fits.
  void theCardsAndThePickerAsDrawn_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theCardsAndThePickerAsDrawn() {
    QFETCH(bool, dark);
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    Card c(dark);
    QVERIFY(c.host.exposed);
    const ServerNode child = card_host::nodeNamed(QStringLiteral("匀加速直线运动"));
    c.host.catalog->children = {
        child, card_host::nodeNamed(QStringLiteral("受力分析精讲"), ServerNodeKind::section)};
    SolutionSegment logical = c.flow.segments[0];
    logical.derivationDelta = textDelta(QStringLiteral("对小车受力分析，由牛顿第二定律 F = ma 得加速度。"));
    logical.outputDelta = textDelta(QStringLiteral("a = 2 m/s²"));
    SolutionMatchClaim claim;
    claim.targetSubtypeNodeId = child.id;
    logical.matchClaims = {claim};
    SegmentCardEditorInputs in = c.inputs(logical);
    in.structureBadges = {QStringLiteral("初始环节")};
    in.isSelected = true;
    in.onDelete = [] {};
    auto* card = new SegmentCardEditor(in);
    c.host.show(card);
    VORLEN_CHECK_VIEW(&c.host.window, u"segment-card-logical-"_qs + theme);

    SolutionSegment narrative = c.flow.segments[1];
    narrative.narrativeDelta = textDelta(QStringLiteral("小车到达坡底后进入水平面，摩擦使其逐渐减速。"));
    c.host.show(new SegmentCardEditor(c.inputs(narrative)));
    VORLEN_CHECK_VIEW(&c.host.window, u"segment-card-narrative-"_qs + theme);

    SolutionSegment open = c.flow.segments[0];
    auto* picking = new SegmentCardEditor(c.inputs(open));
    c.host.show(picking);
    picking->findChild<QPushButton*>(QStringLiteral("match-claims-pick"))->click();
    QVERIFY(
        waitFor([&] { return c.host.window.findChild<QWidget*>(QStringLiteral("child-node-picker-list")); }));
    settle();
    VORLEN_CHECK_VIEW(&c.host.window, u"child-node-picker-"_qs + theme);
    QTest::keyClick(c.host.window.findChild<QWidget*>(QStringLiteral("child-node-picker-list")),
                    Qt::Key_Escape);
    settle();
  }
};

QTEST_MAIN(TestSegmentCardEditor)
#include "test_segment_card_editor.moc"
