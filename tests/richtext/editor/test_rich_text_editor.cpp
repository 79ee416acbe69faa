// The editor component: its text document is always the projection of the controller, whatever the person
// at the keyboard or the program does; embeds go to their builders; the shortcuts; copy and paste between
// fields keep every embed; the paste runs its steps in order.
#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextList>
#include <QtTest>

#include "../test_helpers.h"
#include "await_task.h"
#include "embed_forms.h"
#include "fake_clipboard.h"
#include "frame/errors/error_views.h"
#include "richtext/editor/clipboard_bridge.h"
#include "richtext/editor/component_clipboard.h"
#include "richtext/editor/document_projection.h"
#include "richtext/editor/embed_objects.h"
#include "richtext/editor/rich_text_editor.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::editor;

namespace {

// Draws its embeds as a box of a fixed size and names them in plain text; optionally interactive.
class BoxBuilder : public EmbedBuilder {
 public:
  // The builder is shared through a pointer and keeps no per-embed data except the record in
  // built, so one instance can serve a whole document. With interactive left false its views are
  // plain painted boxes without a widget.
  BoxBuilder(QString key, QString plain, bool interactive = false)
      : key_(std::move(key)), plain_(std::move(plain)), interactive_(interactive) {}
  QString key() const override { return key_; }
  QString plainText(const EmbedNode&) const override { return plain_; }
  // Besides making the view, this notes a copy of the node it was given. Tests read that record
  // afterwards to see which builder was asked, how many times, and with which value and leaf.
  std::unique_ptr<EmbedView> build(const EmbedContext& context) const override {
    built.push_back(context.node);
    return std::make_unique<View>(interactive_);
  }
  // Mutable because build() is const. It grows by one entry per build call and is not emptied, so
  // its size counts calls, not live views.
  mutable std::vector<EmbedNode> built;

 private:
  class View : public EmbedView {
   public:
    explicit View(bool interactive) : interactive_(interactive) {}
    // Ignores both the style and the available width, so the box keeps the same 30 by 20 size at
    // any font or editor width.
    QSizeF size(const EmbedStyle&, qreal) override { return {30, 20}; }
    // A null widget means the embed has none. An interactive view hands out a bare QWidget owned
    // by its parent, which lets a test find it among the children of the viewport.
    QWidget* createWidget(QWidget* parent) override { return interactive_ ? new QWidget(parent) : nullptr; }

