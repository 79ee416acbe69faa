// Types 200 characters into the middle of a document of 10,000 operations with mixed embeds, once in the
// rich-text editor and once in a plain QTextEdit holding the same text, and prints the mean time per
// character of each and their ratio (typing_ratio; the editor should stay within 2).
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextEdit>
#include <QTextStream>

#include "embed_forms.h"
#include "richtext/editor/rich_text_editor.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::editor;

namespace {

constexpr int kOperations = 10000;
constexpr int kTyped = 200;

Delta largeDocument() {
  Delta doc;
  const Json bold = Json::object({{"bold", true}});
  const Json bullet = Json::object({{"list", "bullet"}});
  for (int i = 0; doc.ops().size() < size_t(kOperations - 1); ++i) {
    switch (i % 8) {
      case 0:
        doc.insert(QStringLiteral("二次函数的图像与性质 "));
        break;
      case 1:
        doc.insertEmbed(wrapCustom(Json::object({{"math", "x^2+1"}})));
        break;
      case 2:
        doc.insert(QStringLiteral("求最小值"), bold);
        break;
      case 3:
        doc.insertEmbed(Json::object({{"image", "https://media.test/p.png"}}));
        break;
      case 4:
        doc.insert(QStringLiteral(" 并说明理由。"));
        break;
      case 5:
        doc.insert(QStringLiteral("\n"), i % 16 == 5 ? bullet : Json(nullptr));
        break;
      case 6:
        doc.insertEmbed(wrapCustom(Json::object({{"author_todo", "{\"content\":\"复核\"}"}})));
        break;
      default:
        doc.insert(QStringLiteral("\n"));
        break;
    }
  }
  doc.insert(QStringLiteral("\n"));
  return doc;
}

// Mean nanoseconds per character typed at the middle of the widget's text, laid out and painted each time.
double typingCost(QTextEdit& edit) {
  QTextCursor cursor = edit.textCursor();
  cursor.setPosition(edit.document()->characterCount() / 2);
  edit.setTextCursor(cursor);
  QCoreApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < kTyped; ++i) {
    const QString text(QChar(u'a' + i % 26));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, text);
    QApplication::sendEvent(&edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, text);
    QApplication::sendEvent(&edit, &release);
    edit.viewport()->repaint();
  }
  return double(timer.nsecsElapsed()) / kTyped;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  const Delta doc = largeDocument();

  RichTextController controller(doc);
  RichTextEditor editor(&controller);
  editor.resize(800, 600);
  editor.show();

  // The same characters: an object replacement character stands where each embed is.
  QString text;
  for (const DeltaOp& op : doc.ops()) text += op.isTextInsert() ? op.text() : QString(QChar(0xFFFC));
  text.chop(1);
  QTextEdit plain;
  plain.setUndoRedoEnabled(false);
  plain.setPlainText(text);
  plain.resize(800, 600);
  plain.show();

  const double baseline = typingCost(plain);
  const double ours = typingCost(editor);
  const bool consistent = controller.length() == doc.length() + kTyped;
  QTextStream out(stdout);
  out << "operations=" << doc.ops().size() << " typed=" << kTyped << Qt::endl;
  out << "plain_ns_per_char=" << qint64(baseline) << " editor_ns_per_char=" << qint64(ours) << Qt::endl;
  out << "typing_ratio=" << QString::number(ours / baseline, 'f', 2) << Qt::endl;
  return consistent ? 0 : 1;
}
