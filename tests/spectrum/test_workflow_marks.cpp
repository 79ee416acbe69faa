// The author's device-local marks: the stored entries (exact keys, per spectrum, broken entries, failed
// writes), the holders the cards read (empty in errata), and the views: the node sheet's block, the memo
// that never takes back what is being typed, the flag button and the node editor's top bar.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/feature_holders/workspace_holders.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_button.h"
#include "log_capture.h"
#include "screenshots.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/workflow_marks.h"
#include "spectrum/workspace/local_marks.h"
#include "spectrum/workspace/local_marks_style.h"
#include "spectrum/workspace/node_card_feeds.h"
#include "spectrum/workspace/node_editor_top_bar.h"
#include "themed_host.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using workspace::LocalMarksBlock;
using workspace::NodeEditorTopBar;

namespace {

const QString kNode = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString kOther = QStringLiteral("22222222-2222-4222-8222-222222222222");

// Refuses every write.
class ReadOnlyPreferences : public MemoryPreferences {
 public:
  void setValue(const QString&, const PreferenceValue&) override { throw std::runtime_error("disk full"); }
};

struct Marks {
  MemoryPreferences store;
  std::unique_ptr<state::StateContainer> container;
  Marks() { restart(); }
  void restart() {
    container = std::make_unique<state::StateContainer>(std::vector<state::Override>{
        feature_holders::workspacePreferencesProvider.overrideWithValue(&store)});
  }
  WorkflowFlags& flags(qint64 id) { return container->notifier(workflowFlagsProvider(id)); }
  WorkflowRemarks& remarks(qint64 id) { return container->notifier(workflowRemarksProvider(id)); }
  QString entry(const QString& key) const { return store.getString(key).value_or(u"<none>"_qs); }
};

using Window = test::ThemedHost;

QString shotName(const QString& name, bool dark) {
  return name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
}

}  // namespace

class TestWorkflowMarks : public QObject {
  Q_OBJECT

 private slots:
  void flagsAreStoredInFlaggingOrderUnderTheirKey() {
    Marks m;
    m.flags(12).toggle(kNode);
    m.flags(12).toggle(kOther);
    QCOMPARE(m.entry(u"workflow_flags_12"_qs), u"[\"%1\",\"%2\"]"_qs.arg(kNode, kOther));
    QCOMPARE(m.container->read(workflowFlagsProvider(12)), QStringList({kNode, kOther}));
    m.flags(12).toggle(kNode);
    m.flags(12).toggle(kOther);
    // Toggled twice: an empty array, not a missing entry.
    QCOMPARE(m.entry(u"workflow_flags_12"_qs), u"[]"_qs);
    // Another spectrum sees none of them.
    m.flags(12).toggle(kNode);
    QVERIFY(m.container->read(workflowFlagsProvider(13)).isEmpty());
    // Across a restart.
    m.restart();
    QCOMPARE(m.container->read(workflowFlagsProvider(12)), QStringList({kNode}));
  }

  void remarksKeepOnlyWhatIsNotEmpty() {
    Marks m;
    m.remarks(12).setRemark(kNode, u"  先讲受力  "_qs);
    // Stored as given, untrimmed.
    QCOMPARE(remarkOf(m.container->read(workflowRemarksProvider(12)), kNode),
             std::optional(u"  先讲受力  "_qs));
    m.remarks(12).setRemark(kNode, u""_qs);
    QCOMPARE(m.entry(u"workflow_remarks_12"_qs), u"{}"_qs);
    m.store.setValue(u"workflow_remarks_13"_qs, u"{\"%1\":null,\"%2\":\"留\"}"_qs.arg(kNode, kOther));
    const WorkflowRemarkMap read = m.container->read(workflowRemarksProvider(13));
    QCOMPARE(read.size(), size_t(1));
    QCOMPARE(read[0].first, kOther);
  }

