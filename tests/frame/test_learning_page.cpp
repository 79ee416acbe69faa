// The learning route page copies its access id into the app-wide holder before the view shows.
#include <QtTest>

#include "frame/learning_route/learning_page.h"

using namespace vorlen;
using learning_route::LearningPage;
using learning_route::routeLearningAccessIdProvider;

namespace {
// A container with a listener that records each change of the held id. The container is declared
// before the scope, which keeps its address, so it is also destroyed after it.
struct Scope {
  state::StateContainer container;
  state::StateScope scope{&container};
  QList<std::optional<qint64>> changes;
  Scope() {
    container.listen(routeLearningAccessIdProvider, &scope,
                     [this](const auto&, const std::optional<qint64>& next) { changes << next; });
  }
  void hold(qint64 id) { container.notifier(routeLearningAccessIdProvider).set(id); }
  std::optional<qint64> held() { return container.read(routeLearningAccessIdProvider); }
};
}  // namespace

class TestLearningPage : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    // The factory is static and set once, so the pages of all the tests here get this plain widget
    // as their learning view.
    LearningPage::setLearningViewFactory([](state::StateContainer&) {
      auto* view = new QWidget;
      view->setObjectName(QStringLiteral("LearningView"));
      return view;
    });
  }

  void sameIdShowsTheViewAtOnce() {
    Scope s;
    s.hold(7);
    auto* page = new LearningPage(7, &s.scope);
    QVERIFY(page->showsLearningView());
    QVERIFY(!page->findChild<QWidget*>(QStringLiteral("spinner")));
  }

  void otherIdShowsSpinnerThenCopies() {
    Scope s;
    s.hold(3);
    // hold(3) was recorded as a change too; clearing leaves just the page's own write for the last
    // comparison.
    s.changes.clear();
    auto* page = new LearningPage(7, &s.scope);
    QVERIFY(page->showsSpinner());
    // The constructor only schedules the copy. The holder still has 3 until the event loop runs,
    // and then it turns to 7.
    QCOMPARE(s.held(), std::optional<qint64>(3));
    QTRY_VERIFY_WITH_TIMEOUT(page->showsLearningView(), 2000);
    QCOMPARE(s.held(), std::optional<qint64>(7));
    QCOMPARE(page->scheduledId(), std::nullopt);
    QCOMPARE(s.changes, (QList<std::optional<qint64>>{7}));
  }

  void repeatedBuildsScheduleOneCopy() {
    Scope s;
    s.changes.clear();
    auto* page = new LearningPage(5, &s.scope);
    // Hiding, showing and setting the same id all happen while the first copy is still pending,
    // and the listener must still see one change.
    page->hide();
    page->show();
    page->setAccessId(5);
    QCOMPARE(page->scheduledId(), std::optional<qint64>(5));
    QTRY_VERIFY_WITH_TIMEOUT(page->showsLearningView(), 2000);
    QCOMPARE(s.changes.size(), 1);
  }

  void removedPageChangesNothing() {
    Scope s;
    s.hold(3);
    // Deleted before the event loop gets a turn. The two calls below would run a copy that was
    // still queued, so a held 3 shows that it died with the page.
    delete new LearningPage(9, &s.scope);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(s.held(), std::optional<qint64>(3));
  }

  void anotherRouteReplacesTheIdAndTheOldPageWaitsAgain() {
    Scope s;
    auto* first = new LearningPage(1, &s.scope);
    QTRY_VERIFY_WITH_TIMEOUT(first->showsLearningView(), 2000);
    s.hold(2);  // a second learning route took over
    // The page reacts to the foreign id at once, then schedules its own id again, so the holder
    // goes from 2 back to 1.
    QVERIFY(first->showsSpinner());
    QTRY_COMPARE_WITH_TIMEOUT(s.held(), std::optional<qint64>(1), 2000);
    QVERIFY(first->showsLearningView());
  }
};

QTEST_MAIN(TestLearningPage)
#include "test_learning_page.moc"
