// The preview of the author's published products ("/preview/<product id>"): the author's products,
// the buttons each moderation state allows, the errata session it opens, a node tap that shows the
// product's own flows, the errata of the title and description, and the flow loading beneath.
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>
#include <QPromise>
#include <QScrollBar>
#include <QtTest>

#include "dialogs.h"
#include "frame/router/router.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_dialog.h"
#include "learning/node_preview_page.h"
#include "library/published_products.h"
#include "previewed_flow.h"
#include "product_seed.h"
#include "richtext/description/rich_description_field.h"
#include "spectrum/document/product_holders.h"
#include "spectrum/workspace/errata_readiness.h"
#include "spectrum/workspace/metadata_errata_dialog.h"
#include "spectrum/workspace/mindmap_route_scope.h"
#include "spectrum/workspace/mindmap_tree_view.h"
#include "spectrum/workspace/published_preview_page.h"
#include "teacher/problem_content_hydrator.h"
#include "workspace_fixture.h"

using namespace vorlen;
using vorlen::test::AuthorApp;
using vorlen::test::StandInHost;

namespace {

// A router with the preview and errata routes over a home page.
struct PreviewWindow {
  QWidget window;
  // Filled in through a reference by themedScope() in the constructor. The router gets the window
  // as its parent, so neither pointer is deleted by hand.
  state::StateScope* scope = nullptr;
  router::Router* router = nullptr;

  // The app must outlive this window, since the route builders keep a pointer to its container.
  // Tests declare the app first for that reason.
  PreviewWindow(AuthorApp& app, bool dark = false) {
    window.resize(1000, 700);
    theme::ThemeScope* theme = nullptr;
    QVBoxLayout* scoped = test::themedScope(window, app, dark, theme, scope);
    // A plain pointer, so the lambdas below can copy it. Capturing a local by reference would
    // leave them dangling once the constructor returns, while the router calls them later.
    state::StateContainer* c = app.container.get();
    router::RouterConfig config;
    config.routes = {
        router::Route::page(QStringLiteral("home"), QStringLiteral("/"),
                            [](const router::RouterState&) -> QWidget* { return new QWidget; }),
        router::Route::page(QStringLiteral("previewMindmap"), QStringLiteral("/preview/:spectrumProductId"),
                            [c](const router::RouterState& state) {
                              return workspace::buildPublishedSpectrumPreviewPage(*c, state);
                            }),
        router::Route::page(
            QStringLiteral("mindmapErrata"), QStringLiteral("/errata/:spectrumProductId"),
            [c](const router::RouterState& state) { return workspace::buildMindmapErrataPage(*c, state); })};
    router = new router::Router(config, &window);
    // As in the app, pages pushed over a route go on a navigator around the router's view.
    scoped->addWidget(new views::PageNavigator(router->view()));
    // Started after the view has its place in the layout and before the window is shown, so the
    // home page is there as the base for later pushes.
    router->start();
    window.show();
  }

  // Relies on push() making the new page current before it returns. The cast gives null when the
  // route built a page of another type.
  workspace::PublishedSpectrumPreviewPage* open(qint64 productId) {
    router->push(QStringLiteral("/preview/%1").arg(productId));
    return qobject_cast<workspace::PublishedSpectrumPreviewPage*>(router->currentPage());
  }
  QString location() { return router->stateOf(router->currentPage())->location; }
};

// The result follows the order of this list, not that of the widgets, so tests can compare it
// directly with a literal list. A button counts when it exists, whether visible, enabled or not.
QStringList headerButtons(QWidget* page) {
  QStringList names;
  for (const char* name : {"preview-errata", "preview-metadata-errata", "preview-republish"}) {
    if (page->findChild<QPushButton*>(name)) names << QString::fromLatin1(name);
  }
  return names;
}

}  // namespace

// Where a test needs pages, it builds the host, the app and the window in that order, so that the
// window with its pages is destroyed before the container they read.
class TestPublishedPreview : public QObject {
  Q_OBJECT

