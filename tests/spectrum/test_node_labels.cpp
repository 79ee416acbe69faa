// The node card of lists and the node labels: what a card shows and does in each mode, and how the
// label strip and column shrink to their widest label after the rows are laid out.
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include "frame/theme/theme_scope.h"
#include "richtext/editors/views/node_kind_marker.h"
#include "screenshots.h"
#include "spectrum/workspace/mindmap_node_card.h"
#include "spectrum/workspace/mindmap_tree_view.h"
#include "spectrum/workspace/node_labels.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::workspace;
using spectrum::NodeSyncVisualState;

// QFETCH and addColumn carry values in a QVariant, so the optional type must be known to the
// meta-type system. The macro specialises a Qt template and has to stand at global scope, before
// the first use in a data table.
Q_DECLARE_METATYPE(std::optional<NodeSyncVisualState>)

namespace {

// Wraps the title in a one-insert JSON text ending in a newline. The title goes in unescaped, so
// it must hold no quote or backslash. Each call generates a new id, so two nodes with the same
// title are still different nodes.
ServerNode nodeTitled(const QString& title, int todos = 0, ServerNodeKind kind = ServerNodeKind::problem) {
  ServerNode node;
  node.id = Uuid::generate();
  node.kind = kind;
  node.title = QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(title);
  if (todos) node.todoCount = todos;
  return node;
}

// A themed window to put cards and lists in.
struct Page {
  // Held by value and the root of the widget tree: when a Page goes out of scope, the theme, the
  // column and every widget added to it go too, so tests never delete what they add.
  QWidget window;
  theme::ThemeScope* theme;
  QVBoxLayout* column;
  explicit Page(bool dark = false, QSize size = {520, 640}) {
    window.resize(size);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    theme = new theme::ThemeScope(
        theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        theme::Brightness::light),
        &window);
    outer->addWidget(theme);
    column = new QVBoxLayout(theme);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
  }
  // The layout reparents the widget to the theme, which then owns it. AlignLeft keeps a card at
  // its hinted width; an empty Qt::Alignment() lets the widget fill the column, as the label lists
  // need in order to have a width to shrink from.
  template <class W>
  W* add(W* widget, Qt::Alignment align = Qt::AlignLeft) {
    column->addWidget(widget, 0, align);
    return widget;
  }
};

// Sends the help event directly, so no hover delay applies. A popup that is visible wins over the
// widget's own toolTip(), which is the fallback when the event shows nothing. The popup is shared
// by the whole application, so one left open from earlier would be read here as well.
QString tooltipAt(QWidget* widget, QPoint at) {
  QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
  QCoreApplication::sendEvent(widget, &help);
  return QToolTip::isVisible() ? QToolTip::text() : widget->toolTip();
}

}  // namespace

// Every test builds its own Page, so no widget state passes between them. Tests that hit-test or
// read laid-out widths first show the window and wait for its exposure; measured widths come later
// still and are polled for up to 3000 ms.
class TestNodeLabels : public QObject {
  Q_OBJECT

