// The flow's issues button: its count, colour and badge, the popover's sections, keys and bounds, which
// warnings lead somewhere, the taps that close it first, the one auto-open, and "一键迁移" on the page.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/views/flow_header_views_style.h"
#include "flow/editor/views/solution_flow_issues_button.h"
#include "flow_page_fixture.h"
#include "screenshots.h"

using namespace flow_page;
using namespace flow_fixtures;
using vorlen::test::screenshot;

namespace {

// Builds a must-fix finding. The step and the clue are the same each time, so tests tell findings
// apart by their message.
flow::StrayPropositionReference stray(const QString& message) {
  return {.segmentId = idOf(u'A'), .propositionId = clueIdOf(u'a'), .message = message};
}

// With the defaults the warning names a field but no step, which makes it one that leads nowhere.
// Tests that need a tappable warning pass a segment or another path.
flow::SolutionFlowIssue warning(const QString& message,
                                const QString& path = QStringLiteral("derivationDelta"),
                                std::optional<Uuid> segment = std::nullopt) {
  flow::SolutionFlowIssue issue;
  issue.message = message;
  issue.locator.fieldPath = path;
  issue.locator.segmentId = segment;
  return issue;
}

// A themed host the button and its popover sit in.
struct Host {
  QWidget window;
  theme::ThemeScope* scope;
  explicit Host(bool dark = false) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    scope = new theme::ThemeScope(
        theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        dark ? theme::Brightness::dark : theme::Brightness::light));
    layout->addWidget(scope);
    // The scope gets a layout of its own, as add() places the button through scope->layout().
    new QVBoxLayout(scope);
    window.resize(600, 600);
    window.show();
  }
  // The button is made first and put into the scope afterwards, so its constructor runs without
  // the host's theme. The settle lets the first frame pass: a button with a must-fix finding
  // already has its list open when this returns.
  SolutionFlowIssuesButton* add(SolutionFlowIssuesInputs inputs) {
    auto* button = new SolutionFlowIssuesButton(std::move(inputs));
    scope->layout()->addWidget(button);
    // The alignment keeps the button at its own size in the top right corner, where the layout
    // would otherwise stretch it across the host.
    scope->layout()->setAlignment(button, Qt::AlignRight | Qt::AlignTop);
    settle();
    return button;
  }
};

// Collects the names of the rows in the order in which findChildren meets them, so a comparison
// checks which rows there are and how they are ordered. The popover's own name starts differently
// and is not picked up.
QStringList rowKeys(QWidget* popover) {
  QStringList keys;
  for (QWidget* child : popover->findChildren<QWidget*>())
    if (child->objectName().startsWith(QStringLiteral("issues-popover-"))) keys << child->objectName();
  return keys;
}

}  // namespace

