// The node preview pushed over a page: its header with the caller's actions, the node read-only, the
// way back, and a view on no navigator opening nothing.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "frame/views/kit_button.h"

#include "frame/node_preview/overlay_notice.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/back_header.h"
#include "frame/views/page_navigator.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "view_checks.h"

using namespace vorlen;

namespace {

// The two questions differ on purpose: the first has a content but no name, the second has a name
// but no content. A preview that skips contentless questions therefore ends with one tab out of
// two, and that tab needs a generated title.
ServerNode problemNode() {
  ServerNode node;
  node.title = QStringLiteral(R"([{"insert":"匀变速直线运动\n"}])");
  node.kind = ServerNodeKind::problem;
  Problem first;
  ProblemContent content;
  content.content = QStringLiteral(R"([{"insert":"小车从静止开始加速，求 3 s 末的速度。\n"}])");
  first.content = content;
  Problem second;
  second.name = QStringLiteral("追及问题");
  node.problems = {first, second};
  return node;
}

// isVisibleTo asks whether a label would show if root itself were shown, so the result does not
// depend on the window being on screen yet. Labels hidden below root, and empty ones, are skipped.
QStringList texts(const QWidget* root) {
  QStringList out;
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    if (label->isVisibleTo(root) && !label->text().isEmpty()) out << label->text();
  }
  return out;
}

}  // namespace

class TestNodePreview : public QObject {
  Q_OBJECT

  // A page inside the app's theme on a navigator, as the routed pages sit.
  struct Window {
    // The scope is held by value and built before the constructor body runs, because the navigator
    // made there is handed its address.
    theme::ThemeScope scope;
    views::PageNavigator* navigator;
    QWidget* page;
    explicit Window(bool dark)
        : scope(theme::themeFor(
              {.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
              theme::Brightness::light)) {
      page = new QWidget;
      navigator = new views::PageNavigator(page, &scope);
      // A fixed size, copied to the navigator by hand before showing, keeps the compared picture
      // the same on each run.
      scope.resize(640, 480);
      navigator->resize(scope.size());
      scope.show();
    }
  };

 private slots:
  void previewShowsTheNodeAndTheCallersActions_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void previewShowsTheNodeAndTheCallersActions() {
    QFETCH(bool, dark);
    Window w(dark);
    // The context stays in a variable because the pushed page's own context is later compared with
    // it.
    node_sessions::NodeEmbedContext context{.node = problemNode(), .readOnly = true};
    bool pressed = false;
    // The callback builds the header's actions. It captures pressed by reference, so the flag has
    // to outlive the pushed page's button, and it names the button so that the test can find and
    // click it later.
    node_preview::showOverlayNotice(context, w.page, [&pressed] {
      auto* edit = new views::KitButton(QStringLiteral("编辑"), views::ButtonVariant::outline);
      edit->setObjectName(QStringLiteral("preview-edit"));
      QObject::connect(edit, &QPushButton::clicked, [&pressed] { pressed = true; });
      return QList<QWidget*>{edit};
    });
    // The page counts as one level and the preview pushed over it as the second.
    QCOMPARE(w.navigator->depth(), 2);
    auto* preview = qobject_cast<learning::NodePreviewPage*>(w.navigator->currentWidget());
    QVERIFY(preview);
    QCOMPARE(preview->context(), context);
    QVERIFY(texts(preview).contains(QStringLiteral("预览节点")));
    // Read-only: the question without a content is left out, the other one is shown with its title.
    auto* body = preview->findChild<node_previews::NodeContentPreview*>();
    QVERIFY(body);
    // The tabs appear only once the preview's content is ready, so they are polled for instead of
    // checked at once.
    QTRY_VERIFY(body->tabs());
    QCOMPARE(body->tabs()->count(), 1);
    QCOMPARE(body->tabs()->tabText(0), QStringLiteral("题目 1"));
    QCOMPARE(preview->findChild<editor_views::InlineDeltaText*>(QStringLiteral("preview-title"))->shownText(),
             QStringLiteral("匀变速直线运动"));
    // The editor is waited for separately, since the tabs being there does not mean the question's
    // content is.
    QTRY_VERIFY(
        preview->findChild<richtext::editor::RichTextEditor*>(QStringLiteral("problem-preview-content")));
    QCOMPARE(preview->findChild<richtext::editor::RichTextEditor*>(QStringLiteral("problem-preview-content"))
                 ->toPlainText()
                 .trimmed(),
             QStringLiteral("小车从静止开始加速，求 3 s 末的速度。"));
    // The content is made before it joins the page: its text still takes the page's theme.
    QCOMPARE(preview->findChild<richtext::editor::RichTextEditor*>(QStringLiteral("problem-preview-content"))
                 ->palette()
                 .color(QPalette::Text),
             theme::ThemeScope::themeOf(preview).colors.foreground);
    VORLEN_CHECK_VIEW(&w.scope,
                      dark ? QStringLiteral("node-preview-dark") : QStringLiteral("node-preview-light"));

    preview->findChild<QPushButton*>(QStringLiteral("preview-edit"))->click();
    QVERIFY(pressed);
    // The header's back button returns to the page underneath.
    QPointer<QWidget> gone(preview);
    // The click may end in the page's destruction, so preview is not touched after it; the
    // QPointer stands in for it.
    preview->findChild<views::HeaderBackButton*>()->click();
    QTRY_COMPARE(w.navigator->depth(), 1);
    QCOMPARE(w.navigator->currentWidget(), w.page);
    // The page may be deleted later than the navigator's depth changes, hence a second wait; the
    // QPointer turns null when the widget is destroyed.
    QTRY_VERIFY(gone.isNull());
  }

  void withoutANodeThePreviewSaysSo() {
    Window w(false);
    // An empty context still opens a page, which carries a message, and no actions callback is
    // passed.
    node_preview::showOverlayNotice({}, w.page);
    QVERIFY(texts(w.navigator->currentWidget()).contains(QStringLiteral("没有可预览的节点")));
  }

  void viewOnNoNavigatorOpensNothing() {
    QWidget lone;
    QPointer<QWidget> before(&lone);
    // The widget has no navigator above it, so the call has to return without making a page under
    // it.
    node_preview::showOverlayNotice({.node = problemNode()}, &lone);
    QVERIFY(lone.findChildren<learning::NodePreviewPage*>().isEmpty());
  }
};

QTEST_MAIN(TestNodePreview)
#include "test_node_preview.moc"
