// Snack bars in pages that host them, toasts elsewhere, nothing for views no longer shown.
#include <QtTest>

#include "frame/theme/theme_scope.h"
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
