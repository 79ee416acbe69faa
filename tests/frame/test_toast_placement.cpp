// Where a toast stands: clear of the bars at a window's bottom and of a control placed over the page (as it
// is clear of an open dialog), also with a sheet open over the bar; moved off a dialog that opens right
// after it; and a path in it loses its middle, never its file name.
#include <QLabel>
#include <QtTest>

#include "frame/errors/error_views.h"
#include "frame/errors/toast_clearance.h"
#include "frame/views/modal_overlay.h"

using namespace vorlen;

namespace {

QRect inWindow(const QWidget* w) {
  return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// A window of the size a person uses, with a tab bar along its bottom and a switch over its lower right.
struct Page {
  QWidget window;
  QWidget* bar;
  QLabel* corner;
  explicit Page(QSize size) {
    window.resize(size);
    bar = new QWidget(&window);
    bar->setObjectName(QStringLiteral("tab-bar"));
    bar->setGeometry(0, size.height() - 64, size.width(), 64);
    corner = new QLabel(QStringLiteral("显示排序"), &window);
    corner->adjustSize();
    corner->move(size.width() / 2 - corner->width() / 2, size.height() - 64 - 40);
    errors::keepToastsClearOf(bar);
    errors::keepToastsClearOf(corner);
    window.show();
  }
};

}  // namespace

class TestToastPlacement : public QObject {
  Q_OBJECT
 private slots:
  void keepsClearOfBarsAndSwitches_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("sheet");
    QTest::newRow("1280x800") << QSize(1280, 800) << false;
    QTest::newRow("800x600") << QSize(800, 600) << false;
    QTest::newRow("1280x800, a sheet over the bar") << QSize(1280, 800) << true;
  }
  void keepsClearOfBarsAndSwitches() {
    QFETCH(QSize, size);
    QFETCH(bool, sheet);
    Page page(size);
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    views::ModalOverlay* overlay = nullptr;
    QLabel* panel = nullptr;
    if (sheet) {
      panel = new QLabel(QStringLiteral("节点操作"));
      panel->setMinimumHeight(240);
      overlay = new views::ModalOverlay(page.bar, panel, views::ModalOverlay::Placement::sheet, true);
    }
    errors::ErrorToast* toast =
        errors::ErrorToast::show(page.bar, QStringLiteral("题谱不存在或暂无访问权限"));
    const QRect at = inWindow(toast);
    QVERIFY2(!at.intersects(inWindow(page.bar)), "the toast covers the bar");
    QVERIFY2(!at.intersects(inWindow(page.corner)), "the toast covers the switch");
    QVERIFY(QRect(QPoint(0, 0), size).contains(at));
    if (panel) {
      QVERIFY2(!at.intersects(inWindow(panel)), "the toast covers the sheet");
    } else {
      // Still in the lower part of the window, just above what it keeps clear of.
      QVERIFY(at.top() > size.height() / 2);
    }
    if (overlay) overlay->dismiss();
  }

  // A dialog that opens while the toast shows pushes it off its panel.
  void movesOffADialogThatOpensAfterIt() {
    Page page(QSize(800, 600));
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    errors::ErrorToast* toast = errors::ErrorToast::show(page.bar, QStringLiteral("同步成功"));
    auto* panel = new QLabel(QStringLiteral("确认离开？"));
    panel->setMinimumSize(400, 420);
    auto* overlay = new views::ModalOverlay(page.bar, panel, views::ModalOverlay::Placement::center, true);
    QTRY_VERIFY(panel->isVisible());
    QVERIFY2(!inWindow(toast).intersects(inWindow(panel)), "the toast covers the dialog");
    overlay->dismiss();
  }

  // The file name at the end of a long path stays whole on one line; the folders between lose their middle.
  void aLongPathLosesItsMiddle() {
    Page page(QSize(800, 600));
    const QString name = QStringLiteral("交易记录_20250307.csv");
    const QString path =
        QStringLiteral("/home/teacher/文档/教学资料/二〇二五学年/高一上/函数与运动/导出/") + name;
    errors::ErrorToast* toast = errors::ErrorToast::show(page.bar, QStringLiteral("已导出到 ") + path);
    QVERIFY(toast->text().startsWith(QStringLiteral("已导出到 /home")));
    QVERIFY(toast->text().endsWith(name));
    QVERIFY(toast->text().contains(QStringLiteral("…")));
    QCOMPARE(toast->message(), QStringLiteral("已导出到 ") + path);
    QCOMPARE(toast->height(), toast->heightForWidth(toast->width()));
    // One line: no wider than its box, and as high as a short toast.
    QVERIFY(toast->fontMetrics().horizontalAdvance(toast->text()) <= toast->contentsRect().width());
    errors::ErrorToast* shortOne = errors::ErrorToast::show(page.bar, QStringLiteral("已导出"));
    QVERIFY2(toast->height() == shortOne->height(), qPrintable(toast->text()));
  }
};

QTEST_MAIN(TestToastPlacement)
#include "test_toast_placement.moc"