 private slots:
  void theAuthorsOwnProductsAreListed() {
    StandInHost host(test::productSeed());
    AuthorApp app(host.server, host.folder.path());
    // Runs the event loop until the holder has its value, so what follows can read the products
    // without polling.
    const spectrum::ProductionSpectrums products =
        test::runTask(app_state::awaitHolderValue(*app.container, spectrum::productionSpectrumsProvider));
    QList<qint64> ids;
    // A product without an id shows up as 0, which makes the comparison fail instead of hiding the
    // gap.
    for (const SpectrumProduct& p : products.products) ids << p.id.value_or(0);
    // The order counts as well as the ids. Product 105, which another test opens as a foreign one,
    // must not appear.
    QCOMPARE(ids, (QList<qint64>{101, 102, 103, 104}));
    library::PublishedProductsRow row(*app.container);
    QVERIFY(row.findChild<QPushButton*>("publishedProduct_102"));
    QCOMPARE(row.findChild<QPushButton*>("publishedProduct_102")->text(),
             QStringLiteral("测试题谱 · 审核中"));
  }

  // Each moderation state's buttons, light and dark; another author's product is not found.
  void eachStateOffersItsActions_data() {
    // An empty "shot" means that the row is checked without a picture. That holds for
    // suspiciousPass, whose buttons are the same as those of passed.
    QTest::addColumn<qint64>("product");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("shot");
    QTest::newRow("passed") << qint64(101) << QStringList{"preview-errata", "preview-metadata-errata"}
                            << "passed";
    QTest::newRow("pending") << qint64(102) << QStringList{} << "pending";
    QTest::newRow("rejected") << qint64(103) << QStringList{"preview-republish"} << "rejected";
    QTest::newRow("suspiciousPass") << qint64(104) << QStringList{"preview-errata", "preview-metadata-errata"}
                                    << QString();
  }
  void eachStateOffersItsActions() {
    QFETCH(qint64, product);
    QFETCH(QStringList, buttons);
    QFETCH(QString, shot);
    // Each look gets a fresh host and app, so nothing loaded in the light pass can help the dark
    // one.
    for (const bool dark : {false, true}) {
      StandInHost host(test::productSeed());
      AuthorApp app(host.server, host.folder.path());
      PreviewWindow w(app, dark);
      auto* page = w.open(product);
      QVERIFY(page);
      // The wait gives the next check its meaning: the pending row expects no buttons, and a page
      // that had not loaded yet would pass that too.
      QTRY_VERIFY(page->tree());
      QCOMPARE(headerButtons(page), buttons);
      if (!shot.isEmpty()) {
        VORLEN_CHECK_VIEW(&w.window,
                          QStringLiteral("published-preview-%1-%2").arg(shot, dark ? "dark" : "light"));
      }
    }
  }

