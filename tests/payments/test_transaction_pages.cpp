// The transaction pages in the whole app against the stand-in: paging as the list is scrolled, the rows,
// selecting and exporting a selection, the full export page, and the outcomes of a save.
#include <QCheckBox>
#include <QFile>

#include "payments/balance_transaction_export_page.h"
#include "payments/balance_transaction_page.h"
#include "payments/csv_export.h"
#include "payments_app.h"

using namespace vorlen;
using namespace vorlen::test;
using payments::BalanceTransactionExportPage;
using payments::BalanceTransactionPage;

namespace {

BalanceTransaction booked(qint64 amount, int minutesAgo) {
  BalanceTransaction t;
  t.transactionType = amount >= 0 ? BalanceTransactionType::recharge : BalanceTransactionType::creationFee;
  t.amount = amount;
  t.balanceAfter = 10000;
  t.timestamp = Timestamp::fromMilliseconds(Timestamp::now().millisecondsSinceEpoch() - minutesAgo * 60000);
  return t;
}

// What the save dialog answers: a path, a cancel, or a failure.
struct SaveAnswers {
  std::optional<QString> path;
  bool fail = false;
  int asked = 0;
  QString suggested;
};

}  // namespace

class TestTransactionPages : public QObject {
  Q_OBJECT

  std::unique_ptr<PaymentsApp> app_;
  std::shared_ptr<SaveAnswers> save_;
  QTemporaryDir files_;

  void seed(int count) {
    for (int i = count - 1; i >= 0; --i) {
      app_->payments().addTransaction(app_->authorId, booked(i % 3 == 0 ? -(i + 1) * 10 : i * 100, i));
    }
  }
  BalanceTransactionPage* listPage() {
    BalanceTransactionPage* page = nullptr;
    [&] { QTRY_VERIFY_WITH_TIMEOUT((page = app_->host->findChild<BalanceTransactionPage*>()), kBound); }();
    return page;
  }
  int rows() {
    return int(app_->host->findChildren<QAbstractButton*>(QStringLiteral("balance-tx-row")).size());
  }

 private slots:
  void init() {
    app_ = std::make_unique<PaymentsApp>();
    save_ = std::make_shared<SaveAnswers>();
    auto answers = save_;
    app_->overrides.push_back(payments::csvSavePathPickerProvider.overrideWithValue(
        payments::CsvSavePathPicker([answers](QPointer<QWidget>, QString, QString suggested,
                                              QString) -> QCoro::Task<std::optional<QString>> {
          ++answers->asked;
          answers->suggested = suggested;
          if (answers->fail) throw std::runtime_error("磁盘已满");
          co_return answers->path;
        })));
    app_->signInAuthor();
  }
  void cleanup() { app_.reset(); }

  void pagesLoadAsTheListIsScrolled_data() {
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void pagesLoadAsTheListIsScrolled() {
    QFETCH(QString, theme);
    app_->theme = theme;
    seed(40);
    app_->windowSize = {1000, 560};
    app_->startShown(QStringLiteral("/balance-transactions"));
    BalanceTransactionPage* page = listPage();
    QTRY_COMPARE_WITH_TIMEOUT(int(page->items().size()), 20, kBound);
    QTRY_COMPARE_WITH_TIMEOUT(rows(), 20, kBound);
    app_->check(QStringLiteral("balance-transactions"));
    // Exactly 20 allowed one more page; the third comes back empty and ends paging.
    scrollToEnd(page->list());
    QTRY_COMPARE_WITH_TIMEOUT(int(page->items().size()), 40, kBound);
    scrollToEnd(page->list());
    QTRY_VERIFY_WITH_TIMEOUT(!page->hasMore(), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), kBound);
    QCOMPARE(page->nextPage(), 3);
    QCOMPARE(app_->server.callCount(QStringLiteral("user"), QStringLiteral("getBalanceTransactions")), 3);
    // The newest first; amounts of zero and more in the primary colour with a plus.
    const auto amounts = app_->host->findChildren<QLabel*>(QStringLiteral("balance-tx-amount"));
    QCOMPARE(amounts.front()->text(), QStringLiteral("-0.10"));
    QCOMPARE(amounts.at(1)->text(), QStringLiteral("+1.00"));
  }

