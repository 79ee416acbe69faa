// The flow editor's tap regions: the one-pixel tolerance of the box test, excluded regions against the
// real-shape test, markers that follow their scope, and the tap-outside rule of a card's field.
#include <QtTest>

#include "card_host.h"
#include "flow/model/views/segment_card_editor.h"

using namespace vorlen;
using namespace vorlen::flow_editor;
using card_host::settle;

namespace {

QWidget* box(QWidget* parent, QRect geometry) {
  auto* view = new QWidget(parent);
  view->setGeometry(geometry);
  view->show();
  return view;
}

}  // namespace

class TestFlowTapRegions : public QObject {
  Q_OBJECT
 private slots:
  void theBoxTestHasOnePixelOfTolerance_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("hits");
    // The box is at (100, 50), 40 × 20.
    QTest::newRow("one left") << QPoint(99, 60) << true;
    QTest::newRow("two left") << QPoint(98, 60) << false;
    QTest::newRow("one above") << QPoint(110, 49) << true;
    QTest::newRow("last column") << QPoint(139, 60) << true;
    QTest::newRow("one right of the far edge") << QPoint(140, 60) << true;
    QTest::newRow("right beyond the tolerance") << QPoint(141, 60) << false;
    QTest::newRow("below beyond the tolerance") << QPoint(110, 71) << false;
  }
  void theBoxTestHasOnePixelOfTolerance() {
    QFETCH(QPoint, point);
    QFETCH(bool, hits);
    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FlowTapRegionRegistry registry;
    QWidget* inside = box(&window, {100, 50, 40, 20});
    registry.addInside(inside);
    QCOMPARE(registry.hitsInside(window.mapToGlobal(point)), hits);
  }

  // Inside and excluded at once: no box hit, but the inside region's own shape still takes the point.
  // A view gone or hidden counts nowhere.
  void excludedRegionsAndTheRealShape() {
    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FlowTapRegionRegistry registry;
    QWidget* panel = box(&window, {0, 0, 200, 100});
    QWidget* cutout = box(&window, {20, 20, 40, 40});
    registry.addInside(panel);
    registry.addExcluded(cutout);
    const QPoint both = window.mapToGlobal(QPoint(30, 30));
    QVERIFY(!registry.hitsInside(both));
    QVERIFY(registry.hitsAny(both));
    // A masked-out corner is no part of the panel's shape; the box test still counts it.
    panel->setMask(QRegion(0, 0, 100, 100));
    const QPoint corner = window.mapToGlobal(QPoint(150, 50));
    QVERIFY(registry.hitsInside(corner));
    QVERIFY(!registry.hitsAny(corner));
    QWidget* extra = box(&window, {220, 0, 50, 50});
    QVERIFY(registry.hitsAny(window.mapToGlobal(QPoint(230, 10)), {extra}));
    panel->hide();
    QVERIFY(!registry.hitsInside(window.mapToGlobal(QPoint(150, 80))));
    delete panel;
    QVERIFY(!registry.hitsAny(window.mapToGlobal(QPoint(150, 80))));
  }

  // A marker registers with its nearest scope, moves with its view, and leaves when it goes.
  void markersFollowTheirScope() {
    QWidget first;
    QWidget second;
    FlowTapRegionRegistry one;
    FlowTapRegionRegistry two;
    new FlowTapRegionScope(&first, one);
    new FlowTapRegionScope(&second, two);
    auto* view = new QWidget(&first);
    auto* marker = new FlowTapRegionMarker(view);
    QCOMPARE(marker->registeredWith(), &one);
    QCOMPARE(one.insideRegions().size(), size_t(1));
    view->setParent(&second);
    QCOMPARE(marker->registeredWith(), &two);
    QVERIFY(std::none_of(one.insideRegions().begin(), one.insideRegions().end(), [](auto& v) { return v; }));
    auto* excluded = new QWidget(&second);
    new FlowTapRegionExclusionMarker(excluded);
    QCOMPARE(two.excludedRegions().size(), size_t(1));
    delete marker;
    QVERIFY(std::none_of(two.insideRegions().begin(), two.insideRegions().end(), [](auto& v) { return v; }));
    QWidget loose;
    QVERIFY(!(new FlowTapRegionMarker(&loose))->registeredWith());
  }

  // A card's field keeps its focus for a press on a registered region and loses it for any other press
  // outside its box; a field under no scope always loses it.
  void aFieldsFocusOnAnOutsideTap() {
    card_host::Host host;
    QVERIFY(host.exposed);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    flow_views::SegmentCardEditorInputs inputs;
    inputs.segment = flow_fixtures::flowFrom(QStringLiteral("A")).segments[0];
    auto* card = new flow_views::SegmentCardEditor(inputs);
    layout->addWidget(card);
    auto* toolbar = new QWidget;
    toolbar->setFixedHeight(30);
    auto* elsewhere = new QWidget;
    elsewhere->setFixedHeight(30);
    layout->addWidget(toolbar);
    layout->addWidget(elsewhere);
    auto* toolbarMarker = new FlowTapRegionMarker(toolbar);
    host.show(column);
    QCOMPARE(toolbarMarker->registeredWith(), &host.regions);
    auto* field = card->field(flow_views::SegmentCardField::derivation);
    QApplication::setActiveWindow(&host.window);
    field->setFocus();
    QVERIFY(field->hasFocus());
    QTest::mousePress(toolbar, Qt::LeftButton, {}, {5, 5});
    QVERIFY(field->hasFocus());
    QTest::mousePress(elsewhere, Qt::LeftButton, {}, {5, 5});
    QVERIFY(!field->hasFocus());

    // Outside any scope.
    QWidget bare;
    auto* bareLayout = new QVBoxLayout(&bare);
    auto* loose = new flow_views::SegmentCardEditor(inputs);
    auto* marked = new QWidget;
    marked->setFixedHeight(30);
    new FlowTapRegionMarker(marked);
    bareLayout->addWidget(loose);
    bareLayout->addWidget(marked);
    bare.resize(500, 600);
    bare.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bare));
    auto* looseField = loose->field(flow_views::SegmentCardField::derivation);
    QApplication::setActiveWindow(&bare);
    looseField->setFocus();
    QVERIFY(looseField->hasFocus());
    settle();
    QTest::mousePress(marked, Qt::LeftButton, {}, {5, 5});
    QVERIFY(!looseField->hasFocus());
  }
};

QTEST_MAIN(TestFlowTapRegions)
#include "test_flow_tap_regions.moc"
