// The question editor against the stand-in server: the seeded questions open with every embed in
// place, copy and paste between its fields keep the embeds, the route opens it, and its looks.
#include <QTextBlock>
#include <QVBoxLayout>
#include <QtTest>

#include "await_task.h"
#include "clipboard_test_helpers.h"
#include "fake_clipboard.h"
#include "frame/router/app_routes.h"
#include "frame/router/route_error_page.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/error_message_view.h"
#include "math_embed.h"
#include "node/editor/problem_editor_page.h"
#include "normalisation.h"
#include "plain_text.h"
#include "question_page_window.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/clipboard/clipboard_text.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/editor/component_clipboard.h"
#include "richtext/editors/todo/todo_viewer_binding.h"
#include "screenshots.h"
#include "signed_in_world.h"
#include "table_embed.h"

using namespace vorlen;
using namespace vorlen::node_editor;
using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;
using test::kPhysicsQuestion;
using test::kRichQuestion;
using test::kSpectrum;
using test::PageWindow;
using test::seed;
using test::SignedInWorld;
using test::storedDocument;
using test::storedField;

namespace {

// Selects the first line of the editor and answers its end.
int selectFirstLine(RichTextEditor* editor) {
  QTextCursor line = editor->textCursor();
  line.setPosition(0);
  line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  editor->setTextCursor(line);
  return line.position();
}

int objectCount(QTextDocument* document) {
  int count = 0;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      if (it.fragment().charFormat().isImageFormat() || it.fragment().charFormat().objectType() != 0) {
        count += it.fragment().length();
      }
    }
  }
  return count;
}

QString clipboardFixture(const char* name) {
  QFile file(QStringLiteral(VORLEN_SOURCE_DIR "/tests/richtext/clipboard/fixtures/") +
             QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture");
  return QString::fromUtf8(file.readAll());
}

std::optional<QString> templateIdOf(const richtext::Delta& delta, int embedIndex) {
  int seen = 0;
  for (const auto& op : delta.ops()) {
    if (!op.isEmbedInsert()) continue;
    if (seen++ == embedIndex) {
      const auto math = richtext::mathEmbedDataOf(op.embed());
      return math ? math->templateId : std::nullopt;
    }
  }
  return std::nullopt;
}

int embedCount(const richtext::Delta& delta) {
  int count = 0;
  for (const auto& op : delta.ops()) count += op.isEmbedInsert() ? 1 : 0;
  return count;
}

}  // namespace

