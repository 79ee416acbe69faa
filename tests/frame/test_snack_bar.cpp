// Snack bars in pages that host them, toasts elsewhere, nothing for views no longer shown; toasts on one
// line for short texts, clear of the page's header and of an open dialog or sheet.
#include <QLabel>
#include <QtTest>

#include "frame/errors/error_views.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/snack_bar.h"

using namespace vorlen;
using namespace vorlen::views;

namespace {

struct Page {
  theme::ThemeScope window{theme::themeFor({}, theme::Brightness::light)};
  QWidget* page = new QWidget(&window);
  QWidget* view = new QWidget(page);

  explicit Page(bool host) {
    window.resize(600, 400);
    page->setGeometry(0, 0, 600, 400);
    view->setGeometry(10, 10, 50, 50);
    setMessageHost(page, host);
    window.show();
  }
  QList<QObject*> toasts() const { return window.findChildren<QObject*>("AppErrorToast"); }
};

}  // namespace

class SnackBarTest : public QObject {
  Q_OBJECT
 private slots:
  void aHostedViewShowsASnackBarAtThePagesBottom() {
    Page p(true);
    QCOMPARE(messageHostOf(p.view), p.page);
    showMessage(p.view, "已删除表格");
    SnackBar* bar = SnackBar::current(p.page);
    QVERIFY(bar);
    QCOMPARE(bar->text(), QString("已删除表格"));
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->geometry().bottom() + 1, 400 - 16);
    QCOMPARE(bar->geometry().center().x(), 300 - 1);
    QVERIFY(p.toasts().isEmpty());
    p.page->resize(600, 300);
    QCOMPARE(bar->geometry().bottom() + 1, 300 - 16);
  }

  void aNewMessageReplacesTheShownOneAndEachGoesByItself() {
    Page p(true);
    SnackBar* first = SnackBar::show(p.page, "一", 60000);
    QPointer<SnackBar> guard(first);
    SnackBar* second = SnackBar::show(p.page, "二", 50);
    QCOMPARE(SnackBar::current(p.page), second);
    QTRY_VERIFY(!guard);
    QTRY_VERIFY(!SnackBar::current(p.page));
  }

  void withoutAHostItIsAToast() {
    Page p(false);
    QVERIFY(!messageHostOf(p.view));
    showMessage(p.view, "无法定位要操作的表格");
    QCOMPARE(p.toasts().size(), 1);
  }

  // A page with its header at the top of the window, as every page has; a toast for each size of window
  // and each layer over the page.
  void toastsKeepClearOfHeadersAndDialogs_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("layer");  // none, a dialog, a bottom sheet
    const QString twelve = QStringLiteral("题谱不存在或暂无访问权限");
    const QString twenty = QStringLiteral("同步成功，但写入本地缓存失败，将自动重试");
    for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
      const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
      QTest::addRow("%s twelve", qPrintable(at)) << size << twelve << 0;
      QTest::addRow("%s twenty", qPrintable(at)) << size << twenty << 0;
      QTest::addRow("%s over a dialog", qPrintable(at)) << size << twelve << 1;
      QTest::addRow("%s over a sheet", qPrintable(at)) << size << twelve << 2;
    }
  }
  void toastsKeepClearOfHeadersAndDialogs() {
    QFETCH(QSize, size);
    QFETCH(QString, text);
    QFETCH(int, layer);
    Page p(false);
    p.window.resize(size);
    p.page->setGeometry(p.window.rect());
    auto* header = new QLabel(QStringLiteral("单调性"), p.page);
    header->setGeometry(0, 0, size.width(), 56);
    header->show();
    QWidget* panel = nullptr;
    if (layer > 0) {
      panel = new QLabel(QStringLiteral("确认离开？"));
      panel->setMinimumSize(size.width() / 2, size.height() / 2);
      new ModalOverlay(p.view, panel,
                       layer == 1 ? ModalOverlay::Placement::center : ModalOverlay::Placement::sheet, true);
      QTRY_VERIFY(panel->isVisible());
    }
    errors::ErrorToast* toast = errors::ErrorToast::show(p.view, text);
    const QRect box = toast->geometry();
    QVERIFY2(p.window.rect().contains(box), "the toast leaves the window");
    // One line: as high as a line of its text and its padding.
    QVERIFY2(box.height() - 2 * toast->margin() < 2 * toast->fontMetrics().lineSpacing(),
             qPrintable(QString::number(box.height())));
    if (layer == 0) QVERIFY2(!box.intersects(header->geometry()), "the toast covers the page's header");
    if (panel) {
      const QRect shown(panel->mapTo(&p.window, QPoint()), panel->size());
      QVERIFY2(!box.intersects(shown), "the toast covers the open dialog");
    }
  }

  void aViewNoLongerShownShowsNothing() {
    Page p(true);
    p.view->hide();
    showMessage(p.view, "x");
    showMessage(nullptr, "x");
    QVERIFY(!SnackBar::current(p.page));
    QVERIFY(p.toasts().isEmpty());
  }
};

QTEST_MAIN(SnackBarTest)
#include "test_snack_bar.moc"
