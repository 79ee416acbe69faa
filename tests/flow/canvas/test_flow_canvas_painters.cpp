// The rail and grid painters drawn into images: the rail, connectors, fork and join, dots and grid lines
// where the layout puts them, in the colours of their roles, and when they repaint.
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "flow/canvas/flow_canvas_painters.h"
#include "flow_fixtures.h"
#include "frame/helpers/grid_lines.h"
#include "frame/theme/app_theme.h"

using namespace vorlen;
using namespace vorlen::flow_canvas;
using namespace flow_fixtures;

namespace {

const theme::AppTheme kTheme = theme::themeFor({}, theme::Brightness::light);

FlowCanvasLayout layoutOf(const QString& segments, const QString& edges) {
  const SolutionFlow flow = flowFrom(segments, edges);
  FlowCanvasLayoutInputs in;
  in.viewportSize = QSizeF(600, 700);
  in.minimumSize = in.viewportSize;
  return layoutFlowCanvas(flow.segments, flow.edges, {}, in);
}

QImage draw(const FlowRailPainter& painter, const QSize& size = {600, 700}) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  painter.paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

// How far a pixel is from a colour, summed over the channels.
int distance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}
bool isColour(const QImage& image, QPointF at, QColor expected, int tolerance = 40) {
  return distance(image.pixelColor(int(at.x()), int(at.y())), expected) <= tolerance;
}
QColor over(QColor colour, double opacity) {
  return QColor::fromRgbF(float(colour.redF() * opacity + (1 - opacity)),
                          float(colour.greenF() * opacity + (1 - opacity)),
                          float(colour.blueF() * opacity + (1 - opacity)));
}

}  // namespace

class FlowCanvasPaintersTest : public QObject {
  Q_OBJECT
 private slots:
  void aSingleCardStep() {
    const FlowCanvasLayout layout = layoutOf("A", "");
    const FlowRailPainter rail = FlowRailPainter::of(layout.rail, kTheme, std::nullopt);
    const QImage image = draw(rail);
    const QRectF card = layout.placements().find(idOf('A'))->rect();
    const double x = layout.rail->railX;
    const FlowStepBand& band = layout.rail->bands.front();
    const QColor connector = over(kTheme.colors.mutedForeground, 0.4);
    // The rail, the connector into the middle of the card's left edge, the way back below the card to
    // the rail at the band's end, and its dot.
    QVERIFY(isColour(image, {x, (layout.rail->railTop + band.end) / 2}, kTheme.colors.primary));
    QVERIFY(isColour(image, {(x + card.left()) / 2, card.center().y()}, connector));
    QVERIFY(isColour(image, {card.center().x(), (card.bottom() + band.end) / 2}, connector));
    QVERIFY(isColour(image, {(x + card.center().x()) / 2, band.end}, connector));
    QVERIFY(isColour(image, {x + 3, band.end}, kTheme.colors.primary));
    QVERIFY(isColour(image, {x + 3, card.center().y()}, Qt::white, 100) ||
            isColour(image, {x + 3, card.center().y()}, connector));
    QVERIFY(isColour(image, {card.center().x(), card.center().y()}, Qt::white));
  }

  void aParallelStepForksAndJoins() {
    const FlowCanvasLayout layout = layoutOf("A@k B@k C@k", "");
    const FlowRailPainter rail = FlowRailPainter::of(layout.rail, kTheme, std::nullopt);
    const QImage image = draw(rail);
    const QColor connector = over(kTheme.colors.mutedForeground, 0.4);
    const QRectF a = layout.placements().find(idOf('A'))->rect();
    const QRectF b = layout.placements().find(idOf('B'))->rect();
    const QRectF c = layout.placements().find(idOf('C'))->rect();
    const double x = layout.rail->railX;
    const double mid = (a.center().y() + c.center().y()) / 2;
    // The stub to the fork point and its dot; the straight line to the middle card; the brackets up and
    // down; the join on the right with the lines from the second and third cards.
    QVERIFY(isColour(image, {x + 12, mid}, connector));
    QVERIFY(isColour(image, {x + 24, mid}, kTheme.colors.primary));
    QVERIFY(isColour(image, {x + 32, b.center().y()}, connector));
    QVERIFY(isColour(image, {x + 24, (a.center().y() + mid) / 2}, connector));
    QVERIFY(isColour(image, {x + 24, (c.center().y() + mid) / 2}, connector));
    const double join = b.right() + 16;
    QVERIFY(isColour(image, {join, (a.center().y() + b.center().y()) / 2}, connector));
    QVERIFY(isColour(image, {(b.right() + join) / 2, b.center().y()}, connector));
    QVERIFY(isColour(image, {(c.right() + join) / 2, c.center().y()}, connector));
    QVERIFY(isColour(image, {(a.right() + join) / 2, a.center().y()}, connector));
    // The first card has no line to the join of its own: the join starts at its height.
    QVERIFY(isColour(image, {x + 3, layout.rail->bands.front().end}, kTheme.colors.primary));
  }

