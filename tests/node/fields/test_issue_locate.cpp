// Finding a reported issue in a rich field: canonical field paths, the locator's builders and equality,
// plain text with document offsets, text then media search, revealing a match, which events a node
// editor can show, and the title's reaction (once per serial, toast when nothing is found).
#include <QLineEdit>
#include <QtTest>

#include "frame/phase/frame_phase.h"
#include "math_embed.h"
#include "node/fields/issue_locate.h"
#include "node/fields/pending_issue_row.h"
#include "node/fields/title_locate.h"
#include "records.h"
#include "richtext/editor/rich_text_controller.h"
#include "spectrum/document/mindmap_toasts.h"

using namespace vorlen;
using namespace vorlen::node_fields;
using richtext::Delta;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;
using Selection = std::optional<TextSelection>;

// Test columns hold their values as variants, so each type of our own that is used with addColumn
// and QFETCH has to be declared here.
Q_DECLARE_METATYPE(ModerationHitLocator)
Q_DECLARE_METATYPE(Selection)
Q_DECLARE_METATYPE(IssueLocateEvent)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The embed's value is an object with the one key "image". The source pointer is read during the
// call and need not live longer.
Json image(const char* source) {
  return Json{{"image", source}};
}

// A formula, a space and "abc": the embed and the space take offsets 0 and 1.
Delta formulaThenAbc() {
  Delta document;
  document.insertEmbed(richtext::createMathEmbed(QStringLiteral("x")));
  // With the formula at 0 and the space at 1, the letters take 2, 3 and 4 and the newline 5. "abc"
  // is therefore the selection 2 to 5 throughout the tests.
  document.insert(QStringLiteral(" abc\n"));
  return document;
}

Delta withImage(const char* source) {
  Delta document;
  // Two characters at 0 and 1 put the image at offset 2, so a media match is the selection 2 to 3.
  document.insert(QStringLiteral("见图"));
  document.insertEmbed(image(source));
  document.insert(QStringLiteral("\n"));
  return document;
}

// The parameters follow the search order: quote, keywords, snippet, then the asset key for media.
// The field path is fixed to "title", so tests of other fields build their locators themselves.
ModerationHitLocator locator(QString quote, std::vector<QString> keywords = {}, QString snippet = {},
                             QString assetKey = {}) {
  return ModerationHitLocator::of(QStringLiteral("title"), std::move(quote), std::move(keywords),
                                  std::move(snippet), std::move(assetKey));
}

// Keeps each toast as "title|description" in place of showing it; an empty list proves that
// nothing was said.
class RecordedToasts : public spectrum::MindmapToasts {
 public:
  QStringList shown;
  void show(const QPointer<QWidget>&, const QString& title, const QString& description) override {
    shown << title + QLatin1Char('|') + description;
  }
};

}  // namespace