   private:
    bool interactive_;
  };
  QString key_, plain_;
  bool interactive_;
};

// Has a valid key, so it is chosen for video embeds, but fails while building. It overrides
// neither plainText nor anything else, so in plain text its embeds get the default of the base
// class.
class ThrowingBuilder : public EmbedBuilder {
 public:
  QString key() const override { return QStringLiteral("video"); }
  std::unique_ptr<EmbedView> build(const EmbedContext&) const override { throw std::runtime_error("broken"); }
};

// A custom-wrapped embed, as stored documents hold them.
Json wrapped(const char* type, const char* data) {
  // The result holds the same type and data as a bare embed, inside the custom wrapper. Comparing
  // the two forms shows whether an embed is unwrapped on its way to a builder.
  return wrapCustom(Json::object({{type, data}}));
}

// Text in three formats, an image, a wrapped formula, a list line, a table and a header line.
Delta mixedDocument() {
  // An embed and a newline each take one position, so this is 21 long: the image sits at 5, the
  // formula at 8, the first newline at 9, the list line runs from 10 to 14, the table is at 15 and
  // the last newline at 20. That gives three lines.
  return Delta()
      .insert(QStringLiteral("题目 ab"), jq("{'bold':true}"))
      .insertEmbed(jq("{'image':'https://a.test/p.png'}"))
      .insert(QStringLiteral("中文"))
      .insertEmbed(wrapped("math", "x^2"))
      .insert(QStringLiteral("\n"))
      .insert(QStringLiteral("item"))
      .insert(QStringLiteral("\n"), jq("{'list':'bullet'}"))
      .insertEmbed(jq("{'table':'{}'}"))
      .insert(QStringLiteral("tail"), jq("{'italic':true}"))
      .insert(QStringLiteral("\n"), jq("{'header':2}"));
}

// There is no builder for table, so mixedDocument() also exercises an embed without one. The plain
// texts differ from anything in the documents, which makes an embed's name recognisable in copied
// text.
EmbedBuilders testBuilders() {
  return {std::make_shared<BoxBuilder>(QStringLiteral("image"), QStringLiteral("[图片]")),
          std::make_shared<BoxBuilder>(QStringLiteral("math"), QStringLiteral("[[math:x]]"))};
}

// The projection matches the controller: text, block ends, objects and their leaves, formats, selection.
void expectProjection(RichTextEditor& editor) {
  // A failing QCOMPARE returns from this helper alone and the calling test carries on. A caller
  // that loops has to ask QTest::currentTestFailed() itself if it wants to stop.
  RichTextController& controller = *editor.controller();
  const DocumentModel& model = controller.model();
  QTextDocument* doc = editor.document();
  // Both sides count the end of the last line: Qt counts the final paragraph separator as a
  // character, the model counts the closing newline. A document of "ab" and a newline is 3 on
  // either side.
  QCOMPARE(qint64(doc->characterCount()), model.length());
  QCOMPARE(doc->blockCount(), model.lineCount());
  QCOMPARE(DocumentProjection::documentText(doc, 0, int(model.length() - 1)),
           DocumentProjection::projectedText(model, 0, model.length() - 1));
  // Walks the model leaf by leaf and keeps the offset the text document should have at that point.
  // Since the block starts are checked against it, one character too many or too few shows up at
  // the next line.
  qint64 pos = 0;
  for (int line = 0; line < model.lineCount(); ++line) {
    const auto& l = model.lines()[size_t(line)];
    const QTextBlock block = doc->findBlockByNumber(line);
    QCOMPARE(qint64(block.position()), pos);
    // Membership in a list has to agree with the line's attributes both ways: a list line without
    // a QTextList fails, and so does an ordinary line that still hangs in one.
    QCOMPARE(block.textList() != nullptr, listStyleFor(l.attributes).has_value());
    for (const auto& leaf : l.leaves) {
      QTextCursor cursor(doc);
      // QTextCursor::charFormat() gives the format of the character before the cursor, so the
      // first character of the leaf at pos is read from pos + 1. Reading at pos would return the
      // format of the preceding leaf.
      cursor.setPosition(int(pos + 1));
      const QTextCharFormat format = cursor.charFormat();
      if (leaf->isEmbed()) {
        // The format carries the id of the leaf, which ties the object in the text document to
        // this very embed and not merely to one of the same type.
        QCOMPARE(EmbedObjectHost::leafIdOf(format), leaf->id());
        QCOMPARE(format.objectType(), EmbedObjectHost::kObjectType);
      } else {
        QCOMPARE(format.objectType(), 0);
        // Text in a header line is bold without a bold attribute of its own, so either cause is
        // accepted. In mixedDocument() this applies to "tail", which is italic by its attribute
        // and bold by its line.
        QCOMPARE(format.fontWeight() == QFont::Bold,
                 member(leaf->attributes(), "bold") != nullptr || member(l.attributes, "header") != nullptr);
        QCOMPARE(format.fontItalic(), member(leaf->attributes(), "italic") != nullptr);
      }
      pos += leaf->length();
    }
    // The line's newline takes a position but is no leaf. In mixedDocument() the first line has
    // leaves of 5, 1, 2 and 1, which make 9, and this step brings the second line's start to 10.
    ++pos;
  }
  // Anchor and position are compared separately, so a selection made backwards must stay backwards
  // in both places.
  const QTextCursor cursor = editor.textCursor();
  QCOMPARE(qint64(cursor.anchor()), controller.selection().base);
  QCOMPARE(qint64(cursor.position()), controller.selection().extent);
}

// Imitates an input method with two events: the first shows the preedit text, the second ends the
// composition and commits. replaceFrom counts from the caret, so -1 with a length of 1 swaps the
// character just before it for the committed text. sendEvent() delivers at once, so the edit has
// been handed over on return.
void imeCommit(QWidget* target, const QString& preedit, const QString& commit, int replaceFrom = 0,
               int replaceLength = 0) {
  QInputMethodEvent composing(preedit, {});
  QApplication::sendEvent(target, &composing);
  QInputMethodEvent done;
  done.setCommitString(commit, replaceFrom, replaceLength);
  QApplication::sendEvent(target, &done);
}

// The first setPosition() moves anchor and caret together, the second leaves the anchor behind.
// The position may lie before the anchor, and equal values give a collapsed caret.
void select(RichTextEditor& editor, int anchor, int position) {
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table for the slot of
// the same name, which then runs once per row. Where a test has an editor, its controller is
// declared first, so the editor is destroyed while the controller still exists.
class RichTextEditorTest : public QObject {
  Q_OBJECT
 private slots:
  void randomEditsKeepTheProjectionTrue() {
    // Constructing the fake is enough to put it in the place of the clipboard, as nothing here
    // passes it on. Without it the cut and paste steps would use the desktop's clipboard and its
    // contents would change the run.
    test::FakeClipboard clipboard;
    RichTextController controller(mixedDocument());
    RichTextEditor editor(&controller, {testBuilders(), std::nullopt, {}});
    editor.resize(480, 320);
    editor.show();
    expectProjection(editor);
    // The fixed seed gives the same sequence of steps on each run, so a failure reported with its
    // step number can be reached again.
    QRandomGenerator random(7);
    // Gives a number from 0 up to n - 1, and 0 when n is zero or negative.
    const auto below = [&](qint64 n) { return qint64(random.bounded(quint32(std::max<qint64>(n, 1)))); };
    for (int step = 0; step < 400; ++step) {
      // The largest caret position, just before the closing newline, which no edit here may
      // select. For "ab" and a newline the length is 3 and the limit 2.
      const qint64 limit = controller.length() - 1;
      const int kind = int(below(11));
      const int anchor = int(below(limit + 1));
      // Kinds 0 to 5 act at a collapsed caret. From 6 on the other end is drawn separately, so
      // deleting, cutting, pasting and the program's writes meet forward, backward and empty
      // ranges.
      const int position = kind >= 6 ? int(below(limit + 1)) : anchor;
      select(editor, anchor, position);
      // Checked before the edit, so that a selection which did not reach the controller is not
      // mistaken for a fault in the edit itself.
      QCOMPARE(controller.selection(), (TextSelection{anchor, position}));
      switch (kind) {
        case 0:
          QTest::keyClicks(&editor, QStringLiteral("ab c"));
          break;
        case 1:
          imeCommit(&editor, QStringLiteral("zhong"), QStringLiteral("中文"));
          break;
        case 2:
          // The commit replaces the character before the caret, and at offset 0 there is none, so
          // the step is left out there.
          if (anchor > 0) imeCommit(&editor, QStringLiteral("wen"), QStringLiteral("问"), -1, 1);
          break;
        case 3:
          QTest::keyClick(&editor, Qt::Key_Return);
          break;
        case 4:
          QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
          break;
        case 5:
          QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
          break;
        case 6:
          QTest::keyClick(&editor, Qt::Key_Backspace);
          break;
        case 7:
          QTest::keyClick(&editor, Qt::Key_Delete);
          break;
        case 8:
          QTest::keyClick(&editor, Qt::Key_X, Qt::ControlModifier);
          break;
        case 9:
          QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
          break;
        default:
          // The program writes while the person types.
          controller.replaceEmbed(anchor, 0, jq("{'image':'https://a.test/q.png'}"));
          // The embed inserted at anchor has made the document one longer, so the range from the
          // smaller end still lies inside it. With both ends equal the length is 0 and the call
          // formats at a caret.
          controller.formatText(std::min(anchor, position), std::abs(position - anchor),
                                jq("{'italic':true}"));
          break;
      }
      // Lets work queued by the edit run first, such as a paste that finishes after the key event
      // has returned.
      QCoreApplication::processEvents();
      expectProjection(editor);
      // Stops at the first mismatch and prints the step, its kind and the document. Later steps
      // would start from a state already wrong and bury the cause.
      if (QTest::currentTestFailed()) {
        qWarning() << "step" << step << "kind" << kind << controller.document().toJsonText();
        return;
      }
    }
  }

  void theProgramsChangesReachTheProjection() {
    RichTextController controller(dq("[{'insert':'one\\ntwo\\nthree\\n'}]"));
    RichTextEditor editor(&controller, {testBuilders(), std::nullopt, {}});
    // The lines start at 0, 4 and 8. The range 0 to 5 covers the first line and one character of
    // the second, which is enough to make both list lines. The next call has length 0 and formats
    // the line that holds offset 8.
    controller.formatText(0, 5, jq("{'list':'ordered'}"));
    controller.formatText(8, 0, jq("{'list':'bullet'}"));
    expectProjection(editor);
    // Lines 1 and 2 form one numbered list; the bulleted third is a list of its own.
    QCOMPARE(editor.document()->findBlockByNumber(0).textList(),
             editor.document()->findBlockByNumber(1).textList());
    QVERIFY(editor.document()->findBlockByNumber(2).textList() !=
            editor.document()->findBlockByNumber(1).textList());
    // A null value removes the attribute. Taking the second line out of its list must leave the
    // first line's list as it was.
    controller.formatText(4, 0, jq("{'list':null}"));
    expectProjection(editor);
    controller.formatText(8, 0, jq("{'header':1}"));
    // Offset 3 is the end of "one", before its newline, so the formula joins the first line.
    // Replacing "on" by text with a newline then splits that line, which puts the formula on the
    // second of four lines.
    controller.replaceEmbed(3, 0, wrapped("math", "y"));
    controller.replaceText(0, 2, QStringLiteral("x\ny"));
    expectProjection(editor);
    // Replacing the whole document also sets the selection, so the projection has to take over new
    // text, new objects and the caret at 3 together.
    QVERIFY(controller.setDocument(mixedDocument(), TextSelection::collapsed(3)));
    expectProjection(editor);
  }

  // A long document is laid out in steps after it gets its width; a change before the steps are through
  // (typing, the program's own, an embed that grew) still leaves every line laid out and shown.
  void aChangeWhileTheLayoutIsInStepsLeavesEveryLineShown_data() {
    QTest::addColumn<int>("change");
    QTest::newRow("typing") << 0;
    QTest::newRow("the program's change") << 1;
    QTest::newRow("an embed relaid") << 2;
  }
  void aChangeWhileTheLayoutIsInStepsLeavesEveryLineShown() {
    QFETCH(int, change);
    Delta doc;
    for (int i = 0; i < 3000; ++i) doc.insert(QStringLiteral("第 %1 行\n").arg(i));
    RichTextController controller(doc);
    RichTextEditor editor(&controller);
    editor.resize(400, 300);
    editor.show();
    // The change follows directly on show(), with no turn of the event loop given in between, so
    // the steps still to come have no chance to finish first.
    select(editor, 1, 1);
    if (change == 0) QTest::keyClick(&editor, Qt::Key_A);
    if (change == 1) controller.replaceText(1, 0, QStringLiteral("b"));
    if (change == 2) editor.relayoutAt(1);
    QAbstractTextDocumentLayout* layout = editor.document()->documentLayout();
    // The document has one block per line, 3000 in all, and this is the one before the final
    // block. A height of zero there would mean the layout stopped short.
    const QTextBlock last = editor.document()->lastBlock().previous();
    QVERIFY(layout->blockBoundingRect(last).height() > 0);
    const qreal lineHeight = layout->blockBoundingRect(editor.document()->firstBlock()).height();
    // The bound is a little under the 3000 lines, which leaves room for small differences in
    // height. A layout that covered only the 300 pixels in view would fall far short of it.
    QVERIFY(layout->documentSize().height() > 2900 * lineHeight);
  }

  // A listener that edits in answer to typing (as a "/todo" trigger does) is shown too.
  void aChangeMadeInAnswerToTypingIsShown() {
    RichTextController controller(dq("[{'insert':'ab\\n'}]"));
    RichTextEditor editor(&controller);
    QObject::connect(&controller, &RichTextController::changed, &controller,
                     [&controller](const DocumentChange& c) {
                       // The replacement below emits changed again while this handler is still
                       // running. Answering to the person's edits alone ends that inner call at
                       // once.
                       if (c.source != ChangeSource::user) return;
                       // The offset is found in the JSON text, where 12 characters stand before
                       // the inserted text. With "ab/x" the match is at 14, which gives offset 2.
                       // This holds only while the document is a single insert without attributes.
                       const qint64 at = controller.document().toJsonText().indexOf(QStringLiteral("/x"));
                       if (at >= 0) controller.replaceText(at - 12, 2, QStringLiteral("[x]"));
                     });
    select(editor, 2, 2);
    QTest::keyClicks(&editor, QStringLiteral("/x"));
    QCoreApplication::processEvents();
    QCOMPARE(controller.document(), dq("[{'insert':'ab[x]\\n'}]"));
    expectProjection(editor);
    // The next key shows where the caret went: it has to follow the longer replacement to offset
    // 5, so the letter lands behind the closing bracket.
    QTest::keyClicks(&editor, QStringLiteral("y"));
    QCOMPARE(controller.document(), dq("[{'insert':'ab[x]y\\n'}]"));
    expectProjection(editor);
  }

  void anEditTheControllerRefusesLeavesTheProjection() {
    RichTextController controller(dq("[{'insert':'kept'},{'insert':{'image':'p'}},{'insert':'\\n'}]"));
    controller.setReadOnly(true);
    RichTextEditor editor(&controller, {testBuilders(), std::nullopt, {}});
    QVERIFY(editor.isReadOnly());
    // A cursor on the document gets past the read-only state of the widget, which only stops keys
    // and the mouse. The selection takes "pt" and the image, so restoring it must bring back text,
    // an object and the single line.
    QTextCursor cursor(editor.document());
    cursor.setPosition(2);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral("lost\nlines"));
    // Four letters, the image and the line end make 6. The comparison is retried because the
    // restoring may come in a later turn of the event loop.
    QTRY_COMPARE(editor.document()->characterCount(), 6);
    expectProjection(editor);
    QCOMPARE(controller.document(), dq("[{'insert':'kept'},{'insert':{'image':'p'}},{'insert':'\\n'}]"));
  }

  // The box of a checklist line ticks and unticks it in the controller; the text beside it only places
  // the caret; a read-only view keeps it as it is.
  void pressingAChecklistBoxTicksIt() {
    RichTextController controller(
        dq("[{'insert':'milk'},{'insert':'\\n','attributes':{'list':'unchecked'}},{'insert':'eggs\\n'}]"));
    RichTextEditor editor(&controller);
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QAbstractTextDocumentLayout* layout = editor.document()->documentLayout();
    const QTextBlock block = editor.document()->firstBlock();
    const QRectF line = layout->blockBoundingRect(block);
    std::optional<QPoint> box;
    // Looks for the box by asking the layout pixel by pixel along the middle of the line, so the
    // test does not depend on where the style draws the marker.
    for (int x = 0; x < int(line.right()) && !box; ++x) {
      const QPointF at(x, line.center().y());
      if (layout->blockWithMarkerAt(at) == block) box = at.toPoint();
    }
    QVERIFY(box);
    // The layout works in document coordinates, the click needs those of the viewport, so the
    // scroll offsets are taken off.
    const QPoint onScreen =
        *box - QPoint(editor.horizontalScrollBar()->value(), editor.verticalScrollBar()->value());
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, onScreen);
    QCOMPARE(controller.model().lines()[0].attributes, jq("{'list':'checked'}"));
    expectProjection(editor);
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, onScreen);
    QCOMPARE(controller.model().lines()[0].attributes, jq("{'list':'unchecked'}"));