  void theSelectedBandStandsOut() {
    const FlowCanvasLayout layout = layoutOf("A B", "A>B");
    const QRectF a = layout.placements().find(idOf('A'))->rect();
    const QRectF b = layout.placements().find(idOf('B'))->rect();
    const double x = layout.rail->railX;
    const QImage image = draw(FlowRailPainter::of(layout.rail, kTheme, idOf('B')));
    QVERIFY(isColour(image, {(x + b.left()) / 2, b.center().y()}, kTheme.colors.primary));
    QVERIFY(isColour(image, {(x + a.left()) / 2, a.center().y()}, over(kTheme.colors.mutedForeground, 0.15)));
  }

  void repaints() {
    const FlowCanvasLayout layout = layoutOf("A B", "A>B");
    const FlowRailPainter plain = FlowRailPainter::of(layout.rail, kTheme, std::nullopt);
    QVERIFY(!FlowRailPainter::of(layout.rail, kTheme, std::nullopt).shouldRepaint(plain));
    QVERIFY(FlowRailPainter::of(layout.rail, kTheme, idOf('A')).shouldRepaint(plain));
    // Every new layout result repaints, even an equal one.
    QVERIFY(FlowRailPainter::of(layoutOf("A B", "A>B").rail, kTheme, std::nullopt).shouldRepaint(plain));
    theme::AppTheme other = kTheme;
    other.colors.primary = Qt::red;
    QVERIFY(FlowRailPainter::of(layout.rail, other, std::nullopt).shouldRepaint(plain));
    const CanvasGridPainter grid = CanvasGridPainter::of(layout, kTheme);
    QVERIFY(!CanvasGridPainter::of(layout, kTheme).shouldRepaint(grid));
    other.colors.border = Qt::red;
    QVERIFY(CanvasGridPainter::of(layout, other).shouldRepaint(grid));
  }

  void theGrid() {
    CanvasGridPainter grid{{50, -30}, QRectF(0, 0, 200, 120), Qt::black};
    QImage image(200, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    grid.paint(p, QRectF(0, 0, 200, 120));
    p.end();
    const QColor line = over(Qt::black, 0.15);
    // Columns at 10, 50, 90, ...; rows at 10, 50, 90 (−30 modulo 40).
    for (const int x : {10, 50, 90, 130, 170}) QVERIFY(isColour(image, {double(x), 25.0}, line, 12));
    QVERIFY(isColour(image, {30.0, 25.0}, Qt::white, 3));
    for (const int y : {10, 50, 90}) QVERIFY(isColour(image, {25.0, double(y)}, line, 12));
    // An exposed strip draws only the lines that meet it.
    image.fill(Qt::white);
    QPainter strip(&image);
    grid.paint(strip, QRectF(0, 40, 200, 20));
    strip.end();
    QVERIFY(isColour(image, {10.0, 25.0}, Qt::white, 3));
    QVERIFY(isColour(image, {10.0, 45.0}, line, 12));
    // Far down a long canvas the lines keep their places.
    CanvasGridPainter far{{50, -30}, QRectF(0, 0, 200, 2'000'000), Qt::black};
    image.fill(Qt::white);
    QPainter down(&image);
    down.translate(0, -1'000'000);
    far.paint(down, QRectF(0, 1'000'000, 200, 120));
    down.end();
    for (const int y : {10, 50, 90}) QVERIFY(isColour(image, {25.0, double(y)}, line, 12));
    QVERIFY(isColour(image, {30.0, 30.0}, Qt::white, 3));
    QVERIFY(isColour(image, {50.0, 30.0}, line, 12));
  }

  void gridLinePositionsWrapTheOrigin() {
    const auto positions = [](double extent, double origin) {
      QList<double> out;
      for (const double at : gridLinePositions(extent, origin)) out << at;
      return out;
    };
    QCOMPARE(positions(100, 50), (QList<double>{10, 50, 90}));
    QCOMPARE(positions(100, -10), (QList<double>{30, 70}));
    QCOMPARE(positions(0, 5), QList<double>{});
    QCOMPARE(positions(-4, 5), QList<double>{});
    QCOMPARE(*gridLinePositions(200, 10).from(55), 90.0);
  }

  void bandsFoundByBinarySearch() {
    const FlowCanvasLayout layout = layoutOf("A B C D E", "A>B B>C C>D D>E");
    const auto& bands = layout.rail->bands;
    const auto [first, last] = bandsMeeting(bands, bands[2].top + 1, bands[3].top + 1);
    QCOMPARE(first, size_t(2));
    QCOMPARE(last, size_t(4));
    const auto none = bandsMeeting(bands, bands.back().end + 100, bands.back().end + 200);
    QCOMPARE(none.first, none.second);
  }
};

QTEST_MAIN(FlowCanvasPaintersTest)
#include "test_flow_canvas_painters.moc"
