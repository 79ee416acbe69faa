// The clue cards and the clue overlay's pieces (badge, header, chip labels, trace bar), and the flow
// panels' frames.
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "flow/editor/views/clue_tracker_pieces.h"
#include "flow/editor/views/flow_panel_frames.h"
#include "flow/editor/views/proposition_cards.h"
#include "flow_fixtures.h"
#include "frame/theme/theme_scope.h"
#include "themed_column.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::flow_editor;
using namespace flow_fixtures;

namespace {

using Themed = test::ThemedColumn;

// Clue a is embedded once in each of the three segments, twice in a derivation and once in an
// output, so its trace has three places. Clue b stands in the ledger but no text embeds it, which
// gives the trace bar a clue to activate with nowhere to go.
SolutionFlow tracedFlow() {
  SolutionFlow flow = flowFrom("A B C", "A>B B>C");
  flow.segments[0].derivationDelta = clueDelta("#a");
  flow.segments[1].derivationDelta = clueDelta("#a");
  flow.segments[2].outputDelta = clueDelta("#a");
  flow.propositionLedger = std::vector{clueFrom(u'a'), clueFrom(u'b')};
  return flow;
}

// The plain text is left empty, so whatever a card shows for this clue must come from the Delta.
// The formula is an insert whose value is an object, between two string inserts, so a reader that
// takes string inserts alone would lose it.
SolutionProposition formulaClue() {
  SolutionProposition clue = clueFrom(u'c', QString());
  clue.contentDelta = uR"([{"insert":"当 "},{"insert":{"math":"x^2>0"}},{"insert":" 时\n"}])"_qs;
  return clue;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own widgets and counters, so none relies on another
// having run first.
class CluePiecesTest : public QObject {
  Q_OBJECT
 private slots:
  void badges_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("nine") << 9 << "9";
    // The rows sit on both sides of the cap: 9 is still written out, while 10 turns into "9+".
    QTest::newRow("ten") << 10 << "9+";
  }
  void badges() {
    QFETCH(int, count);
    QFETCH(QString, text);
    int expanded = 0;
    PropositionTrackerCollapsedButton button(count, false, [&] { ++expanded; });
    // A count of 0 gives no badge object at all, not a badge with empty text, so callers of
    // badge() have to expect null.
    QCOMPARE(bool(button.badge()), count > 0);
    QCOMPARE(button.badgeText(), text);
    QCOMPARE(button.objectName(), u"proposition-tracker-collapsed-button"_qs);
    QCOMPARE(button.accessibleName(), u"线索"_qs);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(expanded, 1);
    // The second constructor argument selects the smaller square, 40 instead of 44 on a side. The
    // badge count plays no part in the size hint checked here.
    QCOMPARE(PropositionTrackerCollapsedButton(1, true, {}).sizeHint(), QSize(40, 40));
    QCOMPARE(button.sizeHint(), QSize(44, 44));
  }

  // The bar is driven through the controller: activating a clue shows it, the arrows move the
  // place, and leaving clears the trace. The controller is declared before the bar that holds its
  // address, so it is destroyed after it.
  void theTraceBarWalksAndWraps() {
    flow::PropositionTraceController trace;
    int exits = 0;
    bool clearedBeforeExit = false;
    // The callback looks at the controller at the moment it runs. That records the order of the
    // two effects of leaving, which could not be told apart once click() has returned.
    PropositionTraceBar bar(&trace, [&] {
      ++exits;
      clearedBeforeExit = !trace.activeClueId();
    });
    // isHidden() reads a widget's own hidden flag, not whether it is on screen. That is why the
    // bar and the hint inside it can be checked separately here without showing a window.
    QVERIFY(bar.isHidden());
    trace.activate(clueIdOf(u'a').text(), tracedFlow());
    QVERIFY(!bar.isHidden());
    QCOMPARE(bar.position()->text(), u"第 1 / 3 处"_qs);
    QVERIFY(bar.hint()->isHidden());
    // From place 1 of 3, going back wraps to 3, and going forward from 3 wraps to 1 again.
    bar.previous()->click();
    QCOMPARE(bar.position()->text(), u"第 3 / 3 处"_qs);
    bar.next()->click();
    QCOMPARE(bar.position()->text(), u"第 1 / 3 处"_qs);
    QCOMPARE(bar.previous()->toolTip(), u"上一处线索"_qs);
    QCOMPARE(bar.next()->objectName(), u"proposition-trace-next"_qs);
    // A clue that is used nowhere: no place, the arrows off, the hint, and the exit still works.
    trace.activate(clueIdOf(u'b').text(), tracedFlow());
    QCOMPARE(bar.position()->text(), u"无出现"_qs);
    QVERIFY(!bar.previous()->isEnabled() && !bar.next()->isEnabled());
    QVERIFY(!bar.hint()->isHidden());
    QCOMPARE(bar.hint()->text(), u"该线索尚未在任何环节中使用"_qs);
    bar.exit()->click();
    QCOMPARE(exits, 1);
    // The trace must already be cleared when the exit callback runs, so a handler that reads the
    // controller there finds no active clue.
    QVERIFY(clearedBeforeExit);
    QVERIFY(bar.isHidden());
  }

  void theHeaderCollapses() {
    int collapsed = 0;
    PropositionOverlayHeader header([&] { ++collapsed; });
    QCOMPARE(header.collapseButton()->objectName(), u"proposition-overlay-collapse-button"_qs);
    QCOMPARE(header.collapseButton()->toolTip(), u"收起线索"_qs);
    QCOMPARE(header.collapseButton()->accessibleName(), u"收起线索"_qs);
    header.collapseButton()->click();
    QCOMPARE(collapsed, 1);
  }

  void emptyCluesShowThePlaceholder() {
    // Two spaces, not an empty string: a blank text has to count as no text and bring up the
    // placeholder, in the chip and in the card alike.
    const SolutionProposition empty = clueFrom(u'e', u"  "_qs);
    PropositionChipLabel chip(empty, false);
    QVERIFY(chip.text().isPlaceholder());
    QCOMPARE(chip.text().lines(300), QStringList{u"（空线索）"_qs});
    PropositionCard row({.proposition = empty, .surface = PropositionCardSurface::segmentList});
    QVERIFY(row.text().isPlaceholder());
    QCOMPARE(row.text().lines(300), QStringList{u"（空线索）"_qs});
    QVERIFY(!PropositionChipLabel(clueFrom(u'f', u"x>0"_qs), true).text().isPlaceholder());
  }

  void aDeltaClueShowsItsFormulasInline() {
    PropositionCard card({.proposition = formulaClue(), .surface = PropositionCardSurface::dialogRow});
    // The lines are joined before searching, so the check does not depend on where the text wraps.
    const QString shown = card.text().lines(400).join(u' ');
    QVERIFY2(shown.contains(u"x^2>0"_qs) && shown.contains(u"当"_qs), qPrintable(shown));
    // "insert" is a key of the Delta JSON. Finding it in the shown text would mean that the raw
    // JSON was displayed instead of its content.
    QVERIFY(!shown.contains(u"insert"_qs));
  }

  void surfaces() {
    QVERIFY(propositionCardLayout(PropositionCardSurface::editableEmbed).compact);
    QVERIFY(propositionCardLayout(PropositionCardSurface::toolbar).compact);
    QVERIFY(!propositionCardLayout(PropositionCardSurface::segmentList).compact);
    QVERIFY(propositionCardLayout(PropositionCardSurface::segmentList).fullWidth);
    // A dialog row draws no frame of its own, so the row's background shows.
    QVERIFY(!propositionCardLayout(PropositionCardSurface::dialogRow).framed);
    QVERIFY(propositionCardLayout(PropositionCardSurface::dialogRow).centred);
    // A compact card in a narrow toolbar ends its text with an ellipsis.
    PropositionCard chip({.proposition = clueFrom(u'l', u"一条很长很长很长很长很长很长的线索文字"_qs),
                          .surface = PropositionCardSurface::toolbar});
    // At a width of 60 the text does not fit. A compact card then cuts it to one line instead of
    // wrapping it, and the ellipsis must be the single character, not three dots.
    const QStringList lines = chip.text().lines(60);
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.front().endsWith(u'…'));
    QVERIFY(chip.heightForWidth(60) > 0);
  }

