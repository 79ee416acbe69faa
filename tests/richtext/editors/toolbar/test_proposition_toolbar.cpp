// The clue strip and the plain clue list: the strip's keys, texts and chevron, the insert-empty button
// with and without picker data; a clue's card put at the caret (clamped, over a selection, after the
// card), "全量插入" only from two clues and in list order, and the check marks of clues in the field.
#include <QtTest>

#include "flow/editor/model/proposition_embed.h"
#include "flow/model/clue_embed_controllers.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "plain_text.h"
#include "richtext/editors/toolbar/proposition_insert_picker.h"
#include "richtext/editors/toolbar/proposition_toolbar.h"
#include "themed_host.h"
#include "toolbar_fixture.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::toolbar;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;

namespace {

// The number becomes the first hex digit of the id, so n must be a single digit: 3 gives
// 3a000000-..., and embedOrder() reads the 3 back. A two-digit n would make the first group of the
// id nine characters long.
SolutionProposition clue(int n, const QString& text) {
  return SolutionProposition{
      .id = Uuid::fromText(QStringLiteral("%1a000000-0000-4000-8000-000000000000").arg(n)),
      .text = text,
      .linkedSegmentIds = {}};
}

// The clue ids of the embeds in document order, as their numbers.
QList<int> embedOrder(const RichTextController& controller) {
  // Text runs and embeds without a string under "proposition" are passed over, so the result holds
  // clue cards only, with repeats kept.
  QList<int> out;
  for (const auto& op : controller.document().ops()) {
    if (op.isTextInsert()) continue;
    const Json* payload = richtext::member(op.embed(), "proposition");
    if (!payload || !payload->is_string()) continue;
    // The payload is itself JSON text inside the embed, so it needs a decoding of its own before
    // its id can be read.
    const auto decoded = richtext::decodeJson(payload->get_ref<const std::string&>());
    out << toQString((*decoded)["id"].get<std::string>()).left(1).toInt();
  }
  return out;
}

}  // namespace

class TestPropositionToolbar : public QObject {
  Q_OBJECT
 private slots:
  // The row gives the state at construction; the body then checks the opposite state too, so both
  // turns of the chevron are covered.
  void theStripsKeysTextsAndChevron_data() {
    QTest::addColumn<bool>("expanded");
    QTest::newRow("closed") << false;
    QTest::newRow("open") << true;
  }
  void theStripsKeysTextsAndChevron() {
    QFETCH(bool, expanded);
    int toggles = 0;
    test::ThemedHost host;
    // The third input is the picker data. With std::nullopt the insert-empty button still exists
    // and has its texts, but insertEmptyNeedsPickerData() shows that it is disabled.
    auto* strip = host.add(new PropositionToolbar({expanded, [&] { ++toggles; }, std::nullopt, u"说明"_qs}));
    host.show();
    PropositionDisclosure* disclosure = strip->disclosure();
    QCOMPARE(disclosure->objectName(), u"proposition-toolbar-disclosure"_qs);
    QCOMPARE(disclosure->text(), u"插入线索"_qs);
    QCOMPARE(disclosure->accessibleName(), u"插入线索"_qs);
    QCOMPARE(disclosure->chevronPointsUp(), expanded);
    QTest::mouseClick(disclosure, Qt::LeftButton);
    QCOMPARE(toggles, 1);
    disclosure->setFocus();
    // Mouse and keyboard must reach the same callback, so the count goes from 1 to 2.
    QTest::keyClick(disclosure, Qt::Key_Return);
    QCOMPARE(toggles, 2);
    // The host keeps the state: a new input turns the chevron.
    strip->setInputs({!expanded, {}, std::nullopt, u"说明"_qs});
    QCOMPARE(disclosure->chevronPointsUp(), !expanded);
    QAbstractButton* empty = strip->insertEmptyButton();
    QCOMPARE(empty->objectName(), u"proposition-toolbar-insert-empty"_qs);
    QCOMPARE(empty->toolTip(), u"在光标处插入空线索"_qs);
    QCOMPARE(empty->accessibleName(), u"在光标处插入空线索"_qs);
    QCOMPARE(strip->helpButton()->content().topicKey, u"node_editor.proposition_toolbar"_qs);
  }

  // Enabled only with picker data that can create; a press asks for an empty clue, blank allowed.
  void insertEmptyNeedsPickerData() {
    // Declared before the host, so the callback's reference to it stays valid for as long as the
    // host lives.
    std::vector<std::pair<QString, bool>> asked;
    test::ThemedHost host;
    auto* strip = host.add(new PropositionToolbar({false, {}, std::nullopt, u"说明"_qs}));
    host.show();
    QVERIFY(!strip->insertEmptyButton()->isEnabled());
    // Default picker data carries no onInsertEmpty callback, so having data is not enough: the
    // button waits for the callback itself.
    strip->setPickerData(flow::PropositionPickerData{});
    QVERIFY(!strip->insertEmptyButton()->isEnabled());
    flow::PropositionPickerData data;
    data.onInsertEmpty = [&](const richtext::Delta& document, bool allowEmpty) {
      asked.emplace_back(richtext::documentPlainText(document), allowEmpty);
    };
    strip->setPickerData(data);
    test::press(strip->insertEmptyButton());
    // The checks inside press() return from press() only. This comparison is what ends the test
    // before front() would be read on an empty vector.
    QCOMPARE(asked.size(), size_t(1));
    // Trimming lets a lone line end count as an empty document.
    QVERIFY(asked.front().first.trimmed().isEmpty());
    QVERIFY(asked.front().second);
  }