class ProblemEditorPageTest : public QObject {
  Q_OBJECT
 private slots:
  void seededQuestionsOpenWithEveryEmbed() {
    SignedInWorld world;
    seed(world);
    PageWindow shown(world, kRichQuestion, false);
    // To-dos show (and copy) only for a signed-in author.
    todo::bindTodoViewer(*world.container, shown.page);
    QVERIFY(shown.page->findChild<QWidget*>(QStringLiteral("question-editor-skeleton")));
    QVERIFY(shown.waitForEditors());
    RichTextEditor* content = shown.page->contentEditor();
    RichTextEditor* answer = shown.page->answerEditor();
    const richtext::Delta stored = storedDocument(kRichQuestion, "content");
    QCOMPARE(content->controller()->document(), stored);
    // The answer is prepared as every final answer: its formulas get template ids of their own.
    QCOMPARE(richtext::documentPlainText(answer->controller()->document()),
             richtext::documentPlainText(storedDocument(kRichQuestion, "answer")));
    // Formulas, a table, an image, a node reference and a to-do, each one object in its place.
    QCOMPARE(embedCount(stored), 7);
    QCOMPARE(objectCount(content->document()), 7);
    QCOMPARE(qint64(content->document()->characterCount()), stored.length());
    QVERIFY(content->toPlainText().contains(QStringLiteral("已知二次函数")));
    QCOMPARE(content->placeholderText(), QStringLiteral("请编辑题目内容，输入 /todo 可快捷插入待办"));
    QCOMPARE(answer->placeholderText(), QStringLiteral("供学生核对结果"));
    // Every embed copies as its plain text.
    const QString plain = content->controller()->plainTextOf(stored);
    QVERIFY2(plain.contains(QStringLiteral("[[math:f(x)%3Dx%5E2-2x%2B3]]")), qPrintable(plain));
    QVERIFY(plain.contains(QStringLiteral("[表格: 函数值表]")));
    QVERIFY(plain.contains(QStringLiteral("[图片]")));
    // Node references as their title.
    QVERIFY(plain.contains(QStringLiteral("[配方法]")));
    QVERIFY(plain.contains(QStringLiteral("[TODO: 补充图像的坐标刻度]")));

    // Typing Chinese through the input method edits the content in memory.
    content->setFocus();
    QTextCursor end = content->textCursor();
    end.setPosition(content->document()->characterCount() - 1);
    content->setTextCursor(end);
    QInputMethodEvent composing(QStringLiteral("peifang"), {});
    QApplication::sendEvent(content, &composing);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("配方"));
    QApplication::sendEvent(content, &commit);
    QCOMPARE(content->controller()->length(), stored.length() + 2);
  }

  void copyInTheContentPastesInTheAnswerWithEveryEmbed() {
    SignedInWorld world;
    seed(world);
    test::FakeClipboard clipboard;
    PageWindow shown(world, kRichQuestion, false);
    QVERIFY(shown.waitForEditors());
    RichTextEditor* content = shown.page->contentEditor();
    RichTextEditor* answer = shown.page->answerEditor();
    RichTextController* from = content->controller();
    // The first line: text and three formulas.
    const int lineEnd = selectFirstLine(content);
    QTest::keyClick(content, Qt::Key_C, Qt::ControlModifier);
    const richtext::Delta copied = from->slice(0, lineEnd);
    QCOMPARE(embedCount(copied), 3);
    QTextCursor caret = answer->textCursor();
    caret.setPosition(0);
    answer->setTextCursor(caret);
    QTest::keyClick(answer, Qt::Key_V, Qt::ControlModifier);
    // Every embed comes along; the formulas as formulas of their own.
    QTRY_COMPARE(richtext::documentPlainText(answer->controller()->slice(0, copied.length())),
                 richtext::documentPlainText(copied));
    const richtext::Delta pasted = answer->controller()->slice(0, copied.length());
    QCOMPARE(embedCount(pasted), 3);
    for (int i = 0; i < 3; ++i) QVERIFY(templateIdOf(pasted, i) != templateIdOf(copied, i));
    QCOMPARE(objectCount(answer->document()), 3 + 2);
    // Undo takes the paste back.
    QTest::keyClick(answer, Qt::Key_Z, Qt::ControlModifier);
    // The answer is prepared as every final answer: its formulas get template ids of their own.
    QCOMPARE(richtext::documentPlainText(answer->controller()->document()),
             richtext::documentPlainText(storedDocument(kRichQuestion, "answer")));
  }

  // The content copies with its proof: a paste within five minutes brings back the copied Delta, its
  // formulas with template ids of their own.
  void aRichCopyComesBackWithFreshTemplateIds() {
    SignedInWorld world;
    seed(world);
    test::FakeClipboard clipboard;
    PageWindow shown(world, kRichQuestion, false);
    QVERIFY(shown.waitForEditors());
    RichTextEditor* content = shown.page->contentEditor();
    RichTextController* controller = content->controller();

    const int lineEnd = selectFirstLine(content);
    QTest::keyClick(content, Qt::Key_C, Qt::ControlModifier);
    QTRY_VERIFY(clipboard.html.has_value());
    QVERIFY(clipboard.html->contains(QStringLiteral("vor_len-quill-proof-v1")));
    const richtext::Delta copied = controller->slice(0, lineEnd);
    QTextCursor end = content->textCursor();
    end.setPosition(content->document()->characterCount() - 1);
    content->setTextCursor(end);
    const qint64 at = end.position();
    QTest::keyClick(content, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(controller->length(), qint64(content->document()->characterCount()));
    const richtext::Delta pasted = controller->slice(at, at + copied.length());
    QCOMPARE(richtext::documentPlainText(pasted), richtext::documentPlainText(copied));
    QCOMPARE(embedCount(pasted), 3);
    for (int i = 0; i < 3; ++i) {
      QVERIFY(templateIdOf(pasted, i));
      QVERIFY(templateIdOf(pasted, i) != templateIdOf(copied, i));
    }
  }

  void clipboardsOfOtherProgramsPasteAsCleanDelta_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("markdown");
    QTest::newRow("a browser page") << "browser_page.html" << false;
    QTest::newRow("an office document") << "office_document.html" << false;
    QTest::newRow("Markdown") << "notes.md" << true;
  }
  void clipboardsOfOtherProgramsPasteAsCleanDelta() {
    QFETCH(QString, fixture);
    QFETCH(bool, markdown);
    SignedInWorld world;
    seed(world);
    test::FakeClipboard clipboard;
    const QString text = clipboardFixture(fixture.toLatin1().constData());
    (markdown ? clipboard.markdown : clipboard.html) = text;
    clipboard.text = QStringLiteral("plain fallback");
    PageWindow shown(world, kPhysicsQuestion, false);
    QVERIFY(shown.waitForEditors());
    RichTextEditor* content = shown.page->contentEditor();
    QTextCursor start = content->textCursor();
    start.setPosition(0);
    content->setTextCursor(start);
    const qint64 before = content->controller()->length();
    QTest::keyClick(content, Qt::Key_V, Qt::ControlModifier);
    const richtext::Delta converted =
        markdown ? richtext::editor::deltaFromMarkdown(text) : richtext::editor::deltaFromClipboardHtml(text);
    QTRY_COMPARE(content->controller()->length(), before + converted.length());
    QCOMPARE(test::withFixedTableIds(content->controller()->slice(0, converted.length())),
             test::withFixedTableIds(converted));
  }

  void aFormulaOnlyFieldTakesOnlyFormulas() {
    test::FakeClipboard clipboard;
    clipboard.html = QStringLiteral(
        "<p>见 <img src=\"https://a.test/p.png\"> 与 [[math:y]]</p><table><tr><td>1</td></tr></table>");
    clipboard.text = QStringLiteral("见 与 [[math:y]]");
    clipboard.image = QByteArray("\x89PNG\r\n\x1a\n", 8);
    richtext::PasteEmbedPolicy policy;
    policy.allowedEmbedTypes = QSet<QString>{QStringLiteral("math")};
    auto controller = richtext::clipboard::createRichTextController(richtext::emptyDocument(), {{}, policy});
    RichTextEditor field(controller.get());
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(controller->length() > 1);
    QCOMPARE(embedCount(controller->document()), 1);
    QCOMPARE(richtext::documentPlainText(controller->document()), QStringLiteral("见  与 [[math:y]]\n\n"));
    // Image bytes alone bring no image either.
    clipboard.clear();
    clipboard.image = QByteArray("\x89PNG\r\n\x1a\n", 8);
    const qint64 length = controller->length();
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(controller->length(), length);
  }

  void theRouteOpensTheQuestion_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("opens");
    QTest::newRow("a question") << problemEditorLocation(kSpectrum, kPhysicsQuestion) << true;
    QTest::newRow("no content id") << QStringLiteral("/question-editor/1/not-a-uuid") << false;
    QTest::newRow("no spectrum id") << QStringLiteral("/question-editor/x/%1").arg(kPhysicsQuestion.text())
                                    << false;
  }
  void theRouteOpensTheQuestion() {
    QFETCH(QString, location);
    QFETCH(bool, opens);
    SignedInWorld world;
    seed(world);
    router::RouterConfig config;
    config.routes = router::appRoutes();
    for (auto& route : config.routes) {
      if (route.name == QLatin1String("questionEditor")) {
        route.builder = [&world](const router::RouterState& state) {
          return buildProblemEditorPage(*world.container, state);
        };
      }
    }
    config.initialLocation = location;
    router::Router r(config);
    r.start();
    QWidget* page = r.currentPage();
    QVERIFY(page);
    auto* editor = page->findChild<ProblemEditorPage*>();
    QCOMPARE(editor != nullptr, opens);
    if (!opens) {
      QVERIFY(qobject_cast<router::RouteErrorPage*>(page));
      return;
    }
    QSignalSpy ready(editor, &ProblemEditorPage::editorsReady);
    QVERIFY(ready.wait(10000));
    QCOMPARE(editor->contentEditor()->controller()->document(), storedDocument(kPhysicsQuestion, "content"));
  }

  void aQuestionTheServerDoesNotHoldShowsTheError() {
    SignedInWorld world;
    seed(world);
    PageWindow shown(world, Uuid::generate(), false);
    QTRY_VERIFY_WITH_TIMEOUT(shown.page->findChild<views::ErrorMessageView*>(), 10000);
    QVERIFY(!shown.page->contentEditor());
    // The server's own words, not a dump of its record.
    const QString shownText = shown.page->findChild<views::ErrorMessageView*>()->message();
    QVERIFY2(shownText.startsWith(QStringLiteral("Problem content ")), qPrintable(shownText));
  }

  void looksInLightAndDark() {
    for (const bool dark : {false, true}) {
      SignedInWorld world;
      seed(world);
      PageWindow shown(world, kRichQuestion, dark);
      QVERIFY(shown.waitForEditors());
      shown.page->contentEditor()->setFocus();
      const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
      test::screenshot(&shown.window, QStringLiteral("question-editor-") + suffix);

      // The same question in a read-only view.
      RichTextController readonly(richtext::documentFromStoredText(storedField(kRichQuestion, "content")));
      readonly.setReadOnly(true);
      QWidget window;
      auto* layout = new QVBoxLayout(&window);
      layout->setContentsMargins(0, 0, 0, 0);
      const auto mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light;
      auto* themed = new theme::ThemeScope(theme::themeFor({.mode = mode}, theme::Brightness::light));
      auto* themedLayout = new QVBoxLayout(themed);
      auto* view =
          new RichTextEditor(&readonly, {richtext::builders::readonlyEmbedBuilders(), std::nullopt, {}});
      themedLayout->addWidget(view);
      layout->addWidget(themed);
      window.resize(600, 260);
      window.show();
      QVERIFY(view->isReadOnly());
      test::screenshot(&window, QStringLiteral("question-readonly-") + suffix);
    }
  }
};

QTEST_MAIN(ProblemEditorPageTest)
#include "test_problem_editor_page.moc"
