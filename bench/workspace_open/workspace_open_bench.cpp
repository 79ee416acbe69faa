// Opens a generated spectrum (the generator of bench_decode) from the local cache through the guarded
// open, as a double click in the author's library does, and times it to the first painted frame of the
// workspace. The figure is a ratio to the sum, measured in the same run, of what the open cannot do
// without: decoding the cache file's bytes, laying out the tree and painting it whole (bench_mindmap's
// steps). Also the peak memory of the open beyond that of opening an empty spectrum, over the file's
// size. Printed for 5,000 and 20,000 nodes: the open stays linear. Under each size, the share of the open
// each of its phases took.
//
//   bench_workspace_open [--rounds N] [--nodes M]   N opens per size (default 5; medians are printed), of
//                                                   M nodes only (default 5,000 and 20,000)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "frame/router/router.h"
#include "frame/theme/theme_scope.h"
#include "large_spectrum.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/guarded_open.h"
#include "spectrum/document/local_cache.h"
#include "spectrum/workspace/mindmap_route_scope.h"
#include "spectrum/workspace/mindmap_tree_view.h"
#include "spectrum/workspace/workspace_page.h"
#include "workspace_fixture.h"

using namespace vorlen;

namespace {

constexpr qint64 kLarge = 1;
constexpr qint64 kEmpty = 2;
constexpr int kTile = 2048;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

qint64 statusKb(const char* field) {
  QFile file(QStringLiteral("/proc/self/status"));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

// Lets the peak of resident memory start again from what is resident now.
void resetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// The seed: the author owns the large spectrum (its tree replaced below) and an empty one.
Json seed() {
  Json s = test::spectrumSeed();
  s["spectra"].push_back(parseJson(R"({"id": 2, "spectrumVersion": 1,
    "owner": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d", "spectrumName": "空题谱",
    "tree": [{"title": "起点", "kind": "section"}]})"));
  return s;
}

// Waits for the first frame the workspace's tree paints with the opened tree in it.
class FirstTreeFrame : public QObject {
 public:
  bool painted = false;
  // When that frame's paint began, and before each event the application delivers meanwhile.
  std::function<void()> onPaintBegins;
  std::function<void()> onEvent;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (onEvent && !painted) onEvent();
    if (event->type() != QEvent::Paint || painted || !watched->parent()) return false;
    auto* tree = qobject_cast<workspace::MindmapTreeView*>(watched->parent());
    if (tree && watched == tree->viewport() && !tree->layout().cards.empty()) {
      if (onPaintBegins) onPaintBegins();
      // The paint and its flush end before the next turn of the event loop.
      QTimer::singleShot(0, this, [this] { painted = true; });
    }
    return false;
  }
};

// The author's library window: a router whose editor route is the app's.
struct AppWindow {
  QWidget window;
  state::StateScope* scope = nullptr;
  router::Router* router = nullptr;

