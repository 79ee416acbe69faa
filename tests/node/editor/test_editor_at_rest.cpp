// A question editor left alone costs nothing: once its formulas, tables, image, to-dos and references are
// shown it paints no more, for the seeded questions and for one holding 50 formulas and 5 tables; its embed
// widgets still follow the scrolling.
#include <QApplication>
#include <QScrollBar>
#include <QtTest>

#include "question_page_window.h"
#include "richtext/delta.h"
#include "richtext/editor/rich_text_editor.h"

using namespace vorlen;
using richtext::editor::RichTextEditor;
using test::PageWindow;
using test::SignedInWorld;

namespace {

const Uuid kCrowdedQuestion = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e99");

// Every paint of any widget in one window.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_)
      ++paints;
    return false;
  }

 private:
  QWidget* window_;
};

// Waits until half a second passes without a paint (images decode, tables lay out); false when the window
// never comes to rest within the bound.
bool cameToRest(const PaintCounter& counter, int boundMs = 20000) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < boundMs) {
    const int before = counter.paints;
    if (!QTest::qWaitFor([&] { return counter.paints != before; }, 500)) return true;
  }
  return false;
}

// A question of 50 formulas in their sentences and 5 tables among them.
QString crowdedContent() {
  richtext::Delta doc;
  for (int i = 0; i < 50; ++i) {
    doc.insert(QStringLiteral("第 %1 步 ").arg(i + 1));
    const std::string math = "{\"math\":\"x_{" + std::to_string(i) + "}^2+" + std::to_string(i) + "x+1\"}";
    doc.insertEmbed(Json::object({{"custom", math}}));
    doc.insert(QStringLiteral("。\n"));
    if (i % 10 == 5) {
      Json rows = Json::array();
      for (int r = 0; r < 2; ++r) {
        Json cells = Json::array();
        for (int c = 0; c < 3; ++c) {
          const Json run = r == 0
                               ? Json::object({{"type", "text"}, {"text", std::to_string(c)}})
                               : Json::object({{"type", "latexInline"}, {"latex", "y_" + std::to_string(c)}});
          cells.push_back(Json::object({{"runs", Json::array({run})}}));
        }
        rows.push_back(Json::object({{"cells", cells}}));
      }
      const Json table = Json::object({{"id", toStdString(Uuid::generate().text())},
                                       {"version", 1},
                                       {"rows", rows},
                                       {"caption", "表 " + std::to_string(i / 10 + 1)}});
      doc.insertEmbed(Json::object({{"table", table.dump()}}));
      doc.insert(QStringLiteral("\n"));
    }
  }
  return doc.toJsonText();
}

}  // namespace

class EditorAtRestTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    // A blinking caret is the one paint an editor at rest may ask for.
    QApplication::setCursorFlashTime(0);
  }

  void anEditorAtRestPaintsNoMore_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<QSize>("window");
    QTest::newRow("formulas, a table and an image") << test::kRichQuestion.text() << QSize(760, 620);
    QTest::newRow("three tables") << test::kTableQuestion.text() << QSize(760, 620);
    QTest::newRow("to-dos and references, 800x600")
        << QStringLiteral("5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e35") << QSize(800, 600);
    QTest::newRow("50 formulas and 5 tables") << kCrowdedQuestion.text() << QSize(800, 600);
  }
  void anEditorAtRestPaintsNoMore() {
    QFETCH(QString, question);
    QFETCH(QSize, window);
    SignedInWorld world;
    test::seed(world);
    world.server.seed(Json{{"problemContents",
                            {{{"id", toStdString(kCrowdedQuestion.text())},
                              {"spectrumId", test::kSpectrum},
                              {"content", toStdString(crowdedContent())},
                              {"answer", ""}}}}});
    PageWindow shown(world, Uuid::fromText(question), false);
    shown.window.resize(window);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    PaintCounter counter(&shown.window);
    QVERIFY(shown.waitForEditors());
    RichTextEditor* content = shown.page->contentEditor();
    QVERIFY(content);
    QVERIFY(cameToRest(counter));

    // Left alone for two seconds: a stray paint at most, where a paint loop would give hundreds.
    const int rested = counter.paints;
    QVERIFY2(!QTest::qWaitFor([&] { return counter.paints - rested > 2; }, 2000),
             qPrintable(QStringLiteral("%1 paints at rest").arg(counter.paints - rested)));

    // The embed widgets still follow the text when it scrolls, then rest again.
    QScrollBar* bar = content->verticalScrollBar();
    if (bar->maximum() > 0) {
      const QList<QWidget*> embeds = content->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
      QWidget* first = nullptr;
      for (QWidget* widget : embeds)
        if (widget->isVisible()) first = first && first->y() < widget->y() ? first : widget;
      const int top = first ? first->y() : 0;
      bar->setValue(bar->maximum() / 2);
      if (first) QTRY_COMPARE(first->y(), top - bar->value());
      QVERIFY(cameToRest(counter));
    }
  }
};

QTEST_MAIN(EditorAtRestTest)
#include "test_editor_at_rest.moc"
