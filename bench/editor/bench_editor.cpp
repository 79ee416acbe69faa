// Types 200 characters into the middle of a document of 10,000 operations holding formulas, tables,
// images and to-dos, once in the rich-text editor with the app's own embed builders (those of a
// question's content field) and once in a plain QTextEdit holding the same text, and prints the mean
// time per character of each and their ratio (typing_ratio; the editor should stay within 2). Then it leaves
// the editor alone and counts its paints in the 2 s after it settled (idle_paints; an editor at rest paints
// nothing), and opens a file picker over it and times the picker's first paint (picker_paint_ms).
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>

#include "embed_forms.h"
#include "frame/views/file_dialogs.h"
#include "media/network_image_loader.h"
#include "media/views/media_installation.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/media_embeds/media_embeds_installation.h"
#include "richtext/media_sources.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::editor;

namespace {

constexpr int kOperations = 10000;
constexpr int kTyped = 200;
const QString kImage = QStringLiteral("https://media.test/p.png");

// A table of a formula row and a text row, with a caption, as question contents hold them.
Json tableEmbed(int n) {
  const Json text = Json::object({{"type", "text"}, {"text", std::to_string(n)}});
  const Json formula = Json::object({{"type", "latexInline"}, {"latex", "x_" + std::to_string(n)}});
  Json rows = Json::array();
  for (const Json& run : {formula, text}) {
    Json cells = Json::array();
    for (int c = 0; c < 4; ++c) cells.push_back(Json::object({{"runs", Json::array({run})}}));
    rows.push_back(Json::object({{"cells", cells}}));
  }
  const Json table = Json::object({{"id", toStdString(Uuid::generate().text())},
                                   {"version", 1},
                                   {"rows", rows},
                                   {"caption", "函数值表"}});
  return Json::object({{"table", table.dump()}});
}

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
        doc.insertEmbed(wrapCustom(Json::object({{"math", "x^2+" + std::to_string(i % 97) + "x+1"}})));
        break;
      case 2:
        doc.insert(QStringLiteral("求最小值"), bold);
        break;
      case 3:
        // An image now and then, a table four times in the whole document.
        if (i % 2400 == 3)
          doc.insertEmbed(tableEmbed(i));
        else if (i % 80 == 3)
          doc.insertEmbed(Json::object({{"image", toStdString(kImage)}}));
        else
          doc.insert(QStringLiteral("，"));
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

// The image the document shows, already in the loader's disk cache: drawn without the network.
void storeImage(media::NetworkImageLoader& loader) {
  QImage image(320, 180, QImage::Format_RGB32);
  image.fill(QColor(0x4A, 0x7A, 0xC8));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  const QString key = media::NetworkImageLoader::cacheKeyOf(imageProviderForUrl(kImage));
  QFile file(loader.diskCache().filePathFor(key));
  if (file.open(QIODevice::WriteOnly) && file.write(png) == png.size()) {
    file.close();
    loader.diskCache().recordStored(key, png.size());
  }
}

// Mean nanoseconds per character typed at the middle of the widget's text, laid out and painted each time.
qint64 keyNs = 0, paintNs = 0;
double typingCost(QTextEdit& edit) {
  keyNs = paintNs = 0;
  QTextCursor cursor = edit.textCursor();
  cursor.setPosition(edit.document()->characterCount() / 2);
  edit.setTextCursor(cursor);
  QCoreApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  qint64 mark = 0;
  for (int i = 0; i < kTyped; ++i) {
    const QString text(QChar(u'a' + i % 26));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, text);
    QApplication::sendEvent(&edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, text);
    QApplication::sendEvent(&edit, &release);
    keyNs += timer.nsecsElapsed() - mark;
    mark = timer.nsecsElapsed();
    edit.viewport()->repaint();
    paintNs += timer.nsecsElapsed() - mark;
    mark = timer.nsecsElapsed();
  }
  qInfo("key %.2f ms paint %.2f ms per char", keyNs / 1e6 / kTyped, paintNs / 1e6 / kTyped);
  return double(timer.nsecsElapsed()) / kTyped;
}

// Every paint of a widget in the window while it lives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  int paints = 0;
  QElapsedTimer sinceFirst;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_) {
      if (paints++ == 0) sinceFirst.start();
    }
    return false;
  }

 private:
  QWidget* window_;
};

void runFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The paints of the editor's window in the 2 s after a second with no input.
int paintsAtRest(QWidget& editor) {
  runFor(1000);
  PaintCounter counter(editor.window());
  runFor(2000);
  return counter.paints;
}

// Milliseconds from opening a file picker over the resting editor to its first paint (-1: none in 10 s).
qint64 pickerFirstPaintMs(QWidget& editor) {
  QFileDialog* picker = views::makeFileDialog(&editor, {.objectName = QStringLiteral("bench-picker")});
  PaintCounter counter(picker);
  QElapsedTimer timer;
  timer.start();
  picker->open();
  while (counter.paints == 0 && timer.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const qint64 ms = counter.paints > 0 ? timer.elapsed() : -1;
  picker->reject();
  delete picker;
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QTemporaryDir cache;
  media::NetworkImageLoader images(cache.path());
  storeImage(images);
  media::installMediaViews(&images);
  media_embeds::installMediaEmbeds(&images);
  const Delta doc = largeDocument();

  // What a question's content field draws with.
  RichTextEditorOptions options;
  options.builders = builders::editableProblemEmbedBuilders(
      {}, builders::mediaEmbedBuilders(std::nullopt, {}, {}, {}), {}, builders::EditableEmbedTaps{});
  RichTextController controller(doc);
  RichTextEditor editor(&controller, options);
  editor.resize(800, 600);
  editor.show();
  // The images come from the disk cache on the loader's own turns.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

  // The same characters: an object replacement character stands where each embed is.
  QString text;
  for (const DeltaOp& op : doc.ops()) text += op.isTextInsert() ? op.text() : QString(QChar(0xFFFC));
  text.chop(1);
  QTextEdit plain;
  plain.setUndoRedoEnabled(false);
  plain.setPlainText(text);
  plain.resize(800, 600);
  plain.show();

  // Side by side, several rounds: both meet the same load of the machine; the fastest of each counts.
  double baseline = 1e300, ours = 1e300;
  const QByteArray only = qgetenv("BENCH_ONLY");
  for (int round = 0; round < 3; ++round) {
    if (only != "editor") baseline = std::min(baseline, typingCost(plain));
    if (only != "plain") ours = std::min(ours, typingCost(editor));
  }
  const bool consistent = controller.length() == doc.length() + 3 * kTyped;
  // A blinking caret is not what an editor at rest costs.
  QApplication::setCursorFlashTime(0);
  const int idlePaints = paintsAtRest(editor);
  const qint64 pickerMs = pickerFirstPaintMs(editor);
  QTextStream out(stdout);
  out << "operations=" << doc.ops().size() << " typed=" << kTyped << " builders=" << options.builders.size()
      << Qt::endl;
  out << "plain_ns_per_char=" << qint64(baseline) << " editor_ns_per_char=" << qint64(ours) << Qt::endl;
  out << "typing_ratio=" << QString::number(ours / baseline, 'f', 2) << Qt::endl;
  out << "idle_paints=" << idlePaints << Qt::endl;
  out << "picker_paint_ms=" << pickerMs << Qt::endl;
  return consistent ? 0 : 1;
}
