// The mind map of the 5,000-node seed: whole-map layout and paint, each as a ratio to painting 5,000 plain
// rectangles with a text line in this run, and the relayout after one title edit as a ratio to the first
// layout. Each figure is the median of several rounds.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

#include "frame/theme/theme_scope.h"
#include "spectrum/workspace/mindmap_tree_view.h"
#include "stand_in_spectrum.h"

using namespace vorlen;

namespace {

constexpr int kRounds = 7;
constexpr int kTile = 2048;

double medianMs(const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < kRounds; ++i) {
    QElapsedTimer timer;
    timer.start();
    run();
    times.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Paints the whole area tile by tile, as a viewport scrolled over it would.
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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const standin::StoredSpectrum seed = standin::generatedSpectrum(4, QStringLiteral("五千节点大题谱"), 5000);
  const spectrum::NodeList nodes = spectrum::shareNodes(seed.nodes);
  auto index = std::make_shared<const spectrum::MindMapIndex>(
      spectrum::MindMapIndex::build(nodes, seed.rootNodeOrder, true));

  theme::ThemeScope scope(theme::themeFor({}, theme::Brightness::light));
  auto* view = new workspace::MindmapTreeView(&scope);
  view->resize(1200, 800);
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(view);
  QFont titleFont = theme.font(theme.typography.body);

  QImage tile(kTile, kTile, QImage::Format_ARGB32_Premultiplied);
  // What the workspace feeds the cards and lines: a local edge dashed now and then, flags and warnings.
  workspace::LayoutOptions cards;
  cards.syncStateOf = [](const ServerNode& node) {
    return qHash(node.id) % 13 == 0 ? spectrum::NodeSyncVisualState::unsavedDraft
                                    : spectrum::NodeSyncVisualState::synced;
  };
  cards.branchLineOf = [](const ServerNode&,
                          const ServerNode& child) -> std::optional<spectrum::BranchLinePaint> {
    if (qHash(child.id) % 10 != 0) return std::nullopt;
    return spectrum::BranchLinePaint{spectrum::BranchLineColour::defaultLine,
                                     spectrum::MindmapBranchLineStyle::dashed, 2};
  };
  cards.destructiveOf = [](const ServerNode& node) { return qHash(node.id) % 29 == 0; };
  cards.flaggedOf = [](const ServerNode& node) { return qHash(node.id) % 7 == 0; };
  cards.issueTextOf = [](const ServerNode& node) {
    return qHash(node.id) % 11 == 0 ? QStringLiteral("缺少解析") : QString();
  };

  // What the map is measured against: 5,000 rectangles with a line of text, in a column as tall as the map.
  view->setIndex(index, cards);
  const QSizeF mapSize = view->layout().size;
  std::vector<QRectF> boxes;
  const double rowHeight = mapSize.height() / 5000.0;
  for (int i = 0; i < 5000; ++i)
    boxes.emplace_back(16 + (i % 7) * 60, i * rowHeight, 120, std::max(20.0, rowHeight - 2));
  const double baseline = medianMs([&] {
    paintTiled(tile, mapSize, [&](QPainter& p, const QRectF& exposed) {
      p.setFont(titleFont);
      for (int i = 0; i < 5000; ++i) {
        if (!exposed.intersects(boxes[size_t(i)])) continue;
        p.fillRect(boxes[size_t(i)], QColor(0xEE, 0xF0, 0xF4));
        p.drawText(boxes[size_t(i)], Qt::AlignVCenter, QStringLiteral("节点 %1").arg(i + 1));
      }
    });
  });

  const double layout = medianMs([&] {
    workspace::MindmapLayoutEngine engine(titleFont, theme.font(theme.typography.small));
    engine.layout(*index, cards);
  });
  const double paint = medianMs([&] {
    paintTiled(tile, mapSize, [&](QPainter& p, const QRectF& exposed) { view->paintContent(p, exposed); });
  });

  // One title edited: the engine has measured every other card already.
  workspace::MindmapLayoutEngine engine(titleFont, theme.font(theme.typography.small));
  engine.layout(*index, cards);
  const double first = medianMs([&] {
    workspace::MindmapLayoutEngine fresh(titleFont, theme.font(theme.typography.small));
    fresh.layout(*index, cards);
  });
  // The documents after each edit are built beforehand, sharing every node but the edited one, as the
  // history's entries do: the figure is the layout's.
  std::vector<spectrum::MindMapIndex> edits;
  for (int round = 0; round < kRounds; ++round) {
    spectrum::NodeList edited = nodes;
    ServerNode node = *edited[2500];
    node.title = QStringLiteral("[{\"insert\":\"改过的标题 %1\\n\"}]").arg(round);
    edited[2500] = spectrum::shareNode(node);
    edits.push_back(spectrum::MindMapIndex::build(edited, seed.rootNodeOrder, true));
  }
  size_t round = 0;
  const double relayout = medianMs([&] { engine.layout(edits[round++], cards); });
  if (qEnvironmentVariableIsSet("MINDMAP_PROFILE_RELAYOUT")) {
    for (int i = 0; i < qEnvironmentVariableIntValue("MINDMAP_PROFILE_RELAYOUT"); ++i)
      engine.layout(edits[size_t(i) % edits.size()], cards);
  }

  QTextStream out(stdout);
  out << "mind map of 5,000 nodes, " << int(mapSize.width()) << " x " << int(mapSize.height()) << " px\n";
  out << "baseline: 5,000 rectangles with a text line painted in " << QString::number(baseline, 'f', 2)
      << " ms\n";
  out << "whole-map layout / baseline: " << QString::number(layout / baseline, 'f', 2) << "\n";
  out << "whole-map paint / baseline: " << QString::number(paint / baseline, 'f', 2) << "\n";
  out << "relayout after one title edit / first layout: " << QString::number(relayout / first, 'f', 3)
      << "\n";
  out << "(layout " << QString::number(first, 'f', 2) << " ms, relayout " << QString::number(relayout, 'f', 2)
      << " ms, paint " << QString::number(paint, 'f', 2) << " ms)\n";
  return 0;
}