class IssueLocateTest : public QObject {
  Q_OBJECT
 private slots:
  void fieldPathsTakeTheirCanonicalForm_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<QString>>("canonical");
    // A row's values must have exactly the column's type, so the text is wrapped as an optional
    // string here; a plain literal would not fit the column.
    const auto some = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };
    QTest::newRow("title, spaces around") << u"  title "_qs << some("node.title");
    QTest::newRow("content") << u"content"_qs << some("problem.content");
    QTest::newRow("problem") << u"problem"_qs << some("problem.content");
    QTest::newRow("description") << u"description"_qs << some("spectrum.description");
    // Short names are matched with their case: "title" becomes "node.title", while "Title" is not
    // recognised and comes back as it was.
    QTest::newRow("case counts") << u"Title"_qs << some("Title");
    QTest::newRow("other kept") << u"solutionFlow.segments"_qs << some("solutionFlow.segments");
    // A blank path gives no value at all, not an empty string, so callers can tell that there is
    // no field.
    QTest::newRow("blank") << u"  "_qs << std::optional<QString>();
  }
  void fieldPathsTakeTheirCanonicalForm() {
    QFETCH(QString, path);
    QFETCH(std::optional<QString>, canonical);
    QCOMPARE(values::canonicalLocateField(path), canonical);
  }

  void locatorsAreBuiltTrimmedAndCompareEveryField() {
    PublishModerationViolation violation;
    violation.field = QStringLiteral(" content ");
    // Keywords are trimmed and blank ones dropped, so these three become two, with their order
    // kept.
    violation.keywords = {QStringLiteral(" 坏词 "), QStringLiteral("  "), QStringLiteral("另")};
    violation.quote = QStringLiteral(" 引文 ");
    violation.assetKey = QStringLiteral("   ");
    const auto built = ModerationHitLocator::fromViolation(violation);
    QCOMPARE(built.fieldPath, u"content"_qs);
    QCOMPARE(built.keywords, (std::vector<QString>{u"坏词"_qs, u"另"_qs}));
    QCOMPARE(built.quote, u"引文"_qs);
    QVERIFY(built.assetKey.isEmpty());
    // A violation may carry both field and fieldPath. With fieldPath set to "answer" the result is
    // "answer", although field still says " content ".
    violation.fieldPath = QStringLiteral("answer");
    QCOMPARE(ModerationHitLocator::fromViolation(violation).fieldPath, u"answer"_qs);
    ViolationMarker marker;
    marker.field = QStringLiteral("title");
    marker.snippet = QStringLiteral(" 片段 ");
    QCOMPARE(ModerationHitLocator::fromMarker(marker).snippet, u"片段"_qs);

    // Keyword order matters; every other field too.
    ModerationHitLocator reordered = built;
    std::reverse(reordered.keywords.begin(), reordered.keywords.end());
    QVERIFY(built != reordered);
    // Walks the text fields through member pointers, changing one at a time in a fresh copy. A
    // text field added to the locator belongs in this list, or nothing here will notice that the
    // comparison or the hash leaves it out.
    for (QString ModerationHitLocator::*member :
         {&ModerationHitLocator::fieldPath, &ModerationHitLocator::quote, &ModerationHitLocator::snippet,
          &ModerationHitLocator::assetKey, &ModerationHitLocator::mediaType,
          &ModerationHitLocator::contentKind}) {
      ModerationHitLocator other = built;
      other.*member += QLatin1Char('x');
      QVERIFY(built != other);
      // The hash is checked beside the comparison, so a field that one of them counts and the
      // other forgets is noticed.
      QVERIFY(qHash(built) != qHash(other));
    }
    // fieldPath was set to "answer" above, after built was made, so the copy clears it to fall
    // back on field again. Two locators built separately from the same values must then be equal.
    QVERIFY(built == ModerationHitLocator::fromViolation([&] {
              PublishModerationViolation copy = violation;
              copy.fieldPath.reset();
              return copy;
            }()));
  }

  void plainTextKeepsDocumentOffsets() {
    const DeltaPlainText plain = deltaPlainTextWithOffsets(formulaThenAbc());
    QCOMPARE(plain.text, u" abc\n"_qs);
    // There is one offset per character of the text, and the formula adds no text but still uses
    // up offset 0. So 'a', at index 1 of the text, stands at document offset 2.
    QCOMPARE(plain.offsets, (std::vector<qint64>{1, 2, 3, 4, 5}));
    QVERIFY(deltaPlainTextWithOffsets(Delta()).text.isEmpty());
  }

  void textIsSearchedQuoteFirstThenKeywordsThenSnippet_data() {
    QTest::addColumn<ModerationHitLocator>("wanted");
    QTest::addColumn<Selection>("selection");
    // "abc" is found at index 1 to 3 of the plain text, which the offsets turn into 2 to 4, and
    // the end of a selection lies one past its last character: 2 to 5.
    QTest::newRow("quote after an embed") << locator(u"abc"_qs) << Selection(TextSelection{2, 5});
    QTest::newRow("second keyword") << locator(u"xyz"_qs, {u"nope"_qs, u"bc"_qs})
                                    << Selection(TextSelection{3, 5});
    // The snippet is " ab", yet the selection starts at 2, the 'a', and not at the space at 1: the
    // spaces around it are trimmed before the search.
    QTest::newRow("snippet last") << locator(u"xyz"_qs, {u"q"_qs}, u" ab"_qs)
                                  << Selection(TextSelection{2, 4});
    QTest::newRow("nothing found") << locator(u"xyz"_qs) << Selection();
    // Needles that are empty or blank must be skipped. An empty string is contained in any text,
    // so searching for it would report a match at the start.
    QTest::newRow("empty needles") << locator(QString(), {}, u"  "_qs) << Selection();
  }
  void textIsSearchedQuoteFirstThenKeywordsThenSnippet() {
    QFETCH(ModerationHitLocator, wanted);
    QFETCH(Selection, selection);
    const IssueLocateResult result = locateInDocument(formulaThenAbc(), wanted);
    QCOMPARE(result.selection, selection);
    QCOMPARE(result.match, selection ? IssueEvidenceLocateMatch::text : IssueEvidenceLocateMatch::fieldOnly);
  }

  void mediaIsFoundByItsAssetKey_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    // The key must match at the end of the path, with a query or fragment ignored.
    QTest::newRow("path ends with it") << u"cos://bucket/spectrum/1/ab.png"_qs << u"ab.png"_qs << true;
    QTest::newRow("query after it") << u"https://h/x/ab.png?sign=1"_qs << u"ab.png"_qs << true;
    QTest::newRow("fragment after it") << u"https://h/x/ab.png#top"_qs << u"ab.png"_qs << true;
    QTest::newRow("same path") << u"x/ab.png"_qs << u"x/ab.png"_qs << true;
    // A short key has to begin at a name boundary: "ab.png" is not found in "xxab.png". The
    // 16-character key in the next row is long enough to count even inside a longer name.
    QTest::newRow("short key inside a name") << u"cos://b/xxab.png"_qs << u"ab.png"_qs << false;
    QTest::newRow("long key inside a name")
        << u"cos://b/xx0123456789abcdef.png"_qs << u"0123456789abcdef"_qs << true;
    // Backslashes in the key are treated as slashes, so "folder\ab.png" matches "folder/ab.png".
    QTest::newRow("backslash key") << u"cos://b/folder/ab.png"_qs << u"folder\\ab.png"_qs << true;
    QTest::newRow("other file") << u"cos://b/cd.png"_qs << u"ab.png"_qs << false;
  }
  void mediaIsFoundByItsAssetKey() {
    QFETCH(QString, source);
    QFETCH(QString, key);
    QFETCH(bool, found);
    const IssueLocateResult result =
        locateInDocument(withImage(source.toUtf8().constData()), locator(u"不在文中"_qs, {}, {}, key));
    QCOMPARE(result.match, found ? IssueEvidenceLocateMatch::media : IssueEvidenceLocateMatch::fieldOnly);
    QCOMPARE(result.selection, found ? Selection(TextSelection{2, 3}) : Selection());
  }

  void revealingSelectsAndFocusesEitherWay() {
    RichTextController controller(formulaThenAbc());
    QLineEdit focus;
    // The line edit is its own window here and must be active, since hasFocus is false in an
    // inactive one.
    focus.show();
    focus.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&focus));
    // The focus is cleared before each reveal, so that having it afterwards is the reveal's doing.
    focus.clearFocus();
    QVERIFY(revealLocateMatch(controller, locator(u"abc"_qs), &focus));
    QCOMPARE(controller.selection(), (TextSelection{2, 5}));
    QVERIFY(focus.hasFocus());
    focus.clearFocus();
    // Moves the caret to a position no match would give. A reveal that finds nothing returns
    // false, leaves this selection alone and still focuses the field.
    controller.updateSelection(TextSelection::collapsed(1));
    QVERIFY(!revealLocateMatch(controller, locator(u"xyz"_qs), &focus));
    QCOMPARE(controller.selection(), TextSelection::collapsed(1));
    QVERIFY(focus.hasFocus());
  }

  void nodeEditorsShowTheirFieldsAndFlowTargets_data() {
    QTest::addColumn<IssueLocateEvent>("event");
    QTest::addColumn<bool>("locatable");
    const auto atPath = [](const char* path) {
      IssueLocateEvent event;
      event.fieldPath = QString::fromUtf8(path);
      return event;
    };
    QTest::newRow("flow path") << atPath("solutionFlow.segments") << true;
    QTest::newRow("short title") << atPath("title") << true;
    QTest::newRow("spectrum description") << atPath("spectrum.description") << false;
    QTest::newRow("nothing") << IssueLocateEvent{} << false;
    // This event has no field path and no locator; a flow target with just a detail is enough to
    // make it locatable.
    IssueLocateEvent flow;
    flow.flowFocus = values::SolutionFlowLocateFocus{.detail = QStringLiteral("d1")};
    QTest::newRow("flow detail") << flow << true;
    // A flow target whose field path is blank and which names nothing else counts as none, so the
    // event falls back to its own path, "themeImage", which the node editor does not show.
    IssueLocateEvent blankFlow = atPath("themeImage");
    blankFlow.flowFocus = values::SolutionFlowLocateFocus{.fieldPath = QStringLiteral(" ")};
    QTest::newRow("blank flow target") << blankFlow << false;
    // The event's own path is the one refused two rows up, and the locator's "answer" is accepted.
    // The row is true because the locator's path is used first.
    IssueLocateEvent ready = atPath("spectrum.description");
    ready.locator = ModerationHitLocator::of(QStringLiteral("answer"), {}, {});
    QTest::newRow("the locator wins") << ready << true;
  }
  void nodeEditorsShowTheirFieldsAndFlowTargets() {
    QFETCH(IssueLocateEvent, event);
    QFETCH(bool, locatable);
    QCOMPARE(isLocatableInNodeEditor(event), locatable);
  }

  // The limit falls between 120 and 121: a label of 120 characters is spoken whole, one of 121
  // loses its last character and gains an ellipsis. The spoken prefix does not count towards the
  // limit.
  void pendingRowsSpeakTheirLabelCutAt120_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("spoken");
    QTest::addColumn<bool>("ellipsis");
    QTest::newRow("short") << 5 << 5 << false;
    QTest::newRow("120") << 120 << 120 << false;
    QTest::newRow("121") << 121 << 120 << true;
  }
  void pendingRowsSpeakTheirLabelCutAt120() {
    QFETCH(int, length);
    QFETCH(int, spoken);
    QFETCH(bool, ellipsis);
    const QString label(length, u'题');
    QCOMPARE(pendingIssueAccessibleLabel(label), QStringLiteral("前往待补充位置，") + QString(spoken, u'题') +
                                                     (ellipsis ? QStringLiteral("…") : QString()));
  }

  // The predicate passed to the row decides whether it can be reached, and the callback records
  // the target's spectrum id. The first row must add 3 twice, once for Enter and once for the
  // click.
  void pendingRowsLocateByClickAndEnterOnlyWhenReachable() {
    const values::ModerationIssueLocateTarget target{.spectrumId = 3, .fieldPath = QStringLiteral("title")};
    std::vector<qint64> located;
    const auto onLocate = [&](const values::ModerationIssueLocateTarget& t) {
      located.push_back(t.spectrumId);
    };
    PendingIssueRow reachable(
        QStringLiteral("标题缺少公式"), target, [](const auto&) { return true; }, onLocate);
    reachable.resize(300, 40);
    reachable.show();
    QCOMPARE(reachable.focusPolicy(), Qt::StrongFocus);
    QCOMPARE(reachable.accessibleName(), QStringLiteral("前往待补充位置，标题缺少公式"));
    QTest::keyClick(&reachable, Qt::Key_Return);
    QTest::mouseClick(&reachable, Qt::LeftButton);
    QCOMPARE(located, (std::vector<qint64>{3, 3}));
    // A target the editor cannot reach: inert.
    PendingIssueRow inert(
        QStringLiteral("别处的问题"), target, [](const auto&) { return false; }, onLocate);
    inert.resize(300, 40);
    inert.show();
    QVERIFY(!inert.locatable());
    QCOMPARE(inert.focusPolicy(), Qt::NoFocus);
    // The key is sent straight to the row, although it takes no focus, so this checks the row's
    // own handling and not just its focus policy. The count stays at the two from the reachable
    // row.
    QTest::keyClick(&inert, Qt::Key_Return);
    QCOMPARE(located.size(), size_t(2));
  }

  void theTitleRevealsOncePerSerialAndSaysWhenNothingIsFound() {
    auto toasts = std::make_shared<RecordedToasts>();
    state::StateContainer container({spectrum::mindmapToastsProvider.overrideWithValue(
        std::shared_ptr<spectrum::MindmapToasts>(toasts))});
    RichTextController controller(formulaThenAbc());
    QLineEdit focus;
    focus.show();
    focus.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&focus));
    QList<int> handled;
    // Declared after the container, the controller and the line edit it works with, so it is
    // destroyed before them.
    TitleLocateReaction reaction(container, [&](int serial) { handled << serial; });

    IssueLocateEvent event{.serial = 1, .fieldPath = QStringLiteral("title")};
    event.locator = locator(u"abc"_qs);
    // update only schedules the work: nothing is handled until the frame runs. The second call
    // with the same serial adds nothing, so the frame reports serial 1 once.
    reaction.update(true, event, &controller, &focus);
    reaction.update(true, event, &controller, &focus);
    QVERIFY(handled.isEmpty());
    frame::FramePhase::instance().pump();
    QCOMPARE(handled, QList<int>{1});
    QCOMPARE(controller.selection(), (TextSelection{2, 5}));
    QVERIFY(toasts->shown.isEmpty());

    // Inactive, or another field: nothing.
    event.serial = 2;
    reaction.update(false, event, &controller, &focus);
    // Another field's event is neither revealed nor acknowledged here; serial 3 stays out of
    // handled, leaving it to the field it belongs to.
    IssueLocateEvent answer{.serial = 3, .fieldPath = QStringLiteral("answer")};
    reaction.update(true, answer, &controller, &focus);
    frame::FramePhase::instance().pump();
    QCOMPARE(handled, QList<int>{1});

    // A bare field path finds nothing: the title is focused and the toast says so.
    focus.clearFocus();
    // The path has spaces around it and still counts as the title. There is no locator to search
    // with, so the reaction goes the way of a failed search: focus, toast and acknowledgement.
    IssueLocateEvent bare{.serial = 4, .fieldPath = QStringLiteral(" title ")};
    reaction.update(true, bare, &controller, &focus);
    frame::FramePhase::instance().pump();
    QCOMPARE(handled, (QList<int>{1, 4}));
    QVERIFY(focus.hasFocus());
    QCOMPARE(toasts->shown, QStringList{u"已定位到标题|未找到原始违规片段，请检查当前字段。"_qs});

    // Gone before the frame: nothing happens after it.
    auto* later = new TitleLocateReaction(container, [&](int serial) { handled << serial; });
    later->update(true, IssueLocateEvent{.serial = 5, .fieldPath = QStringLiteral("title")}, &controller,
                  &focus);
    delete later;
    frame::FramePhase::instance().pump();
    QCOMPARE(handled, (QList<int>{1, 4}));
  }
};

QTEST_MAIN(IssueLocateTest)
#include "test_issue_locate.moc"