  void aShortFirstPageEndsPaging() {
    seed(5);
    app_->startShown(QStringLiteral("/balance-transactions"));
    BalanceTransactionPage* page = listPage();
    QTRY_VERIFY_WITH_TIMEOUT(!page->hasMore() && !page->loading(), kBound);
    QCOMPARE(int(page->items().size()), 5);
    QCOMPARE(app_->server.callCount(QStringLiteral("user"), QStringLiteral("getBalanceTransactions")), 1);
  }

  void aFailedFirstLoadStopsPaging() {
    app_->payments().failing.insert(QStringLiteral("user.getBalanceTransactions"));
    app_->startShown(QStringLiteral("/balance-transactions"));
    BalanceTransactionPage* failed = listPage();
    QTRY_VERIFY_WITH_TIMEOUT(!failed->loading() && !failed->hasMore(), kBound);
    // The skeleton goes, the list stays empty, the toast tells why.
    QVERIFY(!failed->findChild<QWidget*>(QStringLiteral("balance-tx-initial-skeleton-tile-0")));
    QVERIFY(!app_->toasts().isEmpty());
  }

  void rowsNameTheSpectrumWhenItsProductIsKnown() {
    BalanceTransaction t = booked(-20, 1);
    t.relatedSpectrumId = 999;
    t.note = QStringLiteral("同步制作费");
    app_->payments().addTransaction(app_->authorId, t);
    app_->startShown(QStringLiteral("/balance-transactions"));
    QLabel* subtitle = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((subtitle = app_->shown<QLabel>(QStringLiteral("balance-tx-subtitle"))), kBound);
    // No published product names spectrum 999.
    QVERIFY(subtitle->text().startsWith(QStringLiteral("题谱ID：999\n时间：")));
    QVERIFY(subtitle->text().endsWith(QStringLiteral("\n同步制作费")));
  }