// Most slots put a bare button into a Host and drive it through setInputs or its popover. The
// migration and screenshot slots open the whole editor page instead, where the page works out the
// inputs from a flow.
class TestFlowIssuesButton : public QObject {
  Q_OBJECT
 private slots:
  void theBadgeCountsAndCaps_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");
    // The empty text marks the row in which no badge may be drawn at all.
    QTest::newRow("none") << 0 << "";
    QTest::newRow("one") << 1 << "1";
    QTest::newRow("99") << 99 << "99";
    // The first count that is cut: 99 still shows as itself and 100 becomes 99+.
    QTest::newRow("100") << 100 << "99+";
  }
  void theBadgeCountsAndCaps() {
    QFETCH(int, count);
    QFETCH(QString, shown);
    // The badge is used alone here. It takes its colour from the caller and needs no theme around
    // it.
    SolutionFlowIssueBadge badge(count, Qt::red);
    const QRect icon = badge.iconRect();
    QCOMPARE(icon.size(), QSize(22, 22));
    // For a count of 0 the pill must be empty, not a pill with a 0 in it. The measurements below
    // would mean nothing then, so the row ends here.
    if (shown.isEmpty()) {
      QVERIFY(badge.badgeRect().isEmpty());
      return;
    }
    QCOMPARE(issuesBadgeText(count), shown);
    const QRect pill = badge.badgeRect();
    // Over the icon's top-right corner: 4 above it, 6 right of it, at least 16 square; nothing clipped.
    QCOMPARE(pill.top(), icon.top() - 4);
    // QRect::right() is left + width - 1. Both sides of the comparison use it, so the difference
    // is a true 6 pixels.
    QCOMPARE(pill.right(), icon.right() + 6);
    QVERIFY(pill.width() >= 16 && pill.height() >= 16);
    // The pill reaches past the icon, so the widget must be larger than the icon by that much or
    // the overhang would be cut off.
    QVERIFY(QRect(QPoint(), badge.size()).contains(pill));
  }

  // The count adds both lists and one per flag; red only with a must-fix finding; the tooltip and the
  // label for assistive technology.
  void theButtonCountsAndColours() {
    Host host;
    SolutionFlowIssuesButton* button =
        host.add({.strictIssues = {},
                  .warnings = {warning(QStringLiteral("w1")), warning(QStringLiteral("w2"))},
                  .legacyStructure = true,
                  .stemMigrationPending = false});
    // No strict findings, two warnings and one for the legacy flag make 3. The stem flag is off
    // and adds nothing.
    QCOMPARE(button->badge()->count(), 3);
    QCOMPARE(button->badge()->color(), issues_style::kWarningColor);
    QCOMPARE(button->button()->objectName(), QStringLiteral("solution-flow-issues-button"));
    QCOMPARE(button->button()->toolTip(), QStringLiteral("待处理/告警"));
    QCOMPARE(button->button()->accessibleName(), QStringLiteral("待处理告警，3 项"));
    // A copy, because setInputs takes the whole set. Starting from an empty one would lose the two
    // warnings and the flag.
    SolutionFlowIssuesInputs strict = button->inputs();
    strict.strictIssues = {stray(QStringLiteral("s1"))};
    button->setInputs(strict);
    // Now 1 + 2 + 1 = 4. Count and colour are read without a settle, so setInputs has to update
    // the badge at once; opening the list is what waits for a frame.
    QCOMPARE(button->badge()->count(), 4);
    QCOMPARE(button->badge()->color(), theme::ThemeScope::themeOf(button).colors.destructive);
  }

  // Made before it sits in the host's theme scope, a button with a must-fix finding still draws that
  // theme's destructive colour, not the one of the theme where no scope is.
  void aMustFixBadgeTakesTheThemeItSitsIn() {
    Host host;
    // Every palette shares one red: the host's theme gets a red of its own, so that it tells.
    theme::AppTheme own = theme::ThemeScope::themeOf(host.scope);
    own.colors.destructive = QColor(0xb9, 0x1c, 0x1c);
    // Set before the button is added, so the button never sees the scope with its earlier theme.
    host.scope->setTheme(own);
    SolutionFlowIssuesButton* button = host.add({.strictIssues = {stray(QStringLiteral("s1"))}});
    const QColor shown = theme::ThemeScope::themeOf(host.scope).colors.destructive;
    // Guards the test itself. If both themes had the same red, the comparison below would pass
    // even for a button that had kept the wrong theme.
    QVERIFY(shown != theme::ThemeScope::themeOf(nullptr).colors.destructive);
    QCOMPARE(button->badge()->color(), shown);
  }

  // Sections in order, keys numbered per section from 0, the legacy row with its action, the stem notice
  // without a title, and the bounds.
  void thePopoverListsTheSections() {
    Host host;
    SolutionFlowIssuesButton* button =
        host.add({.strictIssues = {stray(QStringLiteral("须修复一"))},
                  .warnings = {warning(QStringLiteral("警告一")), warning(QStringLiteral("警告二"))},
                  .legacyStructure = true,
                  .stemMigrationPending = true});
    // Made with a must-fix finding: the list opened by itself after the first frame.
    QWidget* popover = button->popover();
    QVERIFY(popover);
    QCOMPARE(popover->objectName(), QStringLiteral("solution-flow-issues-popover"));
    // The numbering starts again at 0 for the warnings. The legacy and stem rows can occur once
    // each and carry no number.
    QCOMPARE(rowKeys(popover),
             (QStringList{"issues-popover-strict-0", "issues-popover-warning-0", "issues-popover-warning-1",
                          "issues-popover-legacy", "issues-popover-stem"}));
    QStringList titles;
    // A section title is a bold label directly under the popover's content. Bold text inside a row
    // has another parent and is not taken for a title.
    for (auto* label : popover->findChildren<QLabel*>())
      if (label->font().bold() && label->parentWidget() == popover->findChild<SolutionFlowIssuesPopover*>())
        titles << label->text();
    // Four kinds of entry but three titles, as the stem notice has none.
    QCOMPARE(titles, (QStringList{"须修复", "警告", "结构迁移"}));
    auto* legacy = popover->findChild<QAbstractButton*>(QStringLiteral("issues-popover-legacy"));
    QVERIFY(legacy);
    QStringList legacyTexts;
    for (auto* label : legacy->findChildren<QLabel*>()) legacyTexts << label->text();
    QCOMPARE(legacyTexts, (QStringList{QString::fromUtf8(issues_style::kLegacyText), "一键迁移"}));
    // The cast also gives null for a child that is not found. That the stem row exists is settled
    // by the key list above; here it is shown to be no button, so it cannot be tapped.
    QVERIFY(
        !qobject_cast<QAbstractButton*>(popover->findChild<QWidget*>(QStringLiteral("issues-popover-stem"))));
    QVERIFY(popover->width() >= 280 && popover->width() <= 360);
    QVERIFY(popover->height() <= 360);
    // The list is open at this point, so a click on the button closes it.
    QTest::mouseClick(button->button(), Qt::LeftButton);
    QVERIFY(!button->popover());
  }

  void manyRowsScrollInsideTheBound() {
    Host host;
    SolutionFlowIssuesInputs inputs;
    // Warnings alone do not open the list, so this test opens it by hand.
    for (int i = 0; i < 40; ++i) inputs.warnings.push_back(warning(QStringLiteral("第%1条警告").arg(i)));
    SolutionFlowIssuesButton* button = host.add(inputs);
    button->openPopover();
    QWidget* popover = button->popover();
    // Forty rows need more than the limit, so the height is exactly the limit of 360 and the rest
    // is reached by scrolling.
    QCOMPARE(popover->height(), 360);
    auto* scroll = popover->findChild<QScrollArea*>(QStringLiteral("solution-flow-issues-scroll"));
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // The badge counts every finding, including the rows scrolled out of view.
    QCOMPARE(button->badge()->count(), 40);
  }

  void whichWarningsLeadSomewhere_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("segment");
    QTest::addColumn<bool>("detail");
    QTest::addColumn<bool>("tappable");
    QTest::newRow("a ledger field") << "propositionLedger.contentDelta" << false << false << true;
    QTest::newRow("the ledger") << "propositionLedger" << false << false << true;
    // The same path as in the next row. A field alone does not say where to go; the segment makes
    // the difference.
    QTest::newRow("a field, nowhere") << "derivationDelta" << false << false << false;
    QTest::newRow("a field of a segment") << "derivationDelta" << true << false << true;
    QTest::newRow("a detail") << "edges" << false << true << true;
    // A path of spaces counts as no path.
    QTest::newRow("blank") << "  " << false << false << false;
  }
  void whichWarningsLeadSomewhere() {
    QFETCH(QString, path);
    QFETCH(bool, segment);
    QFETCH(bool, detail);
    QFETCH(bool, tappable);
    flow::SolutionFlowIssue issue =
        warning(QStringLiteral("w"), path, segment ? std::optional(idOf(u'A')) : std::nullopt);
    // The step key is what makes this row a detail. It leads somewhere even though no segment is
    // named.
    if (detail) issue.locator.stepKey = QStringLiteral("detail");
    QCOMPARE(isWarningTappable(issue), tappable);
    Host host;
    SolutionFlowIssuesButton* button = host.add({.strictIssues = {}, .warnings = {issue}});
    button->openPopover();
    QWidget* row = button->popover()->findChild<QWidget*>(QStringLiteral("issues-popover-warning-0"));
    QVERIFY(row);
    // The row must agree with isWarningTappable: a warning that leads somewhere is drawn as a
    // button, any other as a plain widget that takes no tap.
    QCOMPARE(qobject_cast<QAbstractButton*>(row) != nullptr, tappable);
  }

  // A tap hides the list first, then hands the finding on.
  void aTapClosesThenHandsOn() {
    Host host;
    QStringList seen;
    // Declared ahead because the callbacks capture it by reference and are built before the button
    // exists. They run on taps, when it has been assigned.
    SolutionFlowIssuesButton* button = nullptr;
    button = host.add(
        {.strictIssues = {stray(QStringLiteral("s"))},
         .warnings = {warning(QStringLiteral("w"), QStringLiteral("derivationDelta"), idOf(u'B'))},
         .legacyStructure = true,
         .stemMigrationPending = false,
         .onStrictIssueTap =
             [&](const flow::StrayPropositionReference& r) {
               // The last part records whether the list is still open at the moment of the call: 0
               // for closed, 1 for open.
               seen << QStringLiteral("strict:%1:%2").arg(r.message).arg(bool(button->popover()));
             },
         .onWarningTap =
             [&](const flow::SolutionFlowIssue& i) {
               seen << QStringLiteral("warning:%1:%2").arg(i.message).arg(bool(button->popover()));
             },
         .onMigrateStructure = [&] { seen << QStringLiteral("migrate:%1").arg(bool(button->popover())); }});
    // A tap closes the list, so each pass opens it again. On the first pass it is already open by
    // itself because of the must-fix finding, and openPopover has to cope with that.
    for (const char* key : {"issues-popover-strict-0", "issues-popover-warning-0", "issues-popover-legacy"}) {
      button->openPopover();
      settle();
      auto* row = button->popover()->findChild<QAbstractButton*>(QString::fromLatin1(key));
      QVERIFY(row);
      QTest::mouseClick(row, Qt::LeftButton);
    }
    // All three end in 0. The receiver may therefore move the focus or change the flow without an
    // open list on top.
    QCOMPARE(seen, (QStringList{"strict:s:0", "warning:w:0", "migrate:0"}));
  }

  // The list opens by itself after the frame in which must-fix findings appear, and only then.
  void mustFixFindingsOpenTheListOnce() {
    Host host;
    SolutionFlowIssuesButton* button =
        host.add({.strictIssues = {}, .warnings = {warning(QStringLiteral("w"))}});
    settle();
    QVERIFY(!button->popover());
    SolutionFlowIssuesInputs inputs = button->inputs();
    inputs.strictIssues = {stray(QStringLiteral("s"))};
    button->setInputs(inputs);
    // Still closed right after setInputs. The opening is put off until the frame with the new
    // findings has passed.
    QVERIFY(!button->popover());
    settle();
    QVERIFY(button->popover());
    button->closePopover();
    // One must-fix finding grows to two. The list was closed by hand and must stay closed, since
    // findings had already appeared before.
    inputs.strictIssues.push_back(stray(QStringLiteral("t")));
    button->setInputs(inputs);
    settle();
    QVERIFY(!button->popover());
    // Gone and back: only the badge's colour tells.
    inputs.strictIssues.clear();
    button->setInputs(inputs);
    settle();
    inputs.strictIssues = {stray(QStringLiteral("u"))};
    button->setInputs(inputs);
    settle();
    // A second settle leaves room for an opening that comes a frame late, so the check below
    // cannot pass merely by being early.
    settle();
    QVERIFY(!button->popover());
    QCOMPARE(button->badge()->color(), issuesColor(inputs, button));
    // A button made anew opens by itself again.
    SolutionFlowIssuesButton* fresh = host.add(inputs);
    // The memory of having opened belongs to the button. The new one, made with the same inputs,
    // opens its own list.
    settle();
    QVERIFY(fresh->popover());
  }

  // Nothing pending: no space, no list.
  void nothingPendingShowsNothing() {
    Host host;
    SolutionFlowIssuesButton* button = host.add({});
    settle();
    // The host window is visible, so this can only mean that the button hides itself.
    QVERIFY(!button->button()->isVisible());
    // The toggle is called directly, as a hidden button cannot be clicked. It must refuse to open
    // an empty list.
    button->togglePopover();
    QVERIFY(!button->popover());
  }

  // "一键迁移" on the page: a flow stored without edges gets them and the button goes.
  void migrationGivesALegacyFlowItsEdges_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::newRow("two steps") << "A B"
                               << "A>B";
    // A branches to B and to C, and both merge into D. The migration must rebuild all four edges
    // from the order and the roles of the steps; chaining the steps in order would give three
    // plain ones.
    QTest::newRow("main, two branches, a merge") << "A B@b C@b D/M"
                                                 << "A>>B B>+D A>>C C>+D";
  }
  void migrationGivesALegacyFlowItsEdges() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    PageWindow w;
    // The empty edge text leaves the flow without edges, which is what makes the page report a
    // legacy structure.
    SolutionFlow flow = flowFrom(segments, {}, SolutionFlowScopeKind::section);
    // Gives both steps with the key b the branch role. Without it they would not be told apart
    // from steps of the main line.
    for (SolutionSegment& segment : flow.segments)
      if (segment.stepKey == QStringLiteral("b")) segment.role = SolutionSegmentRole::branch;
    SolutionFlowEditorPage* page = w.open(flow, SolutionFlowScopeKind::section);
    QVERIFY(page);
    QVERIFY(page->issuesButton());
    QVERIFY(page->issuesButton()->inputs().legacyStructure);
    page->issuesButton()->openPopover();
    auto* legacy =
        page->issuesButton()->popover()->findChild<QAbstractButton*>(QStringLiteral("issues-popover-legacy"));
    QVERIFY(legacy);
    QTest::mouseClick(legacy, Qt::LeftButton);
    settle();
    QCOMPARE(edgesText(page->model()->flow().edges), edges);
    // Either outcome counts: the button is gone, or it stays for other findings without the legacy
    // flag. The null check comes first, as there may be no button left to ask.
    QVERIFY(
        waitFor([&] { return !page->issuesButton() || !page->issuesButton()->inputs().legacyStructure; }));
    // The migrated flow must also reach the draft. A change in the model alone would be lost when
    // the page goes.
    QCOMPARE(edgesText(w.drafts.changed.back().edges), edges);
  }

  void popoverScreenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void popoverScreenshots() {
    QFETCH(bool, dark);
    PageWindow w(dark);
    // Without edges and in problem scope the flow raises both flags, so the picture shows the
    // legacy row and the stem notice together.
    SolutionFlow flow = flowFrom(QStringLiteral("A B C"), {}, SolutionFlowScopeKind::problem);
    SolutionFlowEditorPage* page = w.open(flow);
    QVERIFY(page && page->issuesButton());
    page->issuesButton()->openPopover();
    settle();
    screenshot(&w.window, QStringLiteral("flow-issues-popover-%1").arg(dark ? "dark" : "light"));
    const SolutionFlowIssuesInputs& in = page->issuesButton()->inputs();
    QVERIFY(in.legacyStructure && in.stemMigrationPending);
    // The 2 stands for the two flags checked above, one each. The findings themselves are not
    // counted by hand, so the test holds whatever warnings this flow yields.
    QCOMPARE(page->issuesButton()->badge()->count(), int(in.warnings.size() + in.strictIssues.size()) + 2);
  }
};

QTEST_MAIN(TestFlowIssuesButton)
#include "test_flow_issues_button.moc"
