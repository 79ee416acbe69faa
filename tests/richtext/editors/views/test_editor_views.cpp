// The small shared views: stored rich text shown read-only (its controller kept per text, copying, an
// unreadable text left blank), the hover tint, and the host of the problem tabs with its active-editor
// report; screenshots light and dark.
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "fake_clipboard.h"
#include "richtext/editors/views/hover_highlight_box.h"
#include "richtext/editors/views/problem_tabs_host.h"
#include "richtext/editors/views/readonly_delta_view.h"
#include "test_helpers.h"
#include "themed_host.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::richtext::editors;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;

namespace {

const char* kTwoLines =
    "[{'insert':'牛顿第二定律','attributes':{'bold':true}},{'insert':'\\n'},"
    "{'insert':'F = ma，力等于质量乘以加速度。\\n'}]";

// The problem editor as the panel's factory would build it: it reports its key when told to.
class FakeProblemEditor : public QWidget {
 public:
  explicit FakeProblemEditor(ReportActiveEditor report) : report(std::move(report)) {}
  ReportActiveEditor report;
};

}  // namespace

class EditorViewsTest : public QObject {
  Q_OBJECT
 private slots:
  void theControllerLivesAsLongAsItsText() {
    test::ThemedHost host;
    auto* view = host.add(new ReadonlyDeltaView(sq(kTwoLines)));
    host.show();
    QPointer<RichTextController> first = view->controller();
    QVERIFY(first && first->isReadOnly());
    QCOMPARE(first->selection(), TextSelection::collapsed(0));
    first->updateSelection({2, 4});
    view->setStoredDelta(sq(kTwoLines));
    QCOMPARE(view->controller(), first.data());
    QCOMPARE(first->selection(), (TextSelection{2, 4}));

    view->setStoredDelta(sq("[{'insert':'另一段\\n'}]"));
    QVERIFY(view->controller() != first.data());
    QVERIFY(!first || first->isDisposed());
    QCOMPARE(view->editor()->controller(), view->controller());
    QCOMPARE(view->editor()->toPlainText(), QStringLiteral("另一段"));
  }

  // Every line shows at once: the view grows with its text and never scrolls.
  void theViewIsAsTallAsItsText() {
    test::ThemedHost host(false, {360, 400});
    auto* one = host.add(new ReadonlyDeltaView(sq("[{'insert':'一行\\n'}]")));
    auto* three = host.add(new ReadonlyDeltaView(sq("[{'insert':'一\\n二\\n三\\n'}]")));
    host.show();
    QTRY_VERIFY(three->height() > 2 * one->height());
    QVERIFY(one->height() > 0);
    QVERIFY(!three->editor()->verticalScrollBar()->isVisible());
    QCOMPARE(three->editor()->verticalScrollBar()->maximum(), 0);
  }

  void copyingTakesTheSelectedText() {
    test::FakeClipboard clipboard;
    test::ThemedHost host;
    auto* view = host.add(new ReadonlyDeltaView(sq(kTwoLines)));
    host.show();
    view->editor()->setFocus();
    view->controller()->updateSelection({0, 6});
    QTest::keyClick(view->editor(), Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE(clipboard.text, std::optional<QString>(QStringLiteral("牛顿第二定律")));
    // Nothing a key does changes a read-only text.
    QTest::keyClicks(view->editor(), QStringLiteral("x"));
    QTest::keyClick(view->editor(), Qt::Key_Backspace);
    QCOMPARE(view->editor()->toPlainText().left(6), QStringLiteral("牛顿第二定律"));
  }

  void anUnreadableTextShowsNothing_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << QString();
    QTest::newRow("broken JSON list") << QStringLiteral("[{\"insert\":");
    QTest::newRow("no insert operations") << QStringLiteral("[{\"retain\":3},{\"delete\":1}]");
  }
  void anUnreadableTextShowsNothing() {
    QFETCH(QString, stored);
    test::ThemedHost host;
    auto* view = host.add(new ReadonlyDeltaView(stored));
    host.show();
    QVERIFY(view->controller());
    QCOMPARE(view->editor()->toPlainText(), QString());
    QCOMPARE(view->findChildren<QLabel*>().size(), 0);
  }

  void looksInBothThemes_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void looksInBothThemes() {
    QFETCH(bool, dark);
    test::ThemedHost host(dark, {420, 160});
    host.add(new ReadonlyDeltaView(sq(kTwoLines)));
    auto* label = new QLabel(QStringLiteral("悬停时着色"));
    auto* box = host.add(new HoverHighlightBox(label));
    box->setContentsMargins(8, 8, 8, 8);
    host.show();
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), box->mapToGlobal(QPointF(4, 4)));
    QCoreApplication::sendEvent(box, &enter);
    QTRY_COMPARE(box->tint(), 1.0);
    VORLEN_CHECK_VIEW(host.scope.get(), QStringLiteral("readonly-delta-view-") + (dark ? "dark" : "light"));
  }

  void theHoverTintFadesInAndOut() {
    test::ThemedHost host;
    auto* box = host.add(new HoverHighlightBox(new QLabel(QStringLiteral("结果"))));
    host.show();
    QCOMPARE(box->tint(), 0.0);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), box->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(box, &enter);
    QVERIFY(box->isHovered());
    QCOMPARE(box->fade().duration(), 140);
    // Ease-out: more than half way at half the time.
    QVERIFY(box->fade().easingCurve().valueForProgress(0.5) > 0.6);
    QSignalSpy finished(&box->fade(), &QAbstractAnimation::finished);
    QVERIFY(finished.wait(1000));
    QCOMPARE(box->tint(), 1.0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(box, &leave);
    QVERIFY(!box->isHovered());
    QVERIFY(finished.wait(1000));
    QCOMPARE(box->tint(), 0.0);
  }

  void theActiveEditorIsReportedOncePerKey() {
    ActiveEditorKey key;
    int settled = 0;
    FakeProblemEditor* editor = nullptr;
    auto* host = new ProblemTabsHost(
        [&editor](ReportActiveEditor report) { return editor = new FakeProblemEditor(std::move(report)); },
        &key, [&settled] { ++settled; });
    QCOMPARE(host->editor(), editor);
    QCOMPARE(key.value(), QString());

    editor->report(QStringLiteral("problem-1"));
    QCOMPARE(key.value(), QStringLiteral("problem-1"));
    QCOMPARE(settled, 0);  // after the frame
    QTRY_COMPARE(settled, 1);
    editor->report(QStringLiteral("problem-1"));
    QCoreApplication::processEvents();
    QCOMPARE(settled, 1);

    // A host removed before the frame is over tells nobody; a report kept beyond it does nothing.
    editor->report(QStringLiteral("problem-2"));
    const ReportActiveEditor kept = editor->report;
    delete host;
    QCoreApplication::processEvents();
    QCOMPARE(settled, 1);
    kept(QStringLiteral("problem-3"));
    QCOMPARE(key.value(), QStringLiteral("problem-2"));
  }
};

QTEST_MAIN(EditorViewsTest)
#include "test_editor_views.moc"