  void cardTaps_data() {
    QTest::addColumn<int>("surface");
    QTest::addColumn<bool>("marginTaps");
    // A compact card takes taps on its drawn card only; a list row anywhere, its margin too.
    QTest::newRow("toolbar chip") << int(PropositionCardSurface::toolbar) << false;
    QTest::newRow("segment list row") << int(PropositionCardSurface::segmentList) << true;
  }
  void cardTaps() {
    QFETCH(int, surface);
    QFETCH(bool, marginTaps);
    Themed host;
    int taps = 0;
    // The surface travels through the data table as an int and is cast back to the enum here. The
    // card is handed to the host's layout below, which puts it in the host's widget tree, so the
    // test does not delete it.
    auto* card = new PropositionCard({.proposition = clueFrom(u't', u"已知条件"_qs),
                                      .surface = PropositionCardSurface(surface),
                                      .onTap = [&] { ++taps; }});
    // With an alignment the layout gives the card its hinted width instead of stretching it across
    // the column.
    host.column->addWidget(card, 0, Qt::AlignLeft);
    host.show();
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    QCOMPARE(taps, 1);
    // The outer margin is 4 on every side of a compact card and 4 below a list row.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() - 2));
    // The first tap is still counted, so 2 means that the margin click was taken and 1 that it was
    // ignored.
    QCOMPARE(taps, marginTaps ? 2 : 1);
    QCOMPARE(card->cursor().shape(), Qt::PointingHandCursor);
  }