    // Lands 4 pixels inside the right end of the line, far from the marker. The state has to stay
    // as the second click left it.
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {},
                      QPoint(int(line.right()) - 4, int(line.center().y())));
    QCOMPARE(controller.model().lines()[0].attributes, jq("{'list':'unchecked'}"));
    controller.setReadOnly(true);
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, onScreen);
    QCOMPARE(controller.model().lines()[0].attributes, jq("{'list':'unchecked'}"));
  }

  // Bold switched on at a collapsed caret reaches the keys typed next, and only them.
  void aStyleToggledAtTheCaretGoesToTheTypedText() {
    RichTextController controller(dq("[{'insert':'ab\\n'}]"));
    RichTextEditor editor(&controller);
    editor.show();
    editor.setFocus();
    select(editor, 1, 1);
    // A range of length 0 has no text to format, so the style is kept for the next input. The call
    // still reports success.
    QVERIFY(controller.formatText(1, 0, jq("{'bold':true}")));
    QTest::keyClicks(&editor, QStringLiteral("xy"));
    // The letter after the caret stays plain, and both typed letters are bold, so the style
    // outlasts the first key.
    QCOMPARE(controller.document(),
             dq("[{'insert':'a'},{'insert':'xy','attributes':{'bold':true}},{'insert':'b\\n'}]"));
    expectProjection(editor);
  }

  void embedsGoToTheFirstBuilderOfTheirKey() {
    auto first = std::make_shared<BoxBuilder>(QStringLiteral("math"), QStringLiteral("first"));
    auto second = std::make_shared<BoxBuilder>(QStringLiteral("math"), QStringLiteral("second"));
    RichTextController controller(Delta()
                                      .insertEmbed(wrapped("math", "x"))
                                      .insertEmbed(jq("{'math':'y'}"))
                                      .insertEmbed(jq("{'nodes':'{}'}"))
                                      .insertEmbed(jq("{'video':'v'}"))
                                      .insert(QStringLiteral("\n")));
    RichTextEditor editor(&controller,
                          {{first, second, std::make_shared<ThrowingBuilder>()}, std::nullopt, {}});
    editor.show();
    // The formula at 0 is wrapped and the one at 1 is not, and both count for the same key. The
    // views may be built after show() returns, hence the retry.
    QTRY_COMPARE(first->built.size(), size_t(2));
    QVERIFY(second->built.empty());
    // The wrapped formula reaches the math builder as an unwrapped copy, still as the document's own leaf.
    QCOMPARE(first->built[0].value, jq("{'math':'x'}"));
    QVERIFY(first->built[0].wasWrapped);
    QCOMPARE(first->built[0].leaf, controller.leafAt(0).leaf);
    // The reference has no builder here and the video builder fails: both draw the fallback.
    auto* unknown = dynamic_cast<TextEmbedView*>(editor.embedViewOf(controller.leafAt(2).leaf));
    QVERIFY(unknown);
    QVERIFY(dynamic_cast<TextEmbedView*>(editor.embedViewOf(controller.leafAt(3).leaf)));
    // The plain text comes from the builders given to the editor, as the controller was made from
    // a Delta alone. The embed without a builder and the one whose builder names no text each
    // become an object replacement character.
    QCOMPARE(controller.plainTextOf(controller.document()), QStringLiteral("firstfirst\uFFFC\uFFFC\n"));
  }

  void interactiveViewsLieOverTheirBox() {
    RichTextController controller(
        dq("[{'insert':'before '},{'insert':{'image':'p'}},{'insert':' after\\n'}]"));
    RichTextEditor editor(
        &controller,
        {{std::make_shared<BoxBuilder>(QStringLiteral("image"), QString(), true)}, std::nullopt, {}});
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // "before " takes offsets 0 to 6, so the image is at 7. The leaf is kept because its offset
    // changes with the edits below.
    const LeafRef image = controller.leafAt(7).leaf;
    QTRY_VERIFY(editor.embedBoxOf(image).has_value());
    // The viewport has no other child widget here, so any match is the embed's. QPointer turns
    // null when the widget is deleted, which the last check relies on.
    QPointer<QWidget> widget = editor.viewport()->findChild<QWidget*>();
    QVERIFY(widget);
    QTRY_VERIFY(widget->isVisible());
    // The box has fractional coordinates and widgets have whole ones, so the widget takes the
    // smallest whole rectangle around it.
    QCOMPARE(widget->geometry(), editor.embedBoxOf(image)->toAlignedRect());
    // Text typed before it moves the widget along.
    const int before = widget->x();
    controller.replaceText(0, 0, QStringLiteral("more "));
    QTRY_VERIFY(widget->x() > before);
    // The five characters typed in front moved the image from 7 to 12. Removing it must delete its
    // widget, not just hide it.
    controller.replaceText(12, 1, QString());
    QTRY_VERIFY(!widget);
  }

  // Far down a long document the widget comes over its box once its line is scrolled into view, and
  // leaves the view with it.
  void aWidgetFarDownFollowsTheScrolling() {
    Delta doc;
    for (int i = 0; i < 200; ++i) doc.insert(QStringLiteral("line %1\n").arg(i));
    doc.insert(QStringLiteral("end ")).insertEmbed(jq("{'image':'p'}")).insert(QStringLiteral("\n"));
    RichTextController controller(doc);
    RichTextEditor editor(
        &controller,
        {{std::make_shared<BoxBuilder>(QStringLiteral("image"), QString(), true)}, std::nullopt, {}});
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The closing newline is at length - 1 and the image right before it.
    const LeafRef image = controller.leafAt(controller.length() - 2).leaf;
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
    // Waits for the widget to exist before taking a pointer to it, since a null taken too early
    // would stay null.
    QTRY_VERIFY(editor.viewport()->findChild<QWidget*>());
    QPointer<QWidget> widget = editor.viewport()->findChild<QWidget*>();
    QTRY_VERIFY(widget->isVisible());
    QTRY_COMPARE(widget->geometry(), editor.embedBoxOf(image)->toAlignedRect());
    QVERIFY(widget->geometry().intersects(editor.viewport()->rect()));
    editor.verticalScrollBar()->setValue(0);
    // Both ways of leaving the view are accepted: the widget may be hidden, or moved along with
    // its line until it no longer touches the viewport.
    QTRY_VERIFY(!widget->isVisible() || !widget->geometry().intersects(editor.viewport()->rect()));
  }

  // An intent of -1 stands for a key that matches nothing. Cut has no intent of its own: it is
  // copy with the collapse flag set. Ctrl+T without Shift is the near miss that must not match the
  // to-do chord.
  void shortcutsByTheTable_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("intent");
    QTest::addColumn<bool>("collapse");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("copy") << int(Qt::Key_C) << ctrl << false << int(EditorIntent::copy) << false;
    QTest::newRow("paste") << int(Qt::Key_V) << ctrl << false << int(EditorIntent::paste) << false;
    QTest::newRow("cut") << int(Qt::Key_X) << ctrl << false << int(EditorIntent::copy) << true;
    QTest::newRow("select all") << int(Qt::Key_A) << ctrl << false << int(EditorIntent::selectAll) << false;
    QTest::newRow("insert to-do") << int(Qt::Key_T) << (ctrl | int(Qt::ShiftModifier)) << false
                                  << int(EditorIntent::insertTodo) << false;
    QTest::newRow("a held key repeats")
        << int(Qt::Key_V) << ctrl << true << int(EditorIntent::paste) << false;
    QTest::newRow("num lock is ignored")
        << int(Qt::Key_C) << (ctrl | int(Qt::KeypadModifier)) << false << int(EditorIntent::copy) << false;
    QTest::newRow("no chord") << int(Qt::Key_T) << ctrl << false << -1 << false;
  }
  void shortcutsByTheTable() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(int, intent);
    QFETCH(bool, collapse);
    // The table can be built without a controller and starts with no actions, so looking up an
    // intent is tested apart from carrying it out.
    const RichTextKeyBindings bindings = buildEditorKeyBindings(nullptr);
    QVERIFY(!bindings.actions);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
    const auto found = bindings.intentFor(event);
    if (intent < 0) {
      QVERIFY(!found);
      return;
    }
    QVERIFY(found);
    QCOMPARE(found->intent, EditorIntent(intent));
    QCOMPARE(found->collapseSelection, collapse);
  }

  void insertTodoDoesNothingWithoutAnAction() {
    RichTextController controller(dq("[{'insert':'ab\\n'}]"));
    RichTextEditor editor(&controller);
    QTest::keyClick(&editor, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(controller.document(), dq("[{'insert':'ab\\n'}]"));

    int opened = 0;
    RichTextKeyBindings bindings = buildEditorKeyBindings(&controller);
    bindings.actions = std::map<EditorIntent, IntentAction>{
        {EditorIntent::insertTodo, [&](const IntentEvent&) { ++opened; }}};
    // The new bindings replace those the editor was using. The action counts calls by reference
    // and leaves the text alone, so the document must stay unchanged while the counter rises.
    editor.setKeyBindings(bindings);
    QTest::keyClick(&editor, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    // keyClick() sends ordinary presses, so a held key has to be sent by hand with the auto-repeat
    // flag. The count of 2 is one for the click and one for this event.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, QString(), true);
    QApplication::sendEvent(&editor, &repeat);
    QCOMPARE(opened, 2);
    QCOMPARE(controller.document(), dq("[{'insert':'ab\\n'}]"));
  }

  void copyInOneFieldPastesInTheOtherWithEveryEmbed() {
    test::FakeClipboard clipboard;
    RichTextController content(mixedDocument());
    RichTextController answer(dq("[{'insert':'答案：\\n'}]"));
    RichTextEditor contentEditor(&content, {testBuilders(), std::nullopt, {}});
    RichTextEditor answerEditor(&answer, {testBuilders(), std::nullopt, {}});
    QTest::keyClick(&contentEditor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&contentEditor, Qt::Key_C, Qt::ControlModifier);
    // Copying finishes after the key event, so the test waits for the text. The paste must not
    // start before it, as there would be nothing to read.
    QTRY_VERIFY(clipboard.text.has_value());
    QVERIFY(clipboard.text->contains(QStringLiteral("[图片]")));
    select(answerEditor, 3, 3);
    QTest::keyClick(&answerEditor, Qt::Key_V, Qt::ControlModifier);
    // The slice leaves out the closing newline, which gives 20 of the 21 positions. Pasted at 3,
    // behind the three characters of the answer, it should fill 3 to 23 and leave the caret at 23.
    const Delta copied = content.slice(0, content.length() - 1);
    QTRY_COMPARE(answer.slice(3, 3 + copied.length()), copied);
    QCOMPARE(answer.selection(), TextSelection::collapsed(3 + copied.length()));
    expectProjection(answerEditor);
  }

  // A text past the limit in UTF-8 bytes (also one within it in characters) is not pasted, also when it
  // comes as HTML with its plain text beside it, and the field says so; the field and the clipboard stay
  // as they were.
  void aPlainTextPastTheLimitIsRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asHtml");
    QTest::newRow("letters, one byte over") << QString(kMaxPastedTextBytes + 1, u'a') << false;
    // This character takes 3 bytes in UTF-8, so a third of the limit plus one is just over it in
    // bytes, while the number of characters is far below.
    QTest::newRow("Chinese, over in bytes only") << QString(kMaxPastedTextBytes / 3 + 1, u'函') << false;
    QTest::newRow("HTML of a text one byte over") << QString(kMaxPastedTextBytes + 1, u'a') << true;
  }
  void aPlainTextPastTheLimitIsRefused() {
    QFETCH(QString, text);
    QFETCH(bool, asHtml);
    test::FakeClipboard clipboard;
    clipboard.text = text;
    if (asHtml) clipboard.html = QStringLiteral("<p>") + text + QStringLiteral("</p>");
    RichTextController controller(dq("[{'insert':'ab\\n'}]"));
    RichTextEditor editor(&controller, {testBuilders(), std::nullopt, {}});
    editor.show();
    // The message is looked up as a child of the editor's window, so the window is shown before
    // the paste is made.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    select(editor, 1, 1);
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(editor.window()->findChild<errors::ErrorToast*>());
    QCOMPARE(editor.window()->findChild<errors::ErrorToast*>()->text(), kPastedTextTooLarge);
    QCOMPARE(controller.document(), dq("[{'insert':'ab\\n'}]"));
    QCOMPARE(clipboard.text, std::optional<QString>(text));
  }

  void aTextAtTheLimitIsPasted() {
    test::FakeClipboard clipboard;
    clipboard.text = QString(kMaxPastedTextBytes, u'a');
    RichTextController controller(dq("[{'insert':'ab\\n'}]"));
    RichTextEditor editor(&controller, {testBuilders(), std::nullopt, {}});
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    select(editor, 1, 1);
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    // The document was 3 long with its newline, and the whole text has to arrive. The toast is
    // checked after that, when the paste is known to have gone through.
    QTRY_COMPARE(controller.length(), qint64(3 + kMaxPastedTextBytes));
    QVERIFY(!editor.window()->findChild<errors::ErrorToast*>());
  }

  void aCollapsedCopyEmptiesTheClipboard() {
    test::FakeClipboard clipboard;
    clipboard.text = QStringLiteral("old");
    RichTextController controller(dq("[{'insert':'ab\\n'}]"));
    // Fills all places that remember an earlier copy: the clipboard text, the copied image and the
    // record of the last internal copy. A copy with nothing selected has to clear them together,
    // or a later paste could bring back old content.
    controller.setCopiedImage(CopiedImage{QStringLiteral("cos://a/b"), std::nullopt});
    recordInternalCopy({dq("[{'insert':'x'}]"), QStringLiteral("x")});
    QVERIFY(!test::run(copySelectionStep(&controller))->get());
    // The clipboard is written with an empty text, which is different from having none.
    QCOMPARE(clipboard.text, std::optional<QString>(QString()));
    QVERIFY(lastInternalCopy().delta.isEmpty());
    QVERIFY(lastInternalCopy().plainText.isEmpty());
    QVERIFY(!controller.copiedImage());
  }

  // The paste steps in their order: each one that pastes ends the paste.
  void pasteRunsItsStepsInOrder_data() {
    // Flavours lists what the clipboard holds and hooks which hooks are set, both as words
    // separated by spaces. Called is the list of hooks that ran, in order, so a row also fails
    // when a later step was tried after one that had already pasted.
    QTest::addColumn<QString>("flavours");
    QTest::addColumn<QString>("hooks");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("called");
    QTest::newRow("the main hook first") << "html text image"
                                         << "main" << sq("[{'insert':'M\\n'}]") << "main";
    QTest::newRow("a declining main hook lets the copied image go in")
        << "html text"
        << "decline copied-image"
        << sq("[{'insert':{'image':'cos://n/k'},'attributes':{'style':'width: 20'}},{'insert':'\\n'}]")
        << "main";
    // The bold "H" read from the HTML gets a bold "!" from the hook, and the equal attributes
    // merge them into one insert. The image on the clipboard is left alone, as the HTML has
    // already ended the paste.
    QTest::newRow("HTML through the Delta hook")
        << "html text image"
        << "decline delta" << sq("[{'insert':'H!','attributes':{'bold':true}},{'insert':'\\n'}]")
        << "main delta";
    // Markdown comes before plain text: the clipboard also holds "T", yet only the italic "md"
    // arrives.
    QTest::newRow("a failing HTML read goes on to Markdown")
        << "failing-html markdown text"
        << "" << sq("[{'insert':'md','attributes':{'italic':true}},{'insert':'\\n'}]") << "";
    QTest::newRow("image bytes through their hook, at the selection's end")
        << "image text"
        << "image" << sq("[{'insert':{'image':'data:image/png;base64,AA=='}},{'insert':'\\n'}]") << "image";
    QTest::newRow("plain text through its hook") << "text"
                                                 << "text" << sq("[{'insert':'T-hooked\\n'}]") << "text";
    QTest::newRow("no plain text at all: the unprocessed hook")
        << ""
        << "unprocessed" << sq("[{'insert':'U\\n'}]") << "unprocessed";
    // The clipboard does hold "T" here, but reading it fails, so the result has to match the row
    // with an empty clipboard.
    QTest::newRow("a failing text read counts as none")
        << "failing-text"
        << "unprocessed" << sq("[{'insert':'U\\n'}]") << "unprocessed";
  }
  void pasteRunsItsStepsInOrder() {
    QFETCH(QString, flavours);
    QFETCH(QString, hooks);
    QFETCH(QString, expected);
    QFETCH(QString, called);
    test::FakeClipboard clipboard;
    // Skipping empty parts turns an empty cell into an empty list. The lookups below compare whole
    // words, so "failing-html" does not count as "html" and is asked for separately.
    const QStringList f = flavours.split(u' ', Qt::SkipEmptyParts);
    const QStringList h = hooks.split(u' ', Qt::SkipEmptyParts);
    if (f.contains(u"html"_qs) || f.contains(u"failing-html"_qs))
      clipboard.html = QStringLiteral("<p><b>H</b></p>");
    clipboard.failHtmlRead = f.contains(u"failing-html"_qs);
    if (f.contains(u"markdown"_qs)) clipboard.markdown = QStringLiteral("*md*");
    if (f.contains(u"text"_qs) || f.contains(u"failing-text"_qs)) clipboard.text = QStringLiteral("T");
    clipboard.failTextRead = f.contains(u"failing-text"_qs);
    // The length is given because a zero byte would end a C string, which would leave the array
    // empty.
    if (f.contains(u"image"_qs)) clipboard.image = QByteArray("\x00", 1);
    // The record of the last copy outlives a test. Left over from an earlier one, it could match
    // the clipboard text and paste a Delta in place of the plain text.
    recordInternalCopy({});

    RichTextController controller(dq("[{'insert':'\\n'}]"));
    QStringList calls;
    PasteHooks pasteHooks;
    // Stands for a hook that does its own pasting: it writes at the start of the document and
    // returns true to say the paste is done.
    const auto insertText = [&controller](const char* text) {
      controller.replaceText(0, 0, QString::fromLatin1(text));
      return true;
    };
    if (h.contains(u"main"_qs) || h.contains(u"decline"_qs)) {
      const bool pastes = h.contains(u"main"_qs);
      // The captures of a coroutine lambda live in the lambda object, not in the coroutine, so the
      // hook has to stay alive until its task has ended.
      pasteHooks.mainPaste = [&calls, pastes, insertText]() -> QCoro::Task<bool> {
        calls << QStringLiteral("main");
        // A declining hook skips the insertion through the short circuit, so it returns false with
        // the document untouched.
        co_return pastes&& insertText("M");
      };
    }
    if (h.contains(u"delta"_qs)) {
      pasteHooks.delta = [&calls](const Delta& delta, bool external) -> std::optional<Delta> {
        calls << QStringLiteral("delta");
        // The hook adds its mark only to content from outside, so the expected "H!" also shows
        // that HTML from the clipboard is passed on as external.
        if (!external) return std::nullopt;
        Delta out = delta;
        out.insert(QStringLiteral("!"), jq("{'bold':true}"));
        return out;
      };
    }
    if (h.contains(u"image"_qs)) {
      pasteHooks.imageBytes = [&calls](const QByteArray&) -> std::optional<QString> {
        calls << QStringLiteral("image");
        return QStringLiteral("data:image/png;base64,AA==");
      };
    }
    if (h.contains(u"text"_qs)) {
      pasteHooks.plainText = [&calls](const QString& text) {
        calls << QStringLiteral("text");
        return text + QStringLiteral("-hooked");
      };
    }
    if (h.contains(u"unprocessed"_qs)) {
      pasteHooks.unprocessed = [&calls, insertText]() -> QCoro::Task<bool> {
        calls << QStringLiteral("unprocessed");
        co_return insertText("U");
      };
    }
    controller.setPasteHooks(pasteHooks);
    if (h.contains(u"copied-image"_qs)) {
      controller.setCopiedImage(CopiedImage{QStringLiteral("cos://n/k"), QStringLiteral("width: 20")});
    }
    test::run(pasteIntoSelection(&controller))->get();
    QCOMPARE(controller.document(), Delta::fromJson(j(expected)).value());
    QCOMPARE(calls.join(u' '), called);
    // A copied image is used up by its paste: the controller forgets it, and the "T" on the
    // clipboard is replaced by an empty text.
    if (h.contains(u"copied-image"_qs)) {
      QVERIFY(!controller.copiedImage());
      QCOMPARE(clipboard.text, std::optional<QString>(QString()));
    }
  }

  // Plain text that is the last copy's text brings back that copy's Delta.
  void theLastCopysTextPastesItsDelta() {
    test::FakeClipboard clipboard;
    const Delta copied = dq("[{'insert':'x'},{'insert':{'image':'p'}}]");
    recordInternalCopy({copied, QStringLiteral("x[图片]")});
    clipboard.text = QStringLiteral("x[图片]");
    // The selection covers "a", so the paste replaces it. The text and the image take one position
    // each, which puts the caret at 2, before "b".
    RichTextController controller(dq("[{'insert':'ab\\n'}]"), TextSelection{0, 1});
    test::run(pasteIntoSelection(&controller))->get();
    QCOMPARE(controller.document(), dq("[{'insert':'x'},{'insert':{'image':'p'}},{'insert':'b\\n'}]"));
    QCOMPARE(controller.selection(), TextSelection::collapsed(2));
    // This text differs from the recorded copy, so it goes in as plain text at the caret, between
    // the image and "b", although the record still exists.
    clipboard.text = QStringLiteral("other");
    test::run(pasteIntoSelection(&controller))->get();
    QCOMPARE(controller.document(), dq("[{'insert':'x'},{'insert':{'image':'p'}},{'insert':'otherb\\n'}]"));
  }

  // The system clipboard keeps the HTML of a copy beside the text written after it.
  void theSystemClipboardKeepsHtmlBesideItsText() {
    SystemClipboardBridge bridge;
    // The order matters: HTML first, then its text. The first text written afterwards leaves the
    // HTML in place, the second one below clears it.
    test::run(bridge.writeHtml(QStringLiteral("<p>rich</p>")))->get();
    test::run(bridge.writePlainText(QStringLiteral("rich")))->get();
    // Only asks that the fragment is contained, since a platform clipboard may put more markup
    // around it.
    QVERIFY(test::run(bridge.readHtml())->get()->contains(QStringLiteral("<p>rich</p>")));
    QCOMPARE(test::run(bridge.readPlainText())->get(), std::optional(QStringLiteral("rich")));
    // A later plain copy replaces both.
    test::run(bridge.writePlainText(QStringLiteral("plain")))->get();
    QVERIFY(!test::run(bridge.readHtml())->get());
    QVERIFY(!test::run(bridge.readImage())->get());
  }

  void aDisposedControllerLeavesAnEmptyBox() {
    auto controller = std::make_unique<RichTextController>(
        dq("[{'insert':'text'},{'insert':{'image':'p'}},{'insert':'\\n'}]"));
    RichTextEditor editor(controller.get());
    // The controller is disposed but the object still exists until the end of the test, so the
    // editor has to let go on being told, not when the memory is freed.
    controller->dispose();
    QVERIFY(editor.controller() == nullptr);
    // An empty QTextDocument still has one block, whose separator counts as one character.
    QCOMPARE(editor.document()->characterCount(), 1);
    QVERIFY(editor.isReadOnly());
    QTest::keyClicks(&editor, QStringLiteral("ignored"));
    QCOMPARE(editor.document()->characterCount(), 1);
  }
};

// Makes the application object that the widgets need and runs the slots. The class with Q_OBJECT
// is declared in this source file, so the moc output has to be included after it.
QTEST_MAIN(RichTextEditorTest)
#include "test_rich_text_editor.moc"