 private slots:
  void aCardWithoutCallbacksLetsItsListItemTakeThePress() {
    Page page;
    auto* item = page.add(new QPushButton);
    item->setFixedSize(300, 60);
    // The card is a child of the button and in no layout, so it has to be moved and sized by hand
    // below.
    auto* card = new MindmapNodeCard({.node = nodeTitled(QStringLiteral("匀速运动"))}, item);
    card->move(4, 4);
    card->resize(card->sizeHint());
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QCOMPARE(card->mode(), NodeInteractionMode::display);
    QSignalSpy pressed(item, &QPushButton::clicked);
    // The press lands on what lies under the card.
    const QPoint at = card->mapTo(&page.window, card->rect().center());
    // childAt passes over widgets that are transparent for mouse events, so getting the button
    // back shows that the card lets the press through. The lookup matters because
    // QTest::mouseClick delivers to whichever widget it is given, without a hit test of its own.
    QWidget* hit = page.window.childAt(at);
    QCOMPARE(hit, item);
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&page.window, at));
    QCOMPARE(pressed.count(), 1);
  }

  void aCardWithOnlyAMenuHintsAtItAndIgnoresALeftClick() {
    Page page;
    int menus = 0;
    auto* card = page.add(
        new MindmapNodeCard({.node = nodeTitled(QStringLiteral("抛体")),
                             .onContextMenu = [&menus](const QPoint&, const ServerNode&) { ++menus; },
                             .plainTitle = QStringLiteral("抛体")}));
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    // No mode was passed: the menu callback alone makes this an action card, where the card
    // without callbacks in the test above came out as display.
    QCOMPARE(card->mode(), NodeInteractionMode::action);
    QVERIFY(card->isEnabled());
    QCOMPARE(card->toolTip(), QStringLiteral("抛体\n右键可查看更多操作"));
    QSignalSpy clicked(card, &QAbstractButton::clicked);
    QTest::mouseClick(card, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseClick(card, Qt::RightButton);
    QCOMPARE(menus, 1);
    // An action card with neither callback is off.
    auto* off = page.add(new MindmapNodeCard(
        {.node = nodeTitled(QStringLiteral("关")), .interactionMode = NodeInteractionMode::action}));
    QVERIFY(!off->isEnabled());
  }

  // Column names must match the QFETCH names in the test. The tooltip is the plain title, followed
  // by a line for the state if there is one; draftIcon tells whether the card is expected to be
  // wider than one without a state.
  void theSyncStateSetsTheLookAndTheHoverLine_data() {
    QTest::addColumn<std::optional<NodeSyncVisualState>>("state");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<bool>("draftIcon");
    // The empty optional is spelled out because a streamed value must have exactly the column's
    // type; a bare std::nullopt has a type of its own.
    QTest::newRow("absent") << std::optional<NodeSyncVisualState>() << QStringLiteral("牛顿") << false;
    QTest::newRow("synced") << std::optional(NodeSyncVisualState::synced)
                            << QStringLiteral("牛顿\n已与云端同步") << false;
    QTest::newRow("saved") << std::optional(NodeSyncVisualState::savedNotSynced)
                           << QStringLiteral("牛顿\n已保存，尚未同步") << false;
    QTest::newRow("draft") << std::optional(NodeSyncVisualState::unsavedDraft)
                           << QStringLiteral("牛顿\n存在未保存的草稿") << true;
  }
  void theSyncStateSetsTheLookAndTheHoverLine() {
    QFETCH(std::optional<NodeSyncVisualState>, state);
    QFETCH(QString, tooltip);
    QFETCH(bool, draftIcon);
    Page page;
    const ServerNode node = nodeTitled(QStringLiteral("牛顿"));
    // Same node without a state, as the width to compare with.
    auto* bare = page.add(new MindmapNodeCard({.node = node}));
    auto* card = page.add(
        new MindmapNodeCard({.node = node, .syncState = state, .plainTitle = QStringLiteral("牛顿")}));
    QCOMPARE(card->toolTip(), tooltip);
    // Compares two booleans, so it checks both ways: the draft row must be wider than the bare
    // card, and the other three must not be.
    QCOMPARE(card->sizeHint().width() > bare->sizeHint().width(), draftIcon);
  }

  void theStatusIconsFollowTheirFields() {
    Page page;
    ServerNode twoQuestions = nodeTitled(QStringLiteral("受力分析"), 12);
    twoQuestions.problems.resize(2);
    // Gives the second question an id the locator can match. It sits at index 1 and is shown as
    // number 2.
    twoQuestions.problems[1].contentId = Uuid::generate();
    // Severity is left at its default, which counts as a warning.
    flow::SolutionFlowIssue warning{.message = QStringLiteral("缺少答案")};
    warning.locator.problemContentId = twoQuestions.problems[1].contentId;
    const flow::SolutionFlowIssue hint{.message = QStringLiteral("可补充图示"),
                                       .severity = flow::IssueSeverity::hint};
    const flow::SolutionFlowIssue labelled{.message = QStringLiteral("题目 2：缺少解析")};
    auto* card = page.add(new MindmapNodeCard({.node = twoQuestions,
                                               .flagEnabled = true,
                                               .flagged = true,
                                               .lastLectured = true,
                                               .issues = {warning, hint, labelled}}));
    // The first issue gets its question's number in front, found through the locator. The hint is
    // left out, and the text that already starts with the number does not get a second one. The
    // given order is kept.
    QCOMPARE(card->issueText(), QStringLiteral("题目 2：缺少答案\n题目 2：缺少解析"));
    QCOMPARE(card->badges(),
             (NodeCardBadges{.flag = true, .warning = true, .bookmark = true, .todoCount = 12}));
    // The flag needs both fields; no to-do count, no badge.
    auto* plain =
        page.add(new MindmapNodeCard({.node = nodeTitled(QStringLiteral("受力分析")), .flagged = true}));
    QVERIFY(!plain->badges().any());
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    // The rects are dereferenced below without a check. That relies on the badge comparison above,
    // since a failed QCOMPARE returns from the test before reaching here.
    const NodeCardBadgeRects rects = card->badgeRects();
    QCOMPARE(tooltipAt(card, rects.warning->center().toPoint()), card->issueText());
    QCOMPARE(tooltipAt(card, rects.bookmark->center().toPoint()), QStringLiteral("上次讲到这里"));
    QVERIFY(rects.todo->left() > rects.bookmark->right());
    // Closes the shared popup so that it does not stay visible into a later test.
    QToolTip::hideText();
  }

  void ghostsAreNeverRingedAndDiffCardsAreTaller() {
    Page page;
    const ServerNode node = nodeTitled(QStringLiteral("动量"));
    // The order of precedence, one case each: a ghost has no ring even when destructive and
    // selected; destructive beats selected; with an outline colour given as well, the same
    // destructive and selected card is ringed as selected.
    const struct {
      MindmapNodeCardOptions options;
      NodeCardRing ring;
    } cases[] = {
        {{.node = node, .ghost = true, .destructive = true, .selected = true}, NodeCardRing::none},
        {{.node = node, .destructive = true, .selected = true}, NodeCardRing::destructive},
        {{.node = node, .destructive = true, .outlineColor = QColor(Qt::blue), .selected = true},
         NodeCardRing::selected},
        {{.node = node, .selected = true}, NodeCardRing::selected},
    };
    for (const auto& c : cases) {
      // Never shown and without a parent: the ring and its keyed child are there right after
      // construction.
      MindmapNodeCard card(c.options);
      QCOMPARE(card.ring(), c.ring);
      // A ringed card carries the ring's key.
      QCOMPARE(bool(card.findChild<QWidget*>(QStringLiteral("node_button_outline"))),
               c.ring != NodeCardRing::none);
    }
    auto* diff = page.add(new MindmapNodeCard({.node = node, .diffStatus = NodeDiffStatus::editedBright}));
    QVERIFY(diff->sizeHint().height() >= 44 + 4);
    // A remark of blanks is still a remark.
    auto* bare = page.add(new MindmapNodeCard({.node = node}));
    auto* remarked = page.add(new MindmapNodeCard({.node = node, .remark = QStringLiteral("  ")}));
    QVERIFY(remarked->sizeHint().height() > bare->sizeHint().height());
  }

  void theStripShrinksToItsWidestLabel() {
    Page page;
    std::vector<ServerNode> nodes{nodeTitled(QStringLiteral("短")),
                                  nodeTitled(QStringLiteral("一个长得多的节点标题")),
                                  nodeTitled(QStringLiteral("中等长度"), 3, ServerNodeKind::section)};
    auto* strip = page.add(new NodeLabelStrip, Qt::Alignment());
    // Starts at -1, which is no row, so a tap on row 0 could not pass for no tap.
    int tapped = -1;
    // The callbacks refer to the nodes vector itself, so later swaps and additions show through
    // them, while rowCount is fixed at each call. The hash is the caller's word on whether the
    // content changed.
    const auto config = [&](quint64 hash) {
      return NodeLabelStripConfig{
          .rowCount = int(nodes.size()),
          .contentHash = hash,
          .nodeOf = [&](int i) { return std::optional(nodes[size_t(i)]); },
          .tapOf = [&tapped](int i) { return std::function<void()>([&tapped, i] { tapped = i; }); }};
    };
    strip->setConfig(config(1));
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QTRY_VERIFY_WITH_TIMEOUT(strip->measure().width().has_value(), 3000);
    // The rows built for the measured width lay out by the next frame.
    const auto widestChip = [](const std::vector<NodeReferenceChip*>& chips) {
      // Returns 0 as soon as one chip has no laid-out width yet, so polling for a value above 0
      // waits for all the chips. Null entries are skipped.
      int widest = 0;
      for (NodeReferenceChip* chip : chips) {
        if (!chip) continue;
        const std::optional<int> width = chip->laidOutRowWidth();
        if (!width) return 0;
        widest = std::max(widest, *width);
      }
      return widest;
    };
    QTRY_VERIFY_WITH_TIMEOUT(widestChip(strip->chips()) > 0, 3000);
    const int widest = widestChip(strip->chips());
    // The strip adds 32 to its widest chip and stops at the available width: with 488 available, a
    // chip of 200 gives 232, while one of 480 gives 488 and not 512.
    QCOMPARE(strip->displayWidth(), std::min(widest + 32, strip->availableWidth()));
    // Makes sure the cap was not what decided the width above.
    QVERIFY(strip->displayWidth() < strip->availableWidth());
    // The card inside shows only: the row takes the press.
    const QPoint at = strip->chips()[1]->card()->mapTo(&page.window, QPoint(8, 8));
    QWidget* row = page.window.childAt(at);
    QVERIFY(row && row->objectName() == QStringLiteral("nodeLabelRow_1"));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->mapFrom(&page.window, at));
    QTRY_COMPARE(tapped, 1);
    // A new order under the same content keeps the width and the keys; new content measures again.
    const int measured = *strip->measure().width();
    const std::vector<int> keys = strip->rowKeys();
    // The rows now differ in order, but the hash passed next is still 1, so the strip has to go by
    // the hash and not by the nodes.
    std::swap(nodes[0], nodes[2]);
    strip->setConfig(config(1));
    // Compared at once, without polling: the width must survive setConfig, not be dropped and
    // measured anew.
    QCOMPARE(strip->measure().width(), measured);
    QCOMPARE(strip->rowKeys(), keys);
    nodes.push_back(nodeTitled(QStringLiteral("又一个标题要更长一些才会更宽的节点")));
    strip->setConfig(config(2));
    QVERIFY(strip->rowKeys() != keys);
    // A width not yet measured counts as 0, so the poll goes on until the longer fourth title has
    // been measured.
    QTRY_VERIFY_WITH_TIMEOUT(strip->measure().width().value_or(0) > measured, 3000);
  }

  void aStripNeverLaidOutKeepsTheFullWidthAfterThreeTries() {
    // Three tries in all, none after.
    Page page;
    auto* strip = new NodeLabelStrip;
    // The strip is never put in the page's layout, so it has no parent to delete it.
    std::unique_ptr<NodeLabelStrip> owner(strip);
    strip->resize(400, 300);
    const ServerNode node = nodeTitled(QStringLiteral("从未显示"));
    strip->setConfig({.rowCount = 1, .contentHash = 7, .nodeOf = [&](int) { return std::optional(node); }});
    QTRY_COMPARE_WITH_TIMEOUT(strip->measure().attempts(), 3, 3000);
    // Gives the event loop time for a fourth try, which the next comparison would catch.
    QTest::qWait(50);
    QCOMPARE(strip->measure().attempts(), 3);
    QVERIFY(!strip->measure().pending());
    // With no measurement to go by, the strip falls back to the 400 it was resized to.
    QCOMPARE(strip->displayWidth(), 400);
  }

  void theColumnSkipsMissingRowsAndMeasuresAgainOnANewWidth() {
    Page page;
    const std::vector<std::optional<ServerNode>> nodes{nodeTitled(QStringLiteral("静电场")), std::nullopt,
                                                       nodeTitled(QStringLiteral("电势能与电势差的关系"))};
    std::optional<QString> tapped;
    auto* column = page.add(new NodeLabelColumn, Qt::Alignment());
    column->setConfig({.rowCount = 3,
                       .contentHash = 1,
                       .nodeOf = [&](int i) { return nodes[size_t(i)]; },
                       .onTap = [&tapped](const ServerNode& node) { tapped = node.title; },
                       .suffixOf = [](int i) { return new QLabel(QStringLiteral("第 %1 行").arg(i + 1)); }});
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QTRY_VERIFY_WITH_TIMEOUT(column->measuredWidth().has_value(), 3000);
    QVERIFY(column->findChild<QLabel*>() != nullptr);
    bool missingShown = false;
    // The row suffixes are QLabels too, so all labels are searched for the missing row's text.
    // That text gives the index from zero, unlike the suffixes, which count from one.
    for (QLabel* label : column->findChildren<QLabel*>())
      missingShown |= label->text() == QStringLiteral("节点缺失（index 1）");
    QVERIFY(missingShown);
    const auto widestChip = [&] {
      int widest = 0;
      for (NodeReferenceChip* chip : column->chips()) {
        if (!chip) continue;
        const std::optional<int> width = chip->laidOutRowWidth();
        if (!width) return 0;
        widest = std::max(widest, *width);
      }
      return widest;
    };
    QTRY_VERIFY_WITH_TIMEOUT(widestChip() > 0, 3000);
    const int widest = widestChip();
    // The column's measured width is the widest chip itself, without the 32 that the strip adds to
    // its display width.
    QCOMPARE(*column->measuredWidth(), widest);
    // Here the card takes the click itself. The chip list keeps an entry for the missing row, so
    // index 2 is still the third node.
    QTest::mouseClick(column->chips()[2]->card(), Qt::LeftButton);
    QCOMPARE(tapped, nodes[2]->title);
    VORLEN_CHECK_VIEW(&page.window, QStringLiteral("workspace-label-column-light"));
    const int attempts = column->measure().attempts();
    // Narrows the window from 520 to 460 with the config and its hash untouched, so only the new
    // width can cause another try. The wait asks for both a further attempt and a width.
    page.window.resize(460, 640);
    QTRY_VERIFY_WITH_TIMEOUT(column->measure().attempts() > attempts && column->measuredWidth(), 3000);
  }

  // A guide's marker has one colour in the tree and in every label list, in both looks.
  void eachKindsMarkerHasOneColourInTheTreeAndInLabels() {
    for (const bool dark : {false, true}) {
      Page page(dark);
      std::vector<ServerNode> nodes{nodeTitled(QStringLiteral("目录"), 0, ServerNodeKind::directory),
                                    nodeTitled(QStringLiteral("讲解"), 0, ServerNodeKind::section),
                                    nodeTitled(QStringLiteral("题目"), 0, ServerNodeKind::problem)};
      spectrum::IdList roots;
      for (const ServerNode& n : nodes) roots.push_back(n.id);
      auto* tree = page.add(new MindmapTreeView);
      tree->setIndex(
          std::make_shared<const spectrum::MindMapIndex>(spectrum::MindMapIndex::build(nodes, roots)), {});
      std::vector<editor_views::NodeKindMarker*> labels;
      for (const ServerNode& n : nodes)
        labels.push_back(page.add(new editor_views::NodeKindMarker(n.kind, 10)));
      page.window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&page.window));
      // The tree lays out after it is shown; reading the markers earlier could find fewer than one
      // for each node.
      QTRY_VERIFY_WITH_TIMEOUT(tree->layout().markers.size() == nodes.size(), 3000);
      // The layout size is rounded to whole pixels, so two more are added on each axis to keep the
      // edges inside the image.
      QImage content(tree->layout().size.toSize() + QSize(2, 2), QImage::Format_ARGB32);
      // A new QImage has undefined pixels, which must be cleared before painting.
      content.fill(Qt::transparent);
      {
        // The painter has its own scope so that painting has ended before any pixel is read.
        QPainter painter(&content);
        tree->paintContent(painter, QRectF(QPointF(0, 0), QSizeF(content.size())));
      }
      for (const auto& marker : tree->layout().markers) {
        // The image was painted from the content's origin, so a marker's rect gives pixel
        // positions directly. The centre stays clear of blended edges.
        const QColor inTree = content.pixelColor(marker.rect.center().toPoint());
        auto* label =
            *std::find_if(labels.begin(), labels.end(), [&](auto* l) { return l->kind() == marker.kind; });
        // The marker was made with size 10, so (5, 5) is its middle at a device pixel ratio of 1.
        const QColor inLabel = label->grab().toImage().pixelColor(5, 5);
        // rgb() leaves out the alpha, so only the colour itself is compared.
        QVERIFY2(inTree.rgb() == inLabel.rgb(), qPrintable(QStringLiteral("kind %1: tree %2, label %3")
                                                               .arg(int(marker.kind))
                                                               .arg(inTree.name(), inLabel.name())));
      }
    }
  }

  void theLabelsAndCardsLookRightInLightAndDark() {
    for (const bool dark : {false, true}) {
      Page page(dark, {560, 760});
      const ServerNode node = nodeTitled(QStringLiteral("圆周运动"), 4);
      page.add(new MindmapNodeCard({.node = node, .syncState = NodeSyncVisualState::synced}));
      page.add(new MindmapNodeCard(
          {.node = node, .syncState = NodeSyncVisualState::unsavedDraft, .selected = true}));
      page.add(new MindmapNodeCard({.node = node,
                                    .remark = QStringLiteral("课堂上先讲受力"),
                                    .syncState = NodeSyncVisualState::savedNotSynced,
                                    .destructive = true,
                                    .flagEnabled = true,
                                    .flagged = true,
                                    .lastLectured = true,
                                    .issues = {{.message = QStringLiteral("缺少答案")}}}));
      page.add(new MindmapNodeCard({.node = node, .diffStatus = NodeDiffStatus::addedDark}));
      page.add(new MindmapNodeCard({.node = node, .diffStatus = NodeDiffStatus::editedBright}));
      page.add(new MindmapNodeCard(
          {.node = node, .outlineColor = QColor(0xFDD835), .fillColor = QColor(0x1565C0)}));
      std::vector<ServerNode> rows{nodeTitled(QStringLiteral("牛顿第二定律")),
                                   nodeTitled(QStringLiteral("讲解：加速度"), 0, ServerNodeKind::section),
                                   nodeTitled(QStringLiteral("目录：力学"), 0, ServerNodeKind::directory)};
      auto* strip = page.add(new NodeLabelStrip, Qt::Alignment());
      strip->setConfig(
          {.rowCount = 3,
           .contentHash = 1,
           .nodeOf = [&](int i) { return std::optional(rows[size_t(i)]); },
           .syncStateOf =
               [](int i) { return i == 1 ? std::optional(NodeSyncVisualState::unsavedDraft) : std::nullopt; },
           .destructiveOf = [](int i) { return i == 2; }});
      // Takes up the spare height below the last row, so the cards stay together at the top of the
      // picture.
      page.column->addStretch(1);
      page.window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&page.window));
      // Until the width is known the strip has not shrunk, and the picture would show it at
      // another width.
      QTRY_VERIFY_WITH_TIMEOUT(strip->measure().width().has_value(), 3000);
      // Lets the rows rebuilt for the measured width be laid out and painted before the view is
      // checked.
      QTest::qWait(20);
      VORLEN_CHECK_VIEW(&page.window, dark ? QStringLiteral("workspace-node-cards-dark")
                                           : QStringLiteral("workspace-node-cards-light"));
    }
  }
};

// Supplies main() with a QApplication and runs the private slots as tests. The moc file is
// included after it because Q_OBJECT is used in a .cpp file, whose meta-object code is not built
// on its own.
QTEST_MAIN(TestNodeLabels)
#include "test_node_labels.moc"