  void selectionExport_data() { addLookRows(); }
  void selectionExport() {
    QFETCH(QString, theme);
    app_->theme = theme;
    BalanceTransaction noId = booked(100, 1);
    BalanceTransaction noId2 = booked(200, 2);
    app_->payments().addTransaction(app_->authorId, noId2);
    app_->payments().addTransaction(app_->authorId, noId);
    // Rows without an id are told apart by their place.
    for (auto& t : app_->payments().transactions[app_->authorId.text()]) t.id.reset();
    app_->startShown(QStringLiteral("/balance-transactions"));
    BalanceTransactionPage* page = listPage();
    QTRY_COMPARE_WITH_TIMEOUT(int(page->items().size()), 2, kBound);
    app_->click(QStringLiteral("balance-tx-export"));
    app_->waitForDialog(QStringLiteral("export-chooser-dialog"));
    app_->check(QStringLiteral("export-chooser"));
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("export-choice-select")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page->selectionMode(), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("balance-tx-title-bar")),
                              QStringLiteral("选择记录"), kBound);
    app_->check(QStringLiteral("balance-transactions-selecting"));
    app_->click(QStringLiteral("selection-bar-cancel"));
    QVERIFY(!page->selectionMode());
    page->setSelectionMode(true);
    page->toggle(-2);
    QCOMPARE(page->selectedKeys(), (QSet<qint64>{-2}));
    page->toggleAll();
    QCOMPARE(page->selectedKeys(), (QSet<qint64>{-1, -2}));
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("balance-tx-select-all")),
                              QStringLiteral("取消全选"), kBound);
    page->toggle(-1);
    QCOMPARE(app_->textOf(QStringLiteral("balance-tx-title-bar")), QStringLiteral("选择记录（1）"));
    // Each row's box shows its own key: the first row (-1) is off, the second (-2) on.
    QTRY_COMPARE_WITH_TIMEOUT(app_->shownAll<QCheckBox>(QStringLiteral("balance-tx-check")).size(), 2,
                              kBound);
    QList<QCheckBox*> boxes = app_->shownAll<QCheckBox>(QStringLiteral("balance-tx-check"));
    std::sort(boxes.begin(), boxes.end(), [](QCheckBox* a, QCheckBox* b) {
      return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    QVERIFY(!boxes.at(0)->isChecked());
    QVERIFY(boxes.at(1)->isChecked());
    app_->check(QStringLiteral("balance-transactions-selected"));

    // A cancelled save keeps the selection.
    app_->click(QStringLiteral("selection-bar-export"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("已取消导出")), kBound);
    QVERIFY(page->selectionMode());
    QCOMPARE(page->selectedKeys(), (QSet<qint64>{-2}));
    QVERIFY(save_->suggested.startsWith(QStringLiteral("交易记录_")));

    save_->path = files_.filePath(QStringLiteral("账单"));
    app_->click(QStringLiteral("selection-bar-export"));
    QTRY_VERIFY_WITH_TIMEOUT(!page->selectionMode(), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(
        app_->toasts().contains(QStringLiteral("CSV 已导出\n") + files_.filePath(QStringLiteral("账单.csv"))),
        kBound);
    QFile written(files_.filePath(QStringLiteral("账单.csv")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    QCOMPARE(lines.size(), 3);  // header, the one row, and the end of the last line
    QVERIFY(lines.at(1).startsWith("充值,2.00,100.00,"));
    QCOMPARE(app_->textOf(QStringLiteral("balance-tx-title-bar")), QStringLiteral("交易记录"));
  }

  void fullExportPage_data() { pagesLoadAsTheListIsScrolled_data(); }
  void fullExportPage() {
    QFETCH(QString, theme);
    app_->theme = theme;
    seed(3);
    app_->startShown(QStringLiteral("/balance-transactions"));
    listPage();
    clickInNextDialog(QStringLiteral("export-choice-full"));
    app_->click(QStringLiteral("balance-tx-export"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/balance-transaction-export"), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("balance-tx-export-count")),
                              QStringLiteral("已加载 3 条记录"), kBound);
    app_->check(QStringLiteral("balance-transaction-export"));
    save_->fail = true;
    app_->click(QStringLiteral("balance-tx-export-all"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("导出失败\n磁盘已满")), kBound);
    save_->fail = false;
    save_->path = files_.filePath(QStringLiteral("all.csv"));
    app_->click(QStringLiteral("balance-tx-export-all"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(files_.filePath(QStringLiteral("all.csv"))), kBound);
    QVERIFY(save_->suggested.startsWith(QStringLiteral("交易记录_全量_")));
  }

  void fullExportFailureAndNothingToExport() {
    app_->payments().failing.insert(QStringLiteral("user.getAllBalanceTransactions"));
    app_->startShown(QStringLiteral("/balance-transaction-export"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shown<QLabel>(QStringLiteral("balance-tx-export-error")), kBound);
    QVERIFY(app_->toasts().isEmpty());
    app_->payments().failing.clear();
    app_->click(QStringLiteral("balance-tx-export-reload"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("balance-tx-export-count")),
                              QStringLiteral("已加载 0 条记录"), kBound);
    auto* page = qobject_cast<BalanceTransactionExportPage*>(app_->router()->currentPage());
    QVERIFY(page);
    auto done = start(page->exportAllTransactions());
    QVERIFY(waitDone(*done, kBound));
    QCOMPARE(app_->toasts(), QStringList{QStringLiteral("暂无可导出的记录")});
    QCOMPARE(save_->asked, 0);
  }
};

QTEST_MAIN(TestTransactionPages)
#include "test_transaction_pages.moc"
