// A reader's flow preview whose load failed: the notice with "重试" only where the node comes from the server
// as a preview and its loader failed, the retry's texts and disabled button while it runs, a failed retry
// that stays quiet, and a view removed during a retry.
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <limits>
#include <stdexcept>

#include "await_task.h"
#include "flow/canvas/flow_load_retry_view.h"
#include "themed_column.h"
#include "view_checks.h"

using namespace vorlen;
using flow_canvas::FlowLoadRetryView;
using Hydrator = teacher::ProblemContentHydrator<SolutionFlow>;

namespace {

// A loader of flows that answers (or fails) when the test opens its gate.
struct Loader {
  int calls = 0;
  bool fail = true;
  QTimer gate;
  std::shared_ptr<Hydrator> hydrator;
  Loader() {
    gate.setSingleShot(true);
    hydrator = Hydrator::create([this](QStringList) -> QCoro::Task<std::vector<SolutionFlow>> {
      ++calls;
      const bool failing = fail;
      // Held until open() restarts the gate to fire at once.
      if (!gate.isActive()) gate.start(std::numeric_limits<int>::max());
      co_await qCoro(gate).waitForTimeout();
      if (failing) throw std::runtime_error("offline");
      co_return std::vector<SolutionFlow>{};
    });
  }
  void open() { gate.start(0); }
  // The first load of the reader's preview, failed.
  void failOnce() {
    auto first = test::start(hydrator->ensureLoaded({"p1"}));
    open();
    QVERIFY(test::waitDone(*first));
    QVERIFY(hydrator->failed());
  }
};

node_sessions::NodeEmbedContext contextOf(bool viewer, const std::shared_ptr<Hydrator>& hydrator,
                                          bool authorsProduct = false) {
  node_sessions::NodeEmbedContext context;
  context.readOnly = true;
  if (viewer) context.viewerPreviewSource = node_sessions::ViewerPreviewSource::viewer(1);
  if (authorsProduct) context.viewerPreviewSource = node_sessions::ViewerPreviewSource::authorProduct(7);
  if (hydrator) {
    auto resolver = std::make_shared<node_sessions::EmbedSolutionFlowResolver>();
    resolver->hydrator = hydrator;
    context.solutionFlowResolver = resolver;
  }
  return context;
}

QLabel* emptyNotice() {
  return new QLabel(u"暂无Vorlen内容"_qs);
}

using Themed = test::ThemedColumn;

}  // namespace

class FlowLoadRetryTest : public QObject {
  Q_OBJECT
 private slots:
  void whoSeesTheFailure_data() {
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<bool>("hydrator");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<bool>("product");
    QTest::newRow("the author's own workspace") << false << true << true << false << false;
    QTest::newRow("a reader without a loader") << true << false << false << false << false;
    QTest::newRow("a reader whose load worked") << true << true << false << false << false;
    QTest::newRow("a reader whose load failed") << true << true << true << true << false;
    // The contents come from the server as previews here too.
    QTest::newRow("an author's published product whose load failed") << false << true << true << true << true;
  }
  void whoSeesTheFailure() {
    QFETCH(bool, viewer);
    QFETCH(bool, hydrator);
    QFETCH(bool, failed);
    QFETCH(bool, notice);
    QFETCH(bool, product);
    Loader loader;
    loader.fail = failed;
    auto first = test::start(loader.hydrator->ensureLoaded({"p1"}));
    loader.open();
    QVERIFY(test::waitDone(*first));
    FlowLoadRetryView view(contextOf(viewer, hydrator ? loader.hydrator : nullptr, product), emptyNotice());
    QCOMPARE(view.showsFailure(), notice);
    if (notice) QCOMPARE(view.hint()->text(), u"点击下方按钮重试"_qs);
  }

  void aRetryRunsOnceAndStaysQuietWhenItFails() {
    Loader loader;
    loader.failOnce();
    Themed host;
    auto* view = new FlowLoadRetryView(contextOf(true, loader.hydrator), emptyNotice());
    host.column->addWidget(view);
    host.show({360, 240});
    view->retryButton()->click();
    QVERIFY(view->retrying());
    QCOMPARE(view->hint()->text(), u"正在重试..."_qs);
    QVERIFY(!view->retryButton()->isEnabled());
    view->retryButton()->click();  // disabled: no second load
    QCOMPARE(loader.calls, 2);
    // It fails again: no toast, the notice and its button come back.
    loader.open();
    QTRY_VERIFY(!view->retrying());
    QVERIFY(view->showsFailure());
    QCOMPARE(view->hint()->text(), u"点击下方按钮重试"_qs);
    QVERIFY(view->retryButton()->isEnabled());
    for (QWidget* widget : QApplication::allWidgets())
      QVERIFY(widget->objectName() != u"AppErrorToast"_qs || !widget->isVisible());
    // Now it works: the wrapped notice shows.
    loader.fail = false;
    view->retryButton()->click();
    loader.open();
    QTRY_VERIFY(!view->retrying());
    QVERIFY(!view->showsFailure());
    QCOMPARE(loader.calls, 3);
  }

  void aViewRemovedDuringARetry() {
    Loader loader;
    loader.failOnce();
    auto* view = new FlowLoadRetryView(contextOf(true, loader.hydrator), emptyNotice());
    loader.fail = false;
    view->retryButton()->click();
    delete view;
    loader.open();
    QTRY_VERIFY(loader.hydrator->contents().has_value());
  }

  void pictures() {
    for (const bool dark : {false, true}) {
      Loader loader;
      loader.failOnce();
      Themed host(dark);
      host.column->addWidget(new FlowLoadRetryView(contextOf(true, loader.hydrator), emptyNotice()));
      auto* retrying = new FlowLoadRetryView(contextOf(true, loader.hydrator), emptyNotice());
      host.column->addWidget(retrying);
      host.show({360, 420});
      retrying->retryButton()->click();
      VORLEN_CHECK_VIEW(&host.window, u"flow-load-retry-"_qs + (dark ? u"dark"_qs : u"light"_qs));
      loader.open();
      QTRY_VERIFY(!retrying->retrying());
    }
  }
};

QTEST_MAIN(FlowLoadRetryTest)
#include "test_flow_load_retry.moc"