  void brokenEntriesReadAsEmptyAndAreReplaced() {
    Marks m;
    test::LogCapture log;
    m.store.setValue(u"workflow_flags_12"_qs, u"{\"a\":1}"_qs);
    QVERIFY(m.container->read(workflowFlagsProvider(12)).isEmpty());
    QVERIFY(log.lines.size() == 1 && log.lines[0].startsWith(u"WorkflowFlagStorage.getFlaggedNodeIds: "_qs));
    m.flags(12).toggle(kNode);
    QCOMPARE(m.entry(u"workflow_flags_12"_qs), u"[\"%1\"]"_qs.arg(kNode));
    m.store.setValue(u"workflow_remarks_12"_qs, u"not json"_qs);
    QVERIFY(m.container->read(workflowRemarksProvider(12)).empty());
    QVERIFY(log.lines.last().startsWith(u"WorkflowRemarkStorage.getRemarks: "_qs));
  }

  void aFailedWriteKeepsTheOldValue() {
    ReadOnlyPreferences store;
    store.MemoryPreferences::setValue(u"workflow_flags_12"_qs, u"[\"%1\"]"_qs.arg(kNode));
    test::LogCapture log;
    WorkflowFlagStorage::toggleFlag(&store, 12, kOther);
    WorkflowRemarkStorage::setRemark(&store, 12, kOther, u"x"_qs);
    QCOMPARE(WorkflowFlagStorage::getFlaggedNodeIds(&store, 12), QStringList({kNode}));
    QVERIFY(log.lines.size() == 2);
    QCOMPARE(log.lines[0], u"WorkflowFlagStorage.toggleFlag: disk full"_qs);
    QCOMPARE(log.lines[1], u"WorkflowRemarkStorage.setRemark: disk full"_qs);
  }

  void theCardsSeeTheMarksExceptInErrata() {
    Marks m;
    m.container->notifier(routeSpectrumIdProvider).set(12);
    m.flags(12).toggle(kNode);
    m.remarks(12).setRemark(kOther, u"   "_qs);
    m.remarks(12).setRemark(kNode, u"复核"_qs);
    const workspace::NodeWorkflowMarks& marks = m.container->read(workspace::nodeWorkflowMarksProvider);
    QVERIFY(marks.flaggedIds.count(Uuid::fromText(kNode)));
    // A remark of blanks is no remark on the card.
    QCOMPARE(marks.remarks.size(), size_t(1));
    m.container->notifier(routeMindmapEditorModeProvider).set(MindmapEditorMode::errata);
    QVERIFY(m.container->read(workspace::nodeWorkflowMarksProvider).flaggedIds.empty());
  }

  void theSheetBlockUnfoldsTheMemo() {
    for (const bool dark : {false, true}) {
      Marks m;
      m.remarks(12).setRemark(kNode, u"   "_qs);
      auto* block = new LocalMarksBlock(*m.container, 12, kNode);
      Window w(*m.container, block, dark);
      workspace::LocalMarksToggle* toggle = block->row()->toggle();
      QCOMPARE(toggle->objectName(), u"local-annotation-toggle"_qs);
      QCOMPARE(toggle->accessibleName(), u"展开本机标注"_qs);
      // Blanks: no dot, yet the memo holds them.
      QVERIFY(!toggle->hasRemark());
      QTest::mouseClick(toggle, Qt::LeftButton);
      QVERIFY(block->expanded());
      QCOMPARE(toggle->accessibleName(), u"收起本机标注"_qs);
      QTRY_COMPARE(toggle->turn(), 1.0);
      auto* memo = block->findChild<QLineEdit*>(u"local-annotation-memo"_qs);
      QVERIFY(memo);
      QCOMPARE(memo->placeholderText(), u"本机备忘（可选）"_qs);
      QCOMPARE(memo->text(), u"   "_qs);
      memo->setFocus();
      memo->selectAll();
      QTest::keyClicks(memo, u"focus"_qs);
      QCOMPARE(remarkOf(m.container->read(workflowRemarksProvider(12)), kNode), std::optional(u"focus"_qs));
      QVERIFY(toggle->hasRemark());
      VORLEN_CHECK_VIEW(&w.window, shotName(u"local-marks-block"_qs, dark));
      // Clearing the memo removes the remark and its dot.
      memo->selectAll();
      QTest::keyClick(memo, Qt::Key_Backspace);
      QVERIFY(!remarkOf(m.container->read(workflowRemarksProvider(12)), kNode));
      QVERIFY(!toggle->hasRemark());
      QTest::mouseClick(toggle, Qt::LeftButton);
      QVERIFY(!block->expanded());
    }
  }

