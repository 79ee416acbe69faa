// The rail's child-node sheet of a question's flow editor, against the stand-in, at a small and a large
// window and after a resize: each time it opens its panel stands below the page's header, and the
// child-node section shows its cards in one column with "新增子节点", without scroll bars, nothing cut.
#include <QScrollBar>
#include <QtTest>

#include "flow/editor/views/child_reference_rail.h"
#include "node_flow_world.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_flow;

namespace {

QRect inWindow(QWidget* widget) {
  return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// What is wrong with the open sheet's layout; empty when nothing is.
QStringList layoutFaults(SolutionFlowEditorPage* page, QWidget* window) {
  QStringList faults;
  QWidget* header = page->findChild<QWidget*>(QStringLiteral("flow-editor-header"));
  QWidget* panel = window->findChild<QWidget*>(QStringLiteral("solution-flow-child-reference-sheet-panel"));
  if (!header || !panel || !panel->isVisible()) return {QStringLiteral("no header or no panel")};
  const QRect box = inWindow(panel);
  if (box.top() < inWindow(header).bottom()) faults << QStringLiteral("the panel covers the header");
  // Right below it, at the top of the area beside the header: no title there is cut through.
  QWidget* body = page->findChild<QWidget*>(QStringLiteral("flow-editor-body"));
  if (!body || box.top() != inWindow(body).top())
    faults << QStringLiteral("the panel stands apart from the header");
  if (box.bottom() > window->height()) faults << QStringLiteral("the panel runs off the window");
  for (QScrollBar* bar : panel->findChildren<QScrollBar*>())
    if (bar->isVisible())
      faults << QStringLiteral("a scroll bar shows: ") + bar->parentWidget()->objectName();
  QWidget* add = nullptr;
  for (auto* button : panel->findChildren<QAbstractButton*>(QStringLiteral("child-node-add_button")))
    if (button->isVisible()) add = button;
  if (!add)
    faults << QStringLiteral("no 新增子节点");
  else if (!box.contains(inWindow(add)))
    faults << QStringLiteral("新增子节点 is cut");
  std::optional<int> column;
  for (QWidget* row : panel->findChildren<QWidget*>()) {
    if (!row->objectName().startsWith(QStringLiteral("child-node-row-")) || !row->isVisible()) continue;
    const QRect rowBox = inWindow(row);
    if (!box.contains(rowBox)) faults << QStringLiteral("a card is cut: ") + row->objectName();
    if (column && *column != rowBox.left())
      faults << QStringLiteral("the cards stand in more than one column");
    column = rowBox.left();
  }
  if (!column) faults << QStringLiteral("no card");
  return faults;
}

}  // namespace

class TestChildSheetLayout : public QObject {
  Q_OBJECT
 private slots:
  void theSheetLaysOutAtOnce_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("resized");
    QTest::newRow("800x600") << QSize(800, 600) << QSize(1440, 900);
    QTest::newRow("1440x900") << QSize(1440, 900) << QSize(800, 600);
  }
  void theSheetLaysOutAtOnce() {
    QFETCH(QSize, size);
    QFETCH(QSize, resized);
    FlowWorld world(seedWithChildren(), false);
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page && page->rail());
    for (int round = 0; round < 2; ++round) {
      world.w->window.resize(round == 0 ? size : resized);
      QWidget* handle = nullptr;
      QVERIFY(waitFor([&] {
        handle = page->rail()->handle();
        return handle && handle->isVisible();
      }));
      QTest::mouseClick(handle, Qt::LeftButton, {}, handle->rect().center());
      QVERIFY(page->isChildSheetOpen());
      QTRY_COMPARE_WITH_TIMEOUT(page->rail()->sheetController()->animation(),
                                views::PersistentSideSheetController::Animation::completed, 2000);
      // At once: the first frame after the slide shows it laid out, without waiting for anything else.
      QCoreApplication::processEvents();
      const QStringList faults = layoutFaults(page, &world.w->window);
      QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; ")));
      auto* sheet =
          world.w->window.findChild<QWidget*>(QString::fromUtf8(flow_editor::kChildReferenceSheetKey));
      VORLEN_CHECK_VIEW(sheet, QStringLiteral("flow-child-sheet-%1x%2-%3")
                                   .arg(world.w->window.width())
                                   .arg(world.w->window.height())
                                   .arg(round));
      runTask(page->rail()->close());
      QVERIFY(!page->isChildSheetOpen());
    }
  }
};

QTEST_MAIN(TestChildSheetLayout)
#include "test_child_sheet_layout.moc"
