// The stem card's "线索说明": shown only for an explanation with visible content, read-only, keeping its
// controller for the same text.
#include <QtTest>

#include "flow/canvas/clues/stem_explanation_view.h"
#include "flow_fixtures.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/views/readonly_delta_view.h"

using namespace vorlen;
using namespace vorlen::flow_clues;
using namespace flow_fixtures;

class StemExplanationViewTest : public QObject {
  Q_OBJECT
 private slots:
  void visibleContent_data() {
    QTest::addColumn<std::optional<QString>>("explanation");
    QTest::addColumn<bool>("shows");
    QTest::newRow("none") << std::optional<QString>() << false;
    QTest::newRow("spaces") << std::optional<QString>(u"   "_qs) << false;
    // A delta of spaces and line breaks counts as blank, while the formula in the next row counts
    // as content although it brings no text of its own.
    QTest::newRow("empty paragraphs") << std::optional<QString>(uR"([{"insert":" \n\n\n"}])"_qs) << false;
    QTest::newRow("one formula") << std::optional<QString>(uR"([{"insert":{"math":"x"}},{"insert":"\n"}])"_qs)
                                 << true;
    QTest::newRow("text") << std::optional<QString>(textDelta(u"先看受力"_qs)) << true;
    QTest::newRow("plain stored text") << std::optional<QString>(u"先看受力"_qs) << true;
  }
  void visibleContent() {
    QFETCH(std::optional<QString>, explanation);
    QFETCH(bool, shows);
    // The free function and the widget must agree on each row. Without visible content the view
    // has no delta view at all, so callers must check deltaView() for null, and its zero size hint
    // asks for no room in the card.
    QCOMPARE(explanationHasVisibleContent(explanation), shows);
    StemExplanationView view(explanation, idOf(u'A'), {});
    QCOMPARE(view.showsContent(), shows);
    QCOMPARE(bool(view.deltaView()), shows);
    if (!shows) QCOMPARE(view.sizeHint(), QSize(0, 0));
  }

  void theSameTextKeepsItsControllerAndABlankOneHidesTheSection() {
    StemExplanationView view(textDelta(u"甲"_qs), idOf(u'A'), {});
    auto* controller = view.deltaView()->controller();
    QVERIFY(controller && controller->isReadOnly());
    QVERIFY(!view.deltaView()->editor()->builders().empty());
    // The text is equal but is a newly built string, so the controller must be kept by comparing
    // content. The check is on the controller's address.
    view.setInputs(textDelta(u"甲"_qs), idOf(u'A'), {});
    QCOMPARE(view.deltaView()->controller(), controller);
    view.setInputs(textDelta(u"乙"_qs), idOf(u'A'), {});
    // Either outcome passes: another controller, or the same address now holding the new delta.
    // The address alone would not settle it, since a new object may be placed where a deleted one
    // was.
    QVERIFY(view.deltaView()->controller() != controller ||
            view.deltaView()->storedDelta() == textDelta(u"乙"_qs));
    view.setInputs(u"  "_qs, idOf(u'A'), {});
    QVERIFY(!view.deltaView());
    QVERIFY(view.isHidden());
  }
};

// The view is a widget, so this test needs the full application object that QTEST_MAIN creates.
QTEST_MAIN(StemExplanationViewTest)
#include "test_stem_explanation_view.moc"
