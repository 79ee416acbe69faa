// The popover of a button: a press on the button or in the popover keeps it, a press elsewhere closes it
// and still reaches what it landed on, and a row of the popover may close it from its own click.
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "flow/canvas/anchored_popover.h"

using namespace vorlen::flow_canvas;

namespace {

struct Page {
  QWidget window;
  QPushButton* anchor = new QPushButton(QStringLiteral("anchor"));
  QPushButton* elsewhere = new QPushButton(QStringLiteral("elsewhere"));
  AnchoredPopover popover;

  Page() {
    auto* column = new QVBoxLayout(&window);
    column->addWidget(anchor);
    column->addStretch(1);
    column->addWidget(elsewhere);
    window.resize(300, 300);
    window.show();
  }
  // A panel over the page with one row.
  QPushButton* open() {
    auto* panel = new QWidget(&window);
    auto* rows = new QVBoxLayout(panel);
    auto* row = new QPushButton(QStringLiteral("row"));
    rows->addWidget(row);
    panel->setGeometry(20, 60, 200, 80);
    panel->show();
    panel->raise();
    popover.open(panel, anchor);
    return row;
  }
};

}  // namespace

class TestAnchoredPopover : public QObject {
  Q_OBJECT
 private slots:
  void aPressClosesOnlyOutside_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("staysOpen");
    QTest::newRow("on the button") << QStringLiteral("anchor") << true;
    QTest::newRow("in the popover") << QStringLiteral("row") << true;
    QTest::newRow("elsewhere") << QStringLiteral("elsewhere") << false;
  }
  void aPressClosesOnlyOutside() {
    QFETCH(QString, target);
    QFETCH(bool, staysOpen);
    Page page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QPushButton* row = page.open();
    QPointer<QWidget> panel = page.popover.panel();
    QWidget* pressed = target == u"anchor" ? page.anchor : target == u"row" ? row : page.elsewhere;
    QSignalSpy reached(static_cast<QPushButton*>(pressed), &QPushButton::pressed);
    QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->rect().center());
    QCOMPARE(reached.count(), 1);
    QCOMPARE(page.popover.panel() != nullptr, staysOpen);
    QCOMPARE(panel && panel->isVisible(), staysOpen);
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->rect().center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(bool(panel), staysOpen);
  }

  // The row's click handler closes the popover: hidden at once, deleted once the click has returned; a
  // later press elsewhere finds nothing to close.
  void aRowMayCloseItsOwnPopover() {
    Page page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QPointer<QPushButton> row = page.open();
    QPointer<QWidget> panel = page.popover.panel();
    bool rowAliveAfterClose = false;
    QObject::connect(row, &QPushButton::clicked, [&] {
      page.popover.close();
      rowAliveAfterClose = bool(row) && !panel->isVisible();
    });
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    QVERIFY(rowAliveAfterClose);
    QVERIFY(!page.popover.panel());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!panel && !row);
    QSignalSpy reached(page.elsewhere, &QPushButton::pressed);
    QTest::mouseClick(page.elsewhere, Qt::LeftButton);
    QCOMPARE(reached.count(), 1);
  }
};

QTEST_MAIN(TestAnchoredPopover)
#include "test_anchored_popover.moc"