  void frames() {
    Themed host;
    // With no error set, this frame takes the theme's ordinary border colour. It is the
    // counterpart to the failing frame next to it.
    auto* ok = new FlowCardFrame(new QWidget, {.innerPadding = {12, 12, 12, 12}});
    auto* failing = new FlowCardFrame(new QWidget, {.outerPadding = QMargins(0, 8, 0, 8), .hasError = true});
    auto* header = new FlowPanelHeader({.title = u"Vorlen"_qs, .hasError = true, .accentTitle = true});
    auto* accent = new FlowPanelHeader({.title = u"Vorlen"_qs, .accentTitle = true});
    auto* column = new KeyedColumn(u"flow-docked-toolbar"_qs, {new QWidget});
    for (QWidget* widget : std::initializer_list<QWidget*>{ok, failing, header, accent, column})
      host.column->addWidget(widget);
    host.show();
    // The colours are looked up through a widget already placed in the host, so the expected
    // values come from the same theme that the frames use.
    const theme::ThemeColors& colors = theme::ThemeScope::themeOf(ok).colors;
    QCOMPARE(ok->outlineColor(), colors.border);
    QCOMPARE(failing->outlineColor(), colors.destructive);
    QCOMPARE(header->titleColor(), colors.destructive);  // the error wins over the accent
    QCOMPARE(header->iconColor(), colors.destructive);
    QCOMPARE(accent->titleColor(), colors.primary);
    // The column's key doubles as its object name, so changing the key also changes what a lookup
    // by name finds.
    QCOMPARE(column->objectName(), u"flow-docked-toolbar"_qs);
  }

  // Puts the pieces together in one window, once per brightness, with the states that differ in
  // looks: a clue with text and one without, a traced clue, both card tones, and both button
  // sizes.
  void pictures() {
    for (const bool dark : {false, true}) {
      Themed host(dark);
      flow::PropositionTraceController trace;
      trace.activate(clueIdOf(u'a').text(), tracedFlow());
      // The card colours are worked out here and passed in, so the palette must be built from the
      // same dark flag as the host. Otherwise the light pass would show cards in dark colours, or
      // the reverse.
      const theme::ThemeColors& palette = theme::paletteColors(theme::AppThemePalette::blue, dark);
      host.column->addWidget(new PropositionOverlayHeader({}));
      host.column->addWidget(new PropositionChipLabel(clueFrom(u'a', u"x>0"_qs), true));
      host.column->addWidget(new PropositionChipLabel(clueFrom(u'e', QString()), false));
      host.column->addWidget(new PropositionTraceBar(&trace, {}));
      host.column->addWidget(new PropositionCard(
          {.proposition = formulaClue(),
           .colors = richtext::propositionCardColors(palette, false, richtext::PropositionCardTone::origin,
                                                     PropositionCardSurface::segmentList),
           .surface = PropositionCardSurface::segmentList}));
      host.column->addWidget(new PropositionCard(
          {.proposition = clueFrom(u'r', u"已知条件"_qs),
           .colors = richtext::propositionCardColors(palette, false, richtext::PropositionCardTone::reuse,
                                                     PropositionCardSurface::toolbar),
           .surface = PropositionCardSurface::toolbar}));
      auto* row = new QHBoxLayout;
      // A count of 10 shows the capped "9+" badge, while the smaller button beside it shows a
      // plain 3.
      row->addWidget(new PropositionTrackerCollapsedButton(10, false, {}));
      row->addWidget(new PropositionTrackerCollapsedButton(3, true, {}));
      row->addStretch();
      host.column->addLayout(row);
      host.show();
      // The name carries the brightness, so the two passes of the loop do not share one picture
      // name.
      VORLEN_CHECK_VIEW(&host.window, u"flow-clue-pieces-"_qs + (dark ? u"dark"_qs : u"light"_qs));
    }
  }
};

QTEST_MAIN(CluePiecesTest)
#include "test_clue_pieces.moc"