  // A product's map larger than the window scrolls both ways; the corner's switch stays clear of the bars.
  void theCornerKeepsClearOfTheScrollBars() {
    Json seed = test::productSeed();
    // The seed is changed before the host is built from it. The test opens product 101 to reach
    // this enlarged tree.
    seed["spectra"][0]["tree"] = test::largeTreeRoots();
    StandInHost host(seed);
    AuthorApp app(host.server, host.folder.path());
    PreviewWindow w(app);
    w.window.resize(800, 600);
    auto* page = w.open(101);
    QVERIFY(page);
    QTRY_VERIFY(page->tree());
    QWidget* toggle = page->findChild<QWidget*>(QStringLiteral("showNodeIndexToggle"));
    QVERIFY(toggle);
    workspace::MindmapTreeView* tree = page->tree();
    // Toggle and bars have different parents, so their rectangles are mapped to window coordinates
    // before they are compared. Both bars must be visible, otherwise a tree that fits the window
    // would pass without testing anything.
    const auto clear = [&] {
      const QRect at(toggle->mapTo(&w.window, QPoint(0, 0)), toggle->size());
      for (QScrollBar* bar : {tree->horizontalScrollBar(), tree->verticalScrollBar()}) {
        if (!bar->isVisible()) return false;
        if (QRect(bar->mapTo(&w.window, QPoint(0, 0)), bar->size()).intersects(at)) return false;
      }
      return toggle->isVisible();
    };
    // Polled, because the bars and the corner find their places over several rounds of layout.
    QTRY_VERIFY_WITH_TIMEOUT(clear(), 8000);
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("published-preview-scrolled-light"));
  }

  void anotherAuthorsProductIsNotFound() {
    StandInHost host(test::productSeed());
    AuthorApp app(host.server, host.folder.path());
    PreviewWindow w(app);
    // 105 is the product left out of the author's own list, so its page must end in an error and
    // offer no header buttons.
    auto* page = w.open(105);
    QTRY_VERIFY(page->findChild<views::ErrorMessageView*>());
    QVERIFY(page->findChild<views::ErrorMessageView*>()->findChild<QLabel*>());
    QVERIFY(headerButtons(page).isEmpty());
    bool named = false;
    // Goes through all labels of the page and looks for a fragment, so the sentence around it may
    // change without breaking the test.
    for (QLabel* label : page->findChildren<QLabel*>())
      named = named || label->text().contains("未查到已发布题谱");
    QVERIFY(named);
  }

  // "勘误" pushes the errata route with its extra; the errata session shows its readiness.
  void errataOpensTheErrataSession() {
    StandInHost host(test::productSeed());
    AuthorApp app(host.server, host.folder.path());
    PreviewWindow w(app);
    auto* page = w.open(101);
    QPushButton* errata = nullptr;
    // The assignment sits inside the macro so that the search is repeated on each poll and the
    // found pointer is kept for the click.
    QTRY_VERIFY((errata = page->findChild<QPushButton*>("preview-errata")));
    errata->click();
    QTRY_COMPARE(w.location(), QStringLiteral("/errata/101"));
    // The path carries the product id alone. The mode and the version reach the session through
    // the extra, so each of its fields is checked.
    const auto* extra =
        w.router->stateOf(w.router->currentPage())->extraAs<spectrum::MindmapEditorRouteExtra>();
    QVERIFY(extra);
    QCOMPARE(extra->mode, spectrum::MindmapEditorMode::errata);
    QCOMPARE(extra->spectrumProductId, std::optional<qint64>(101));
    // Compared as an optional, so an extra without a version fails here instead of passing as some
    // default number.
    QCOMPARE(extra->spectrumVersion, std::optional<qint64>(3));
    workspace::ErrataPublishReadiness* readiness = nullptr;
    // Searched from the window, as the errata page is a different page from the one in "page".
    // Existing is not enough: the widget must also be visible.
    QTRY_VERIFY_WITH_TIMEOUT(
        (readiness = w.window.findChild<workspace::ErrataPublishReadiness*>()) && readiness->isVisible(),
        8000);
    bool publish = false;
    for (QPushButton* button : readiness->findChildren<QPushButton*>())
      publish = publish || button->text() == "发布勘误";
    QVERIFY(publish);
  }

  // A tapped question shows the product's flow, not the working copy's, and offers no editing.
  void aNodeTapShowsTheProductsFlows() {
    for (const bool dark : {false, true}) {
      StandInHost host(test::productSeed());
      // A decoy: the working copy gets a flow for the same published problem with a text of its
      // own. If the preview read from there, it would show this single step instead of the
      // product's two.
      SolutionFlow working;
      working.scopeKind = SolutionFlowScopeKind::problem;
      working.scopeRefId = QString::fromLatin1(test::kPublishedContent);
      working.segments.push_back(
          SolutionSegment{.derivationDelta = QStringLiteral("[{\"insert\":\"工作副本\\n\"}]")});
      // Stored on the host before the app is built, so the app meets the decoy from its first
      // load.
      host.stored(1).flows = {working};
      AuthorApp app(host.server, host.folder.path());
      PreviewWindow w(app, dark);
      auto* page = w.open(101);
      QTRY_VERIFY(page->tree());
      // requireValue() relies on the wait above: the tree is on screen, so the provider has
      // loaded.
      const spectrum::IndexedSpectrum& shown =
          app.container->read(spectrum::productMindMapProvider(101)).requireValue();
      Uuid question;
      // The loop does not stop at the first match, so the last node with problems is the one
      // tapped.
      for (const auto& node : shown.index.nodes())
        if (!node->problems.empty()) question = node->id;
      std::optional<QPoint> at;
      // There is no position until the node has been laid out, hence the poll on the optional.
      QTRY_VERIFY((at = page->tree()->viewportCentreOf(question)).has_value());
      // The click goes to the viewport, because a scroll area gets its mouse events there and the
      // position is given in the viewport's coordinates.
      QTest::mouseClick(page->tree()->viewport(), Qt::LeftButton, {}, *at);
      learning::NodePreviewPage* preview = nullptr;
      QTRY_VERIFY((preview = w.window.findChild<learning::NodePreviewPage*>()));
      QVERIFY(preview->context().readOnly);
      QCOMPARE(preview->context().viewerPreviewSource,
               node_sessions::ViewerPreviewSource::authorProduct(101));
      // The steps arrive after the page itself, so their number is polled. Once it is 2, the first
      // text can be compared directly.
      QTRY_COMPARE(test::previewedSteps(preview).size(), 2);
      QCOMPARE(test::previewedSteps(preview).front(), QStringLiteral("配方得 (x-1)²+2"));
      QVERIFY(!preview->findChild<QWidget*>(QStringLiteral("flow-preview-edit")));
      // Exactly one request: none would mean that the flow came from elsewhere, two that it was
      // loaded twice.
      QCOMPARE(host.server.callCount("problem", "getProductPreviewSolutionFlowByProblemToken"), 1);
      VORLEN_CHECK_VIEW(&w.window, dark ? QStringLiteral("published-node-preview-dark")
                                        : QStringLiteral("published-node-preview-light"));
    }
  }

  // "发布勘误" shows "发布中..." with both buttons off while the save runs, and sends the record.
  void theMetadataErrataSendsItsRecord() {
    for (const bool dark : {false, true}) {
      StandInHost host(test::productSeed());
      AuthorApp app(host.server, host.folder.path());
      PreviewWindow w(app, dark);
      auto* page = w.open(101);
      QTRY_VERIFY(page->findChild<QPushButton*>("preview-metadata-errata"));
      // Stays empty until the dialog calls save, which lets the test tell "not sent" from "sent
      // with empty fields".
      std::optional<Spectrum> sent;
      qint64 sentTo = 0;
      // The save answers once the test opens the gate.
      QPromise<bool> gate;
      gate.start();
      // Copies of a QFuture share one state, so the lambda can keep its own copy and still be
      // released through the gate.
      QFuture<bool> opened = gate.future();
      auto save = [&sent, &sentTo, opened](QPointer<QWidget>, qint64 productId,
                                           Spectrum record) -> QCoro::Task<bool> {
        // Recorded before the co_await, so the test can look at the record while the save is still
        // held open.
        sent = record;
        sentTo = productId;
        co_return co_await QFuture<bool>(opened);
      };
      workspace::showPublishedMetadataErrataDialog(page, *app.container, 101, save);
      QWidget* dialog = nullptr;
      QTRY_VERIFY((dialog = test::openDialogNamed("published-metadata-errata-dialog")));
      QLineEdit* title = nullptr;
      QTRY_VERIFY((title = dialog->findChild<QLineEdit*>("published_metadata_errata_title_field")));
      QCOMPARE(title->text(), QStringLiteral("测试题谱"));
      VORLEN_CHECK_VIEW(
          &w.window, dark ? QStringLiteral("metadata-errata-dark") : QStringLiteral("metadata-errata-light"));
      auto* publish = dialog->findChild<QPushButton*>("published-metadata-errata-publish");
      auto* cancel = dialog->findChild<QPushButton*>("published-metadata-errata-cancel");
      // Nothing changed: nothing is sent.
      publish->click();
      // Checked right after the press with no wait, while the title is still the one that was
      // loaded.
      QVERIFY(!sent);
      title->setText(title->text() + QStringLiteral("（修订）"));
      // setText() does not emit textEdited, which Qt keeps for typing by the user, so the signal
      // is sent by hand to make the change count as an edit.
      emit title->textEdited(title->text());
      publish->click();
      QTRY_VERIFY(sent.has_value());
      // The gate is still closed at this point, so the busy text and the two disabled buttons can
      // be seen without racing the end of the save.
      QCOMPARE(publish->text(), QStringLiteral("发布中..."));
      QVERIFY(!publish->isEnabled());
      QVERIFY(!cancel->isEnabled());
      QCOMPARE(sentTo, qint64(101));
      QCOMPARE(sent->spectrumName, QStringLiteral("测试题谱（修订）"));
      QVERIFY(sent->problemPaths && sent->problemPaths->size() == 1);
      QVERIFY(!sent->solutionFlows);
      // addResult() supplies the value and finish() completes the future. Both are needed before
      // the dialog can settle.
      gate.addResult(true);
      gate.finish();
      QVERIFY(test::dialogsSettled());
    }
  }

  // Errata only for the signed-in author's own product, with an id, once it passed.
  void errataIsOfferedOnlyForOwnPassedProducts_data() {
    // Every refused row breaks one condition and keeps the others. "own, no id", for example, is
    // the author's own passed product and fails on the missing id alone.
    QTest::addColumn<std::optional<Uuid>>("owner");
    QTest::addColumn<bool>("hasId");
    QTest::addColumn<ModerationStatus>("status");
    QTest::addColumn<bool>("allowed");
    const std::optional<Uuid> me = test::kMe;
    const std::optional<Uuid> other = Uuid::generate();
    QTest::newRow("own, passed") << me << true << ModerationStatus::passed << true;
    QTest::newRow("own, suspicious pass") << me << true << ModerationStatus::suspiciousPass << true;
    QTest::newRow("own, pending") << me << true << ModerationStatus::pending << false;
    QTest::newRow("own, rejected") << me << true << ModerationStatus::rejected << false;
    QTest::newRow("own, no id") << me << false << ModerationStatus::passed << false;
    QTest::newRow("another's") << other << true << ModerationStatus::passed << false;
    QTest::newRow("nobody's") << std::optional<Uuid>() << true << ModerationStatus::passed << false;
  }
  void errataIsOfferedOnlyForOwnPassedProducts() {
    QFETCH(std::optional<Uuid>, owner);
    QFETCH(bool, hasId);
    QFETCH(ModerationStatus, status);
    QFETCH(bool, allowed);
    SpectrumProduct product;
    // Without this the id stays unset, which is what the "no id" row needs.
    if (hasId) product.id = 7;
    product.authUserId = owner;
    product.moderationStatus = status;
    User me;
    me.authUserId = test::kMe;
    QCOMPARE(workspace::productAllowsErrata(product, me), allowed);
    // With nobody signed in the answer is no for each row, including those allowed for the author.
    QVERIFY(!workspace::productAllowsErrata(product, std::nullopt));
  }

  void theErrataRecordCarriesFlowsInProblemPaths() {
    Spectrum published{
        .id = 1, .spectrumName = "旧", .description = "[]", .themeImage = QStringLiteral("cos://a")};
    SolutionFlow flow;
    flow.scopeRefId = QStringLiteral("x");
    published.solutionFlows = std::vector<SolutionFlow>{flow};
    const Spectrum record = workspace::buildMetadataErrataSpectrum("[{\"insert\":\"新\\n\"}]", published,
                                                                   std::nullopt, QStringLiteral("新"));
    QCOMPARE(record.spectrumName, QStringLiteral("新"));
    QVERIFY(!record.themeImage);
    // The published flow "x" has moved to problemPaths, and solutionFlows must be left unset so
    // that the flows are not sent twice.
    QVERIFY(record.problemPaths && record.problemPaths->front().scopeRefId == "x");
    QVERIFY(!record.solutionFlows);
  }

  // The side-by-side batch: none answers dropped, a failure only when every id failed, no ids no call.
  void theBatchFailsOnlyWhenEveryIdFails_data() {
    // In "some fail", "a" is returned, "fail-1" throws and "none" has no answer, which leaves just
    // "a" and no error. In "all fail" the error that surfaces is that of the last id, "fail-2".
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("error");
    QTest::newRow("none") << QStringList{} << QStringList{} << QString();
    QTest::newRow("some fail") << QStringList{"a", "fail-1", "none"} << QStringList{"a"} << QString();
    QTest::newRow("all fail") << QStringList{"fail-1", "fail-2"} << QStringList{} << "fail-2";
  }
  void theBatchFailsOnlyWhenEveryIdFails() {
    QFETCH(QStringList, ids);
    QFETCH(QStringList, found);
    QFETCH(QString, error);
    int calls = 0;
    auto one = [&calls](const QString& id) -> QCoro::Task<std::optional<QString>> {
      ++calls;
      // A sleep of zero still suspends the coroutine, so the calls really are under way side by
      // side and their failures arrive later.
      co_await QCoro::sleepFor(std::chrono::milliseconds(0));
      if (id.startsWith("fail")) throw std::runtime_error(id.toStdString());
      if (id == "none") co_return std::nullopt;
      co_return id;
    };
    // Either way out is checked against the row: a normal return requires that no error was
    // expected, and a throw must carry the expected text, so neither can pass in place of the
    // other.
    try {
      const std::vector<QString> got = test::runTask(teacher::loadBatchSideBySide<QString>(ids, one));
      QVERIFY(error.isEmpty());
      QCOMPARE(QStringList(got.begin(), got.end()), found);
    } catch (const std::runtime_error& e) {
      QCOMPARE(QString::fromStdString(e.what()), error);
    }
    // Each id is asked for once even when another fails, and the empty list makes no call: 3 ids
    // give 3 calls, 0 give 0.
    QCOMPARE(calls, int(ids.size()));
  }

  // One load per list of ids while it runs or once it succeeded; a failure is tried again.
  void theHydratorSharesLoads() {
    int loads = 0;
    // Captured by reference like the counter, so the test can switch the loader from failing to
    // working between two calls.
    bool fail = true;
    auto hydrator = teacher::ProblemContentHydrator<QString>::create(
        [&](QStringList ids) -> QCoro::Task<std::vector<QString>> {
          ++loads;
          co_await QCoro::sleepFor(std::chrono::milliseconds(0));
          if (fail) throw std::runtime_error("offline");
          co_return std::vector<QString>(ids.begin(), ids.end());
        });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::runTask(hydrator->load({"a"})));
    fail = false;
    // Neither task is awaited before both exist, so the second call meets the first while it is
    // still suspended in the loader and has to join it.
    auto first = hydrator->load({"a"});
    auto second = hydrator->load({"a"});
    QCOMPARE(test::runTask(std::move(first)), std::vector<QString>{"a"});
    QCOMPARE(test::runTask(std::move(second)), std::vector<QString>{"a"});
    // Asked again after the success: the kept result answers and the loader does not run.
    QCOMPARE(test::runTask(hydrator->load({"a"})), std::vector<QString>{"a"});
    // One run for the failed attempt and one shared by the three later calls make 2. A kept
    // failure would have given 1 and an unshared load 3 or more.
    QCOMPARE(loads, 2);
  }
};

QTEST_MAIN(TestPublishedPreview)
#include "test_published_preview.moc"
