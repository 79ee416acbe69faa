// The read-only node previews: question tabs from the selected index and their labels, the lecture body,
// the two "nothing to show" states, stored texts in both forms, and "重试" after a failed load.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "frame/theme/theme_scope.h"
#include "learning/preview/preview_content.h"
#include "learning/preview/problem_preview.h"
#include "node/previews/node_content_preview.h"
#include "node/sessions/problem_content.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "view_checks.h"

using namespace vorlen;
using node_previews::NodeContentPreview;
using node_sessions::NodeEmbedContext;

namespace {

// The text is pasted into the JSON unescaped, so it must not contain quotes or backslashes. In the
// raw strings \n stays a JSON escape. The answer gets a prefix so that a preview showing it in
// place of the content would fail the comparison. Without a name the tab falls back to a numbered
// label.
Problem problem(const QString& text, std::optional<QString> name = std::nullopt) {
  Problem p;
  p.contentId = Uuid::generate();
  p.name = std::move(name);
  ProblemContent content;
  content.id = p.contentId;
  content.content = QStringLiteral(R"([{"insert":"%1\n"}])").arg(text);
  content.answer = QStringLiteral(R"([{"insert":"答：%1\n"}])").arg(text);
  p.content = content;
  return p;
}

ServerNode questionNode(std::vector<Problem> problems) {
  ServerNode node;
  node.id = Uuid::generate();
  node.kind = ServerNodeKind::problem;
  node.title = QStringLiteral(R"([{"insert":"匀变速直线运动\n"}])");
  node.problems = std::move(problems);
  return node;
}

// Returns an empty string while the view does not exist yet, so QTRY_COMPARE can go on polling
// instead of dereferencing null. Trimming removes the newline that ends each document.
QString shownContent(const QWidget* preview) {
  auto* view =
      preview->findChild<richtext::editor::RichTextEditor*>(QStringLiteral("problem-preview-content"));
  return view ? view->toPlainText().trimmed() : QString();
}

// isVisibleTo(root) tells whether a label would be visible if root were shown. Several tests do
// not show their preview, and isVisible() would be false for every label there.
bool showsText(const QWidget* root, const QString& text) {
  for (const QLabel* label : root->findChildren<QLabel*>())
    if (label->isVisibleTo(root) && label->text() == text) return true;
  return false;
}

// Media addresses are not renewed here.
state::Override noMediaRefresh() {
  // The replacement coroutine finishes at once without an address, so no test waits for a service.
  return node_sessions::problemMediaRefreshProvider.overrideWithValue(
      [](qint64, Uuid, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
}

// Fails its first build, then loads as usual.
class FlakyPreview : public learning::PreviewContent {
 public:
  // The counter belongs to the test and is passed as a pointer, so it outlives this object and can
  // be read at the end.
  explicit FlakyPreview(const NodeEmbedContext& context, int* builds)
      : PreviewContent(context), builds_(builds) {}
  QCoro::Task<node_sessions::NodeContentState> build(state::Ref ref) override {
    // The count rises before the throw, so the next build gets past this line. As the function is
    // a coroutine, the exception is kept in the returned task and reaches whoever awaits it, not
    // the caller of build().
    if ((*builds_)++ == 0) throw state::StateError(QStringLiteral("预览加载失败"));
    // The qualified call bypasses virtual dispatch and runs the build of EditContent directly.
    co_return co_await EditContent::build(ref);
  }

 private:
  int* builds_;
};

}  // namespace

class TestNodeContentPreview : public QObject {
  Q_OBJECT
 private slots:
  void questionTabsStartAtTheSelectedIndex_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  // Runs once per theme with the same three questions, so the two stored views differ in their
  // colours and not in their data.
  void questionTabsStartAtTheSelectedIndex() {
    QFETCH(bool, dark);
    theme::ThemeScope scope(
        theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        theme::Brightness::light));
    state::StateContainer container({noMediaRefresh()});
    const NodeEmbedContext context{
        .node = questionNode({problem(QStringLiteral("甲题")),
                              problem(QStringLiteral("乙题"), QStringLiteral("追及问题")),
                              problem(QStringLiteral("丙题"))}),
        .problemIndex = 1,
        .readOnly = true};
    auto* preview = new NodeContentPreview(&container, context, &scope);
    scope.resize(560, 420);
    scope.show();
    // The content is built asynchronously and tabs() is null until it has arrived, hence the
    // polling check before the tabs are used.
    QTRY_VERIFY(preview->tabs());
    QCOMPARE(preview->tabs()->count(), 3);
    // Numbers follow the position and start at 1, and named questions are counted too: index 2
    // becomes 题目 3 although index 1 shows its own name.
    QCOMPARE(preview->tabs()->tabText(0), QStringLiteral("题目 1"));
    QCOMPARE(preview->tabs()->tabText(1), QStringLiteral("追及问题"));
    QCOMPARE(preview->tabs()->tabText(2), QStringLiteral("题目 3"));
    QCOMPARE(preview->tabs()->currentIndex(), 1);
    QTRY_COMPARE(shownContent(preview), QStringLiteral("乙题"));
    auto* title = preview->findChild<editor_views::InlineDeltaText*>(QStringLiteral("preview-title"));
    QVERIFY(title);
    QCOMPARE(title->shownText(), QStringLiteral("匀变速直线运动"));
    VORLEN_CHECK_VIEW(&scope, dark ? QStringLiteral("node-content-preview-dark")
                                   : QStringLiteral("node-content-preview-light"));

    // Picking a tab stores the selection in the preview's content and shows that question.
    preview->tabs()->tabButton(2)->click();
    QTRY_COMPARE(shownContent(preview), QStringLiteral("丙题"));
    // The provider is keyed by the context, so reading it with the same one reaches the content
    // the preview itself works on. This shows that the click changed the stored selection and not
    // merely the tab bar.
    QCOMPARE(container.read(learning::previewContentProvider(context)).valueOrNull()->selectedProblemIndex,
             2);
  }

  void nothingToShow_data() {
    QTest::addColumn<NodeEmbedContext>("context");
    QTest::addColumn<QString>("text");
    ServerNode lecture;
    lecture.id = Uuid::generate();
    lecture.kind = ServerNodeKind::section;
    QTest::newRow("lecture without a body") << NodeEmbedContext{.node = lecture, .readOnly = true}
                                            << QStringLiteral("精讲内容解析失败，请稍后重试");
    // Copies the lecture and fills its body with plain text, so a missing body and an unparsable
    // one are both expected to end in the same message.
    ServerNode notJson = lecture;
    notJson.introBody = QStringLiteral("纯文本");
    QTest::newRow("lecture body not JSON") << NodeEmbedContext{.node = notJson, .readOnly = true}
                                           << QStringLiteral("精讲内容解析失败，请稍后重试");
    QTest::newRow("read-only node without questions")
        << NodeEmbedContext{.node = questionNode({}), .readOnly = true} << QStringLiteral("暂无可预览题目");
  }
  // The preview is not shown on screen, and the message appears after the asynchronous build, so
  // the check polls for the label.
  void nothingToShow() {
    QFETCH(NodeEmbedContext, context);
    QFETCH(QString, text);
    state::StateContainer container;
    NodeContentPreview preview(&container, context);
    QTRY_VERIFY(showsText(&preview, text));
  }

  void lectureBodyIsShownReadOnly() {
    state::StateContainer container;
    ServerNode lecture;
    lecture.id = Uuid::generate();
    lecture.kind = ServerNodeKind::section;
    lecture.introBody = QStringLiteral(R"([{"insert":"速度是位移对时间的变化率。\n"}])");
    NodeContentPreview preview(&container, {.node = lecture, .readOnly = true});
    QTRY_VERIFY(preview.findChild<node_previews::NodeLecturePreview*>());
    // The lecture preview can exist without a text view, so the pointer is checked before the text
    // is read.
    auto* body = preview.findChild<node_previews::NodeLecturePreview*>()->view();
    QVERIFY(body);
    QCOMPARE(body->toPlainText().trimmed(), QStringLiteral("速度是位移对时间的变化率。"));
    QVERIFY(body->isReadOnlyView());
    QVERIFY(showsText(&preview, QStringLiteral("精讲内容")));
  }

  // A stored text is either the bare list of operations or an object holding it under ops. The
  // last two rows fail in different ways: 42 is valid JSON but neither form, and the other does
  // not parse. An empty expected text marks a row that must fail.
  void storedTextsInBothFormsRenderTheSame_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("list") << QStringLiteral(R"([{"insert":"牛顿第二定律\n"}])")
                          << QStringLiteral("牛顿第二定律");
    QTest::newRow("ops") << QStringLiteral(R"({"ops":[{"insert":"牛顿第二定律\n"}]})")
                         << QStringLiteral("牛顿第二定律");
    QTest::newRow("number") << QStringLiteral("42") << QString();
    QTest::newRow("broken") << QStringLiteral("[{") << QString();
  }
  void storedTextsInBothFormsRenderTheSame() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    node_previews::ReadonlyRichTextBody body({.content = stored});
    if (shown.isEmpty()) {
      // A text that cannot be read yields no view at all, and the message stands in for it.
      QVERIFY(!body.view());
      QVERIFY(showsText(&body, QStringLiteral("内容暂时无法展示")));
    } else {
      QVERIFY(body.view());
      QCOMPARE(body.view()->toPlainText().trimmed(), shown);
    }
  }

  // The first build throws and brings up the error with its button; the click starts the second,
  // which loads the question. The counter is declared before the container, whose override refers
  // to it, and so outlives it.
  void retryAfterAFailureShowsTheSkeletonThenTheData() {
    int builds = 0;
    const NodeEmbedContext context{.node = questionNode({problem(QStringLiteral("甲题"))}), .readOnly = true};
    state::StateContainer container(
        {noMediaRefresh(),
         learning::previewContentProvider.overrideWith(
             [&builds](const NodeEmbedContext& c) { return std::make_unique<FlakyPreview>(c, &builds); })});
    NodeContentPreview preview(&container, context);
    QTRY_VERIFY(preview.findChild<QPushButton*>(QStringLiteral("preview-content-retry")));
    QVERIFY(preview.findChild<QWidget*>(QStringLiteral("preview-content-error")));
    bool sawSkeleton = false;
    // The skeleton can come and go between two polls, so it is looked for each time a state is
    // shown, and the flag stays true once set. The connection has to be made before the click.
    connect(&preview, &NodeContentPreview::stateShown, this, [&] {
      sawSkeleton = sawSkeleton || preview.findChild<QWidget*>(QStringLiteral("preview-content-skeleton"));
    });
    preview.findChild<QPushButton*>(QStringLiteral("preview-content-retry"))->click();
    QTRY_VERIFY(preview.tabs());
    QVERIFY(sawSkeleton);
    QTRY_COMPARE(shownContent(&preview), QStringLiteral("甲题"));
    // Exactly two builds: the failure was not repeated by itself, and one click started one build.
    QCOMPARE(builds, 2);
  }
};

// These tests create widgets, which need a full QApplication.
QTEST_MAIN(TestNodeContentPreview)
#include "test_node_content_preview.moc"