  void aClueGoesAtTheSelection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextSelection>("selection");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<qint64>("caret");
    // U+FFFC stands for an embed in the plain text. A card takes up one position, so the expected
    // caret is the card's offset plus one.
    const QString card = QString(QChar(0xFFFC));
    const QString end = QStringLiteral("\n");
    QTest::newRow("an empty document") << QString() << TextSelection::collapsed(0) << card + end << qint64(1);
    // The range 1 to 4 covers the last three characters. They give way to the card at offset 1,
    // which leaves the caret at 2.
    QTest::newRow("a selection of text")
        << u"甲乙丙丁"_qs << TextSelection{1, 4} << u"甲"_qs + card + end << qint64(2);
    // The text and its line end have length 2, so offset 2 lies behind the final line end. The
    // card must land at 1, before that line end, and the caret at 2.
    QTest::newRow("past the end") << u"甲"_qs << TextSelection::collapsed(2) << u"甲"_qs + card + end
                                  << qint64(2);
  }
  void aClueGoesAtTheSelection() {
    QFETCH(QString, text);
    QFETCH(TextSelection, selection);
    QFETCH(QString, plain);
    QFETCH(qint64, caret);
    // A Delta document ends with a line end, so the rows leave it out of their text and it is
    // added here; the empty row takes the ready-made empty document.
    RichTextController controller(
        text.isEmpty()
            ? richtext::emptyDocument()
            : richtext::Delta::fromJson(Json::array({Json{{"insert", toStdString(text + u'\n')}}})).value());
    controller.updateSelection(selection);
    insertPropositionAtSelection(controller, clue(1, u"线索"_qs));
    QCOMPARE(controller.plainTextOf(controller.document()), plain);
    QCOMPARE(controller.selection(), TextSelection::collapsed(caret));
  }

  // "全量插入" only from two clues; it inserts all in list order, each after the one before; a tap on a
  // chip inserts its clue again; the check marks follow the field.
  void thePlainList() {
    auto controller = test::controllerOf("[{'insert':'已知\\n'}]");
    // Offset 2 is the end of the two-character line, just before its line end.
    controller->updateSelection(TextSelection::collapsed(2));
    test::ThemedHost host(false, {420, 320});
    // Both pickers share one controller, so what is inserted through one must show up in the check
    // marks of the other.
    auto* one = host.add(new PropositionInsertPicker(controller.get(), {clue(1, u"甲"_qs)}));
    // The numbers are out of order so that list order cannot be mistaken for id order, and the
    // clue without text must show a placeholder.
    auto* three = host.add(new PropositionInsertPicker(
        controller.get(), {clue(3, u"丙"_qs), clue(1, u"甲"_qs), clue(2, QString())}));
    host.show();
    QVERIFY(!one->insertAllLink());
    QLabel* all = three->insertAllLink();
    QVERIFY(all);
    QCOMPARE(all->text(), u"全量插入"_qs);
    QCOMPARE(all->toolTip(), u"按当前顺序插入全部线索"_qs);
    const auto chips = three->chips();
    QCOMPARE(chips.size(), size_t(3));
    QCOMPARE(chips[0]->objectName(), u"proposition-chip-"_qs + clue(3, {}).id.text());
    QVERIFY(chips[2]->showsPlaceholder());
    for (auto* chip : chips) QVERIFY(!chip->isAlreadyInField());

    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(embedOrder(*controller), (QList<int>{3, 1, 2}));
    // The caret moves past each card in turn: 2 plus three cards is 5.
    QCOMPARE(controller->selection(), TextSelection::collapsed(5));
    // The marks may follow the document with a delay, so they are waited for. The chips are asked
    // for again, so the check holds even if the picker has rebuilt them, and the size is tested
    // before the first one is read.
    QTRY_VERIFY(three->chips().size() == 3 && three->chips()[0]->isAlreadyInField());
    QVERIFY(one->chips()[0]->isAlreadyInField());
    // A check mark does not block a second insertion: clue 1 goes in again at the caret, behind
    // the three cards.
    QTest::mouseClick(one->chips()[0], Qt::LeftButton, {}, one->chips()[0]->rect().center());
    QCOMPARE(embedOrder(*controller), (QList<int>{3, 1, 2, 1}));
  }

  void looksInBothThemes_data() { test::lightAndDarkRows(); }
  void looksInBothThemes() {
    QFETCH(bool, dark);
    auto controller = test::controllerOf("[{'insert':'已知\\n'}]");
    test::ThemedHost host(dark, {460, 300});
    flow::PropositionPickerData data;
    // An empty callback is enough to have the insert-empty button drawn enabled.
    data.onInsertEmpty = [](const richtext::Delta&, bool) {};
    host.add(new PropositionToolbar({true, {}, data, u"说明"_qs}));
    auto* picker = host.add(new PropositionInsertPicker(
        controller.get(), {clue(1, u"小车从静止开始加速"_qs), clue(2, u"合力"_qs), clue(3, QString())}));
    // Only clue 2 is put in the field, so the picture shows a marked chip, an unmarked one and a
    // placeholder together. The mark must have arrived before the view is checked.
    insertPropositionAtSelection(*controller, clue(2, u"合力"_qs));
    host.show();
    QTRY_VERIFY(picker->chips().size() == 3 && picker->chips()[1]->isAlreadyInField());
    VORLEN_CHECK_VIEW(host.scope.get(), u"proposition-toolbar-"_qs + (dark ? u"dark"_qs : u"light"_qs));
  }
};

QTEST_MAIN(TestPropositionToolbar)
#include "test_proposition_toolbar.moc"