  explicit AppWindow(test::AuthorApp& app) {
    window.resize(1200, 800);
    theme::ThemeScope* theme = nullptr;
    QVBoxLayout* scoped = test::themedScope(window, app, false, theme, scope);
    state::StateContainer* c = app.container.get();
    router::RouterConfig config;
    config.routes = {
        router::Route::page(QStringLiteral("home"), QStringLiteral("/"),
                            [](const router::RouterState&) -> QWidget* { return new QWidget; }),
        router::Route::page(
            QStringLiteral("mindmapEdit"), QStringLiteral("/mindmap/:spectrumId"),
            [c](const router::RouterState& state) { return workspace::buildMindmapEditorPage(*c, state); })};
    router = new router::Router(config, &window);
    scoped->addWidget(router->view());
    router->start();
    window.show();
  }
};

struct Open {
  double ms = -1;
  double peakMb = 0;
  // When the editor route came, the working copy was read, and the tree's first frame began to paint
  // (the frame ends the open).
  double routeMs = -1, copyMs = -1, paintMs = -1;
};

// One open in a fresh app (a new start of the program over the same cache folder).
Open openOnce(test::StandInHost& host, qint64 spectrumId) {
  test::AuthorApp app(host.server, host.folder.path());
  AppWindow w(app);
  QCoreApplication::processEvents();
  FirstTreeFrame frame;
  qApp->installEventFilter(&frame);
  auto checker = app.container->read(spectrum::mindmapOpenLockCheckerProvider);
  resetPeak();
  const qint64 before = statusKb("VmRSS:");
  QElapsedTimer timer;
  timer.start();
  spectrum::GuardedOpenOptions options;
  options.router = w.router;
  spectrum::navigateToMindmapEditGuarded(&w.window, checker, spectrumId, options);
  QDeadlineTimer deadline(120000);
  Open out;
  const auto now = [&] { return double(timer.nsecsElapsed()) / 1e6; };
  frame.onPaintBegins = [&] { out.paintMs = now(); };
  // Each mark at the first event that sees it reached.
  frame.onEvent = [&] {
    if (out.routeMs < 0 && w.router->depth() > 1) out.routeMs = now();
    const auto* copy = app.container->peek(spectrum::editMindmapInitProvider);
    if (out.copyMs < 0 && copy && copy->valueOrNull()) out.copyMs = now();
  };
  while (!frame.painted && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  if (frame.painted) out.ms = now();
  out.peakMb = double(statusKb("VmHWM:") - before) / 1024;
  qApp->removeEventFilter(&frame);
  return out;
}

void paintTiled(QImage& tile, const QSizeF& size,
                const std::function<void(QPainter&, const QRectF&)>& paint) {
  for (double y = 0; y < size.height(); y += kTile) {
    for (double x = 0; x < size.width(); x += kTile) {
      tile.fill(Qt::white);
      QPainter p(&tile);
      p.translate(-x, -y);
      paint(p, QRectF(x, y, kTile, kTile));
    }
  }
}

// What the open cannot do without, on the same bytes: decode, layout, the whole tree painted.
struct Floor {
  double decodeMs = 0, layoutMs = 0, paintMs = 0;
  double sum() const { return decodeMs + layoutMs + paintMs; }
};

Floor floorOf(const QByteArray& file) {
  Floor f;
  QElapsedTimer timer;
  timer.start();
  const std::optional<spectrum::MindmapLocalCacheEntry> entry =
      spectrum::MindmapLocalCache::decode(file, kLarge);
  f.decodeMs = double(timer.nsecsElapsed()) / 1e6;
  if (!entry) qFatal("the cache file does not read");
  const Spectrum& s = *entry->copy.editSpectrum.spectrum;
  const spectrum::NodeList nodes = spectrum::shareNodes(s.nodes);
  auto index = std::make_shared<const spectrum::MindMapIndex>(
      spectrum::MindMapIndex::build(nodes, s.rootNodeOrder, true));

  theme::ThemeScope scope(theme::themeFor({}, theme::Brightness::light));
  auto* view = new workspace::MindmapTreeView(&scope);
  view->resize(1200, 800);
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(view);
  const QFont titleFont = theme.font(theme.typography.body);
  const workspace::LayoutOptions cards;
  timer.start();
  workspace::MindmapLayoutEngine engine(titleFont, theme.font(theme.typography.small));
  engine.layout(*index, cards);
  f.layoutMs = double(timer.nsecsElapsed()) / 1e6;

  view->setIndex(index, cards);
  QImage tile(kTile, kTile, QImage::Format_ARGB32_Premultiplied);
  timer.start();
  paintTiled(tile, view->layout().size,
             [&](QPainter& p, const QRectF& exposed) { view->paintContent(p, exposed); });
  f.paintMs = double(timer.nsecsElapsed()) / 1e6;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int rounds = 5;
  std::vector<int> sizes{5000, 20000};
  for (int i = 1; i + 1 < argc; ++i) {
    if (qstrcmp(argv[i], "--rounds") == 0) rounds = std::max(1, atoi(argv[i + 1]));
    if (qstrcmp(argv[i], "--nodes") == 0) sizes = {std::max(1, atoi(argv[i + 1]))};
  }
  QTextStream out(stdout);
  out << "nodes   file_MB  open_ms  decode_ms  layout_ms  paint_ms  open_to_paint_ratio  open_peak_MB  "
         "peak_over_file\n";
  for (const int nodes : sizes) {
    test::StandInHost host(seed());
    auto& docs = host.documents();
    // A new app may take the lock at once: the one before never comes back.
    docs.lockHoldMs = 1;
    Spectrum large = bench::makeLargeSpectrum(nodes);
    standin::StoredSpectrum& stored = host.stored(kLarge);
    stored.nodes = large.nodes;
    stored.rootNodeOrder = {large.nodes.front().id};
    stored.flows = large.problemPaths.value_or(std::vector<SolutionFlow>{});

    // The local cache holds the server's version: the open reads it and fetches no nodes.
    spectrum::MindmapLocalCache cache(host.folder.path());
    const EditSpectrum edit = standin::storedEditSpectrum(host.server, kLarge);
    const std::optional<qint64> version = edit.spectrum ? edit.spectrum->spectrumVersion : std::nullopt;
    const QByteArray file = spectrum::MindmapLocalCache::encode(edit, edit, kLarge, version, {});
    test::runTask(cache.write(edit, edit, kLarge, version, {}));

    std::vector<double> opens, floors, decodes, layouts, paints, peaks, emptyPeaks, routes, copies, frames;
    for (int round = 0; round < rounds; ++round) {
      const Floor f = floorOf(file);
      floors.push_back(f.sum());
      decodes.push_back(f.decodeMs);
      layouts.push_back(f.layoutMs);
      paints.push_back(f.paintMs);
      emptyPeaks.push_back(openOnce(host, kEmpty).peakMb);
      const Open o = openOnce(host, kLarge);
      if (o.ms < 0) {
        out << "the workspace of " << nodes << " nodes painted nothing within two minutes\n";
        return 1;
      }
      opens.push_back(o.ms);
      peaks.push_back(o.peakMb);
      routes.push_back(o.routeMs);
      copies.push_back(o.copyMs);
      frames.push_back(o.paintMs);
    }
    const double fileMb = double(file.size()) / (1024 * 1024);
    const double peak = median(peaks), emptyPeak = median(emptyPeaks);
    out << nodes << "  " << QString::number(fileMb, 'f', 1) << "  " << QString::number(median(opens), 'f', 1)
        << "  " << QString::number(median(decodes), 'f', 1) << "  "
        << QString::number(median(layouts), 'f', 1) << "  " << QString::number(median(paints), 'f', 1) << "  "
        << QString::number(median(opens) / median(floors), 'f', 2) << "  " << QString::number(peak, 'f', 1)
        << "  " << QString::number((peak - emptyPeak) / fileMb, 'f', 2) << Qt::endl;
    // Each phase's share of the open: where the next reader looks first.
    const double open = median(opens);
    const double marks[] = {0, median(routes), median(copies), median(frames), open};
    const char* phases[] = {"editor route", "working copy (lock, cache file, checks)",
                            "document and tree (state, fingerprints, card checks, layout)", "first frame"};
    out << "  phases:";
    for (size_t i = 0; i < std::size(phases); ++i) {
      const double ms = std::max(0.0, marks[i + 1] - marks[i]);
      out << (i ? ", " : " ") << phases[i] << " " << QString::number(ms, 'f', 0) << " ms ("
          << QString::number(100 * ms / open, 'f', 0) << "%)";
    }
    out << Qt::endl;
  }
  return 0;
}
