// Embeds in the editor's lines: a box as wide as its line fits the line whatever the line's indent, and the
// widgets of interactive embeds stay over their boxes, or out of the view, through typing, program edits
// and scrolling in a long document.
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

#include "../test_helpers.h"
#include "richtext/editor/rich_text_editor.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::editor;

namespace {

// Boxes as wide as the line offers (as a table's), optionally with a widget over them.
class WideBuilder : public EmbedBuilder {
 public:
  explicit WideBuilder(bool interactive) : interactive_(interactive) {}
  QString key() const override { return QStringLiteral("image"); }
  std::unique_ptr<EmbedView> build(const EmbedContext&) const override {
    return std::make_unique<View>(interactive_);
  }

  class View : public EmbedView {
   public:
    explicit View(bool interactive) : interactive_(interactive) {}
    QSizeF size(const EmbedStyle&, qreal availableWidth) override {
      return {interactive_ ? 40 : availableWidth, 20};
    }
    QWidget* createWidget(QWidget* parent) override {
      if (interactive_) widget = new QWidget(parent);
      return widget;
    }
    QPointer<QWidget> widget;

   private:
    bool interactive_;
  };

 private:
  bool interactive_;
};

RichTextEditorOptions optionsWith(bool interactive) {
  RichTextEditorOptions options;
  options.builders = {std::make_shared<WideBuilder>(interactive)};
  return options;
}

QWidget* widgetOf(RichTextEditor& editor, const LeafRef& leaf) {
  auto* view = dynamic_cast<WideBuilder::View*>(editor.embedViewOf(leaf));
  return view ? view->widget.data() : nullptr;
}

// Every embed whose box reaches into the view has its widget shown over it; every other widget is over its
// box or out of the view.
bool widgetsTrue(RichTextEditor& editor) {
  const QRect view = editor.viewport()->rect();
  const DocumentModel& model = editor.controller()->model();
  for (qint64 at = 0; at < model.length(); ++at) {
    const LeafHit hit = model.leafAt(at);
    if (!hit || !hit.leaf->isEmbed()) continue;
    QWidget* widget = widgetOf(editor, hit.leaf);
    const auto box = editor.embedBoxOf(hit.leaf);
    if (!widget || !box) return false;
    const bool over = widget->isVisible() && widget->geometry() == box->toAlignedRect();
    if (box->toAlignedRect().intersects(view) && !over) return false;
    if (!over && widget->isVisible() && widget->geometry().intersects(view)) return false;
  }
  return true;
}

Delta linesWithEmbedsAt(int count, std::initializer_list<int> embedLines) {
  Delta doc;
  for (int i = 0; i < count; ++i) {
    doc.insert(QStringLiteral("line %1 ").arg(i));
    if (std::find(embedLines.begin(), embedLines.end(), i) != embedLines.end())
      doc.insertEmbed(jq("{'image':'p'}"));
    doc.insert(QStringLiteral("\n"));
  }
  return doc;
}

}  // namespace

class EmbedWidgetsTest : public QObject {
  Q_OBJECT
 private slots:
  void aBoxAsWideAsItsLineFitsTheLine_data() {
    QTest::addColumn<QString>("lineAttributes");
    QTest::newRow("plain") << "{}";
    QTest::newRow("bullet list") << "{'list':'bullet'}";
    QTest::newRow("indented twice") << "{'indent':2}";
    QTest::newRow("ordered and indented") << "{'list':'ordered','indent':1}";
    QTest::newRow("quote") << "{'blockquote':true}";
  }

  void aBoxAsWideAsItsLineFitsTheLine() {
    QFETCH(QString, lineAttributes);
    RichTextController controller(Delta()
                                      .insert(QStringLiteral("before\n"))
                                      .insertEmbed(jq("{'image':'p'}"))
                                      .insert(QStringLiteral("\n"), jq(lineAttributes.toUtf8().constData())));
    RichTextEditor editor(&controller, optionsWith(false));
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const LeafRef embed = controller.leafAt(7).leaf;
    QTRY_VERIFY(editor.embedBoxOf(embed).has_value());
    const QRectF box = *editor.embedBoxOf(embed);
    QVERIFY(box.width() > 100);
    // No wider than the text: the document needs no sideways scrolling, and the box ends inside the view.
    QCOMPARE(editor.horizontalScrollBar()->maximum(), 0);
    QVERIFY2(
        box.right() <= editor.viewport()->width() - editor.document()->documentMargin() + 0.5,
        qPrintable(QStringLiteral("box right %1 view %2").arg(box.right()).arg(editor.viewport()->width())));
  }

  // Lines say their own direction; one that says none is left to right, whatever its text.
  void aLineIsLeftToRightUnlessItSaysOtherwise() {
    RichTextController controller(Delta()
                                      .insert(QStringLiteral("שלום עולם\n"))
                                      .insert(QStringLiteral("مرحبا"))
                                      .insert(QStringLiteral("\n"), jq("{'direction':'rtl'}")));
    RichTextEditor editor(&controller);
    QCOMPARE(editor.document()->findBlockByNumber(0).textDirection(), Qt::LeftToRight);
    QCOMPARE(editor.document()->findBlockByNumber(1).textDirection(), Qt::RightToLeft);
  }

  void widgetsFollowTypingEditsAndScrolling() {
    RichTextController controller(linesWithEmbedsAt(80, {2, 3, 40, 78}));
    RichTextEditor editor(&controller, optionsWith(true));
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTRY_VERIFY(widgetsTrue(editor));

    // Typed on the line of an embed in view, before it: its widget moves along.
    editor.setFocus();
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(editor.document()->findBlockByNumber(2).position());
    editor.setTextCursor(cursor);
    QTest::keyClicks(&editor, QStringLiteral("typed before "));
    QTRY_VERIFY(widgetsTrue(editor));
    // New lines typed above push the embeds in view out of it.
    cursor.setPosition(0);
    editor.setTextCursor(cursor);
    for (int i = 0; i < 15; ++i) QTest::keyClick(&editor, Qt::Key_Return);
    editor.verticalScrollBar()->setValue(0);
    QTRY_VERIFY(widgetsTrue(editor));

    // The program removes the lines above the one far down: it comes into the view without scrolling.
    const qint64 farLine = editor.document()->findBlockByNumber(55).position();
    controller.replaceText(0, farLine - 1, QString());
    editor.verticalScrollBar()->setValue(0);
    QTRY_VERIFY(widgetsTrue(editor));
    // Lines put back above it while its widget is in view, then scrolled to the end and back.
    controller.replaceText(0, 0, QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\n"));
    QTRY_VERIFY(widgetsTrue(editor));
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
    QTRY_VERIFY(widgetsTrue(editor));
    controller.replaceText(0, 0, QStringLiteral("m\nn\n"));
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->minimum());
    QTRY_VERIFY(widgetsTrue(editor));
  }
};

QTEST_MAIN(EmbedWidgetsTest)
#include "test_embed_widgets.moc"
