// Pastes a large plain text into a lecture body on its node's edit page against the stand-in, as an
// author does (the system clipboard, Ctrl+V in the body), then presses "确定", the save bar's "保存" and
// "同步". For each step it prints the longest time the UI thread did not come back to its event loop,
// also as a ratio to one Delta-to-JSON encoding of the pasted body measured in the same run, and the size
// of the local cache over the body's UTF-8 size. A paste past the plain-text limit is refused: its row
// shows the refusal and no later step.
//
//   bench_huge_paste [--mb M ...]   the pasted sizes in MB (default 0.25, the limit, and 3.5)
#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include "frame/errors/error_views.h"
#include "node_edit_page_world.h"
#include "richtext/editor/rich_text_editor.h"
#include "spectrum/workspace/workspace_bars.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_edit_page;

namespace {

// The longest gap between two turns of the event loop while it runs, less the tick itself.
class StallMeter : public QObject {
 public:
  StallMeter() {
    tick_.setInterval(kTickMs);
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, [this] {
      const qint64 gap = clock_.restart();
      worst_ = std::max(worst_, gap - kTickMs);
    });
  }
  void start() {
    worst_ = 0;
    clock_.start();
    tick_.start();
  }
  qint64 stop() {
    // What the step blocked after the last tick counts too.
    worst_ = std::max(worst_, clock_.elapsed() - kTickMs);
    tick_.stop();
    return std::max<qint64>(worst_, 0);
  }

 private:
  static constexpr int kTickMs = 5;
  QTimer tick_;
  QElapsedTimer clock_;
  qint64 worst_ = 0;
};

// Lines of a lecture, repeated to about that many bytes of UTF-8.
QString lectureText(double megabytes) {
  const QString line =
      QStringLiteral("二次函数 y = ax² + bx + c 的图像是一条抛物线，开口方向由 a 的符号决定。\n");
  const qsizetype lineBytes = line.toUtf8().size();
  const auto lines = qsizetype(megabytes * 1024 * 1024 / double(lineBytes));
  QString text;
  text.reserve(line.size() * lines);
  for (qsizetype i = 0; i < lines; ++i) text += line;
  return text;
}

// The files the cache keeps (not one it is writing now).
qint64 cacheBytes(const QString& folder) {
  qint64 total = 0;
  QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    if (!path.endsWith(QLatin1String(".tmp"))) total += QFileInfo(path).size();
  }
  return total;
}

// The cache's size once its writer has been quiet for a while (it writes on its own thread).
qint64 settledCacheBytes(const QString& folder) {
  QElapsedTimer quiet;
  quiet.start();
  qint64 last = cacheBytes(folder);
  waitFor(
      [&] {
        const qint64 now = cacheBytes(folder);
        if (now != last) {
          last = now;
          quiet.restart();
        }
        return quiet.elapsed() > 500;
      },
      10000);
  return last;
}

QStringList toastTexts() {
  QStringList texts;
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* toast : top->findChildren<errors::ErrorToast*>()) texts << toast->text();
  return texts;
}

struct Row {
  double mb = 0;
  qint64 encodeMs = 0;
  qint64 pasteMs = -1, confirmMs = -1, saveMs = -1, syncMs = -1;
  double cacheOverBody = 0;
  double savedCacheOverBody = 0;
  QString refusal;
};

// Runs one step under the meter until `done` holds (or a minute passed): its worst stall, -1 if it never
// finished.
qint64 measured(StallMeter& meter, const std::function<void()>& step, const std::function<bool()>& done) {
  meter.start();
  step();
  const bool finished = waitFor(done, 60000);
  const qint64 worst = meter.stop();
  return finished ? worst : -1;
}

Row run(double megabytes) {
  Row row{.mb = megabytes};
  const QString text = lectureText(megabytes);
  PageWorld world;
  NodeEditPage* page = world.open(QStringLiteral("单调"));
  if (!page) qFatal("the node page did not open");
  RichTextController* body = bodyOf(page);
  auto* editor = page->findChild<node_fields::IntroBodyEditor*>()->editor();
  const qint64 before = body->length();
  StallMeter meter;

  QGuiApplication::clipboard()->setText(text);
  editor->setFocus();
  body->updateSelection(richtext::editor::TextSelection::collapsed(body->length() - 1));
  row.pasteMs = measured(
      meter, [editor] { QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier); },
      [&] {
        const bool shownAsEdit = page->body()->confirmDecision().press ==
                                 node_sessions::NodeEditorConfirmPressSemantics::commitSave;
        return (body->length() > before && shownAsEdit) || !toastTexts().isEmpty();
      });
  if (body->length() <= before) {
    row.refusal = toastTexts().join(u' ');
    return row;
  }
  {
    QElapsedTimer timer;
    timer.start();
    const qsizetype encoded = body->document().toJsonText().size();
    row.encodeMs = std::max<qint64>(timer.elapsed(), 1);
    (void)encoded;
  }
  row.confirmMs = measured(
      meter, [&] { world.press(page); }, [&] { return !world.w->editPage(0); });
  auto* bar = world.w->window.findChild<workspace::SaveSyncBar*>();
  auto* save = bar ? bar->findChild<QAbstractButton*>(QStringLiteral("mindmap-save-button")) : nullptr;
  auto* sync = bar ? bar->findChild<QAbstractButton*>(QStringLiteral("mindmap-sync-button")) : nullptr;
  if (!save || !sync) qFatal("the save bar has no save or sync button");
  row.saveMs = measured(
      meter, [save] { save->click(); }, [&] { return world.app.state().savedLocally; });
  const qint64 bodyBytes = text.toUtf8().size();
  row.savedCacheOverBody = double(settledCacheBytes(world.app.cacheFolder)) / double(bodyBytes);
  const qint64 version = world.host.server.spectra()[1].version;
  row.syncMs = measured(
      meter, [sync] { sync->click(); },
      [&] { return world.host.server.spectra()[1].version == version + 1 && !world.app.state().isSyncing; });
  row.cacheOverBody = double(settledCacheBytes(world.app.cacheFolder)) / double(bodyBytes);
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<double> sizes;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i + 1 < args.size(); ++i)
    if (args[i] == u"--mb") sizes.push_back(args[++i].toDouble());
  if (sizes.empty()) sizes = {0.25, 3.5};
  QTextStream out(stdout);
  out << "paste_MB  encode_ms  paste_stall_ms  confirm_stall_ms  save_stall_ms  sync_stall_ms  "
         "worst_stall_over_encode  saved_cache_over_body  synced_cache_over_body\n";
  for (const double mb : sizes) {
    const Row row = run(mb);
    if (!row.refusal.isEmpty()) {
      out << QString::number(mb, 'f', 1) << "  refused: " << row.refusal << "  paste_stall_ms " << row.pasteMs
          << "\n";
      continue;
    }
    const qint64 worst = std::max({row.pasteMs, row.confirmMs, row.saveMs, row.syncMs});
    out << QString::number(mb, 'f', 1) << "  " << row.encodeMs << "  " << row.pasteMs << "  " << row.confirmMs
        << "  " << row.saveMs << "  " << row.syncMs << "  "
        << QString::number(double(worst) / double(row.encodeMs), 'f', 1) << "  "
        << QString::number(row.savedCacheOverBody, 'f', 2) << "  "
        << QString::number(row.cacheOverBody, 'f', 2) << "\n";
    out.flush();
  }
  return 0;
}