  void theMemoNeverTakesBackWhatIsBeingTyped() {
    Marks m;
    auto* block = new LocalMarksBlock(*m.container, 12, kNode);
    Window w(*m.container, block);
    QTest::mouseClick(block->row()->toggle(), Qt::LeftButton);
    auto* memo = block->findChild<QLineEdit*>(u"local-annotation-memo"_qs);
    QApplication::setActiveWindow(&w.window);
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    QTest::keyClicks(memo, u"abc"_qs);
    // Another view stores an older text meanwhile: the focused field keeps what is typed.
    m.remarks(12).setRemark(kNode, u"ab"_qs);
    QCOMPARE(memo->text(), u"abc"_qs);
    QTest::keyClicks(memo, u"d"_qs);
    QCOMPARE(remarkOf(m.container->read(workflowRemarksProvider(12)), kNode), std::optional(u"abcd"_qs));
    // Without the focus an outside change shows.
    memo->clearFocus();
    m.remarks(12).setRemark(kNode, u"外部"_qs);
    QCOMPARE(memo->text(), u"外部"_qs);
  }

  void theFlagButtonTogglesTheNodesFlag() {
    Marks m;
    auto* block = new LocalMarksBlock(*m.container, 12, kNode);
    Window w(*m.container, block);
    QToolButton* flag = block->row()->flag()->button();
    QCOMPARE(flag->objectName(), u"local-annotation-flag-button"_qs);
    QCOMPARE(flag->toolTip(), u"标记此节点（本机）"_qs);
    QCOMPARE(flag->accessibleName(), u"标记此节点本机旗标"_qs);
    QTest::mouseClick(flag, Qt::LeftButton);
    QVERIFY(block->row()->flag()->flagged());
    QCOMPARE(flag->toolTip(), u"取消本机标记"_qs);
    QCOMPARE(flag->accessibleName(), u"取消本机标记"_qs);
    QCOMPARE(m.container->read(workflowFlagsProvider(12)), QStringList({kNode}));
  }

  void theTopBarGoesCompactJustBelowItsThreshold() {
    using namespace workspace::local_marks_style;
    QVERIFY(!workspace::nodeEditorTopBarIsCompact(true, 100 + 6 + 44 + 24 + 44 + 44, 100, true));
    QVERIFY(workspace::nodeEditorTopBarIsCompact(true, 100 + 6 + 44 + 24 + 44 + 43, 100, true));
    QVERIFY(!workspace::nodeEditorTopBarIsCompact(true, 100 + 6 + 44 + 44, 100, false));
    QVERIFY(!workspace::nodeEditorTopBarIsCompact(false, 10, 100, true));
    for (const bool dark : {false, true}) {
      for (const int width : {520, 250}) {
        Marks m;
        m.remarks(12).setRemark(kNode, u"复核"_qs);
        bool returned = false;
        auto* trailing = new views::IconButton(views::AppIcon::more, 16, views::IconRole::mutedForeground);
        trailing->setAccessibleName(u"更多"_qs);
        auto* title = new QLabel(u"二次函数的最值"_qs);
        auto* bar = new NodeEditorTopBar(*m.container, {.spectrumId = 12,
                                                        .nodeId = kNode,
                                                        .onReturnToPreview = [&] { returned = true; },
                                                        .title = title,
                                                        .trailing = trailing});
        Window w(*m.container, bar, dark, width);
        QTRY_VERIFY(bar->width() > 0);
        const bool compact = width < 300;
        QCOMPARE(bar->compact(), compact);
        QCOMPARE(bar->trailingGap(), compact ? kCompactTrailingGap : kTrailingGap);
        QCOMPARE(bar->marks()->toggle()->toolTip(), compact ? u"本机标注"_qs : QString());
        QTest::mouseClick(bar->marks()->toggle(), Qt::LeftButton);
        QVERIFY(bar->expanded());
        VORLEN_CHECK_VIEW(&w.window, shotName(compact ? u"top-bar-compact"_qs : u"top-bar-wide"_qs, dark));
        QTest::mouseClick(bar->returnButton(), Qt::LeftButton);
        QVERIFY(returned);
        QCOMPARE(bar->returnButton()->objectName(), u"node-editor-return-preview-button"_qs);
      }
    }
  }
};

QTEST_MAIN(TestWorkflowMarks)
#include "test_workflow_marks.moc"
