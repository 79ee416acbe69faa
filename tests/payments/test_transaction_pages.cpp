// The transaction pages in the whole app against the stand-in: paging as the list is scrolled, the rows,
// selecting and exporting a selection, the full export page, and the outcomes of a save through the real
// save dialog: the file written byte for byte, a cancel, a close by the window manager and a folder the
// app may not write into; after each the export button is ready again. The dialog starts in the documents
// folder, then where the author saved last, and never replaces a file unasked.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include "file_dialogs.h"
#include "payments/payment_widgets.h"

#include "payments/balance_transaction_export_page.h"
#include "payments/balance_transaction_page.h"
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

// A transaction at a fixed time, so that its line in the file is known.
BalanceTransaction bookedAt(qint64 amount, const char* utc, std::optional<QString> note = std::nullopt) {
  BalanceTransaction t = booked(amount, 0);
  t.timestamp = Timestamp::parseIso(QString::fromLatin1(utc));
  t.note = std::move(note);
  return t;
}

const QByteArray kCsvHeader =
    QByteArray("\xEF\xBB\xBF") + "交易类型,金额,交易后余额,额度变动,积分变动,时间,备注,题谱ID,题谱名称\n";

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestTransactionPages : public QObject {
  Q_OBJECT

  std::unique_ptr<PaymentsApp> app_;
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
  // The save dialog the export opened, with the name it suggests.
  QFileDialog* saveDialog(const QString& suggestedPrefix) {
    QFileDialog* dialog = waitForFileDialog(QStringLiteral("csv-save-dialog"));
    if (!dialog) return nullptr;
    const QString suggested = fileNameField(dialog)->text();
    if (!suggested.startsWith(suggestedPrefix) || !suggested.endsWith(u".csv")) return nullptr;
    return dialog;
  }
  // The export button is shown, enabled and not spinning.
  bool ready(const QString& button) {
    return QTest::qWaitFor([&] {
      auto* shown = app_->shown<payments::BusyButton>(button);
      return shown && shown->isEnabled() && !shown->isBusy();
    });
  }

 private slots:
  void init() {
    app_ = std::make_unique<PaymentsApp>();
    app_->signInAuthor();
    QVERIFY(files_.isValid());
    // Anyone may look inside; only the folders the tests lock refuse writing.
    QFile::setPermissions(files_.path(), QFile::permissions(files_.path()) | QFileDevice::ExeOther |
                                             QFileDevice::ReadOther | QFileDevice::ExeGroup |
                                             QFileDevice::ReadGroup);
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
    BalanceTransaction noId = bookedAt(100, "2025-03-07T08:00:00Z");
    BalanceTransaction noId2 = bookedAt(200, "2025-03-06T23:30:00Z");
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

    // A cancelled save keeps the selection, and the button is ready again.
    app_->click(QStringLiteral("selection-bar-export"));
    QFileDialog* dialog = saveDialog(QStringLiteral("交易记录_"));
    QVERIFY(dialog);
    QVERIFY(clickFileDialogCancel(dialog));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("已取消导出")), kBound);
    QVERIFY(page->selectionMode());
    QCOMPARE(page->selectedKeys(), (QSet<qint64>{-2}));
    QVERIFY(ready(QStringLiteral("selection-bar-export")));

    // A name without extension typed and Return: the file gets ".csv", holds the one selected row.
    app_->click(QStringLiteral("selection-bar-export"));
    dialog = saveDialog(QStringLiteral("交易记录_"));
    QVERIFY(dialog);
    const QString typed = files_.filePath(QStringLiteral("账单-") + theme);
    QVERIFY(typeFileNameAndReturn(dialog, typed));
    const QString path = typed + QStringLiteral(".csv");
    QTRY_VERIFY_WITH_TIMEOUT(!page->selectionMode(), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("CSV 已导出\n") + path), kBound);
    QCOMPARE(contentOf(path), kCsvHeader + "充值,2.00,100.00,,,2025-03-06 23:30,,,\n");
    QVERIFY(!QFile::exists(typed));
    QCOMPARE(app_->textOf(QStringLiteral("balance-tx-title-bar")), QStringLiteral("交易记录"));
  }

  void fullExportPage_data() { pagesLoadAsTheListIsScrolled_data(); }
  void fullExportPage() {
    QFETCH(QString, theme);
    app_->theme = theme;
    app_->payments().addTransaction(
        app_->authorId, bookedAt(-20, "2025-03-06T23:30:00Z", QStringLiteral("同步制作费, 含\"图片\"")));
    app_->payments().addTransaction(app_->authorId, bookedAt(1500, "2025-03-07T09:05:00Z"));
    app_->startShown(QStringLiteral("/balance-transactions"));
    listPage();
    clickInNextDialog(QStringLiteral("export-choice-full"));
    app_->click(QStringLiteral("balance-tx-export"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/balance-transaction-export"), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("balance-tx-export-count")),
                              QStringLiteral("已加载 2 条记录"), kBound);
    app_->check(QStringLiteral("balance-transaction-export"));
    const QString exportAll = QStringLiteral("balance-tx-export-all");

    // A folder the app may not write into: "导出失败" with the reason, nothing written, the button ready.
    const QString locked = files_.filePath(QStringLiteral("只读-") + theme);
    QVERIFY(QDir().mkpath(locked));
    app_->click(exportAll);
    QFileDialog* dialog = saveDialog(QStringLiteral("交易记录_全量_"));
    QVERIFY(dialog);
    screenshot(dialog, QStringLiteral("csv-save-dialog-") + theme);
    {
      FolderWithoutWriteRights readOnly(locked);
      QVERIFY(typeFileNameAndReturn(dialog, locked + QStringLiteral("/all.csv")));
      QTRY_VERIFY_WITH_TIMEOUT(!app_->toasts().filter(QStringLiteral("导出失败\n")).isEmpty(), kBound);
    }
    const QString failure = app_->toasts().filter(QStringLiteral("导出失败\n")).constFirst();
    QVERIFY2(failure.size() > QStringLiteral("导出失败\n").size(), qPrintable(failure));
    QVERIFY(QDir(locked).isEmpty());
    QVERIFY(ready(exportAll));

    // Closed by the window manager: a cancel.
    app_->click(exportAll);
    dialog = saveDialog(QStringLiteral("交易记录_全量_"));
    QVERIFY(dialog);
    closeByWindowManager(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("已取消导出")), kBound);
    QVERIFY(ready(exportAll));

    // Saved: every row, the note with its comma and quotes escaped.
    app_->click(exportAll);
    dialog = saveDialog(QStringLiteral("交易记录_全量_"));
    QVERIFY(dialog);
    const QString path = files_.filePath(QStringLiteral("all-%1.csv").arg(theme));
    QVERIFY(typeFileNameAndReturn(dialog, path));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("CSV 已导出\n") + path), kBound);
    QCOMPARE(contentOf(path), kCsvHeader +
                                  "充值,15.00,100.00,,,2025-03-07 09:05,,,\n"
                                  "制作费（最终价）,-0.20,100.00,,,2025-03-06 23:30,"
                                  "\"同步制作费, 含\"\"图片\"\"\",,\n");
    QVERIFY(ready(exportAll));
  }

  // The save dialog starts in the documents folder (in the home folder without one) with the bare name
  // it suggests, so that a plain "保存" writes there; the folder chosen comes again next time, until it
  // is deleted.
  void theSaveDialogStartsWhereTheAuthorExpects_data() {
    QTest::addColumn<bool>("documents");
    QTest::newRow("a documents folder") << true;
    QTest::newRow("no documents folder") << false;
  }
  void theSaveDialogStartsWhereTheAuthorExpects() {
    QFETCH(bool, documents);
    QTemporaryDir home;
    HomeFolder asHome(home.path());
    const QString start = documents ? home.filePath(QStringLiteral("Documents")) : home.path();
    if (documents) QVERIFY(QDir().mkpath(start));
    const QString elsewhere = home.filePath(QStringLiteral("账本"));
    QVERIFY(QDir().mkpath(elsewhere));
    app_->payments().addTransaction(app_->authorId, bookedAt(1500, "2025-03-07T09:05:00Z"));
    app_->startShown(QStringLiteral("/balance-transaction-export"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("balance-tx-export-count")),
                              QStringLiteral("已加载 1 条记录"), kBound);
    const QString exportAll = QStringLiteral("balance-tx-export-all");
    const QString line = QStringLiteral("充值,15.00,100.00,,,2025-03-07 09:05,,,\n");

    // Saved elsewhere: the next dialog starts there.
    app_->click(exportAll);
    QFileDialog* dialog = saveDialog(QStringLiteral("交易记录_全量_"));
    QVERIFY(dialog);
    const QString first = elsewhere + QStringLiteral("/first.csv");
    QVERIFY(typeFileNameAndReturn(dialog, first));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("CSV 已导出\n") + first), kBound);
    QVERIFY(ready(exportAll));
    app_->click(exportAll);
    dialog = saveDialog(QStringLiteral("交易记录_全量_"));
    QVERIFY(dialog);
    QCOMPARE(dialog->directory().absolutePath(), elsewhere);
    QVERIFY(clickFileDialogCancel(dialog));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("已取消导出")), kBound);
    QVERIFY(ready(exportAll));

    // That folder deleted: the documents folder (or home) again, and "保存" as the dialog opened.
    QVERIFY(QDir(elsewhere).removeRecursively());
    app_->click(exportAll);
    dialog = saveDialog(QStringLiteral("交易记录_全量_"));
    QVERIFY(dialog);
    QCOMPARE(dialog->directory().absolutePath(), start);
    const QString suggested = fileNameField(dialog)->text();
    QVERIFY2(!suggested.contains(u'/'), qPrintable(suggested));
    QPushButton* save = fileDialogButton(dialog, QDialogButtonBox::AcceptRole);
    QVERIFY(save && save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    const QString path = start + u'/' + suggested;
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("CSV 已导出\n") + path), kBound);
    QCOMPARE(contentOf(path), kCsvHeader + line.toUtf8());
  }

  // A name typed without ".csv" names the ".csv" file: when that exists the dialog asks first, as for a
  // name typed whole; "否" keeps the file (the dialog stays for another name), "是" replaces it.
  void anExistingFileIsReplacedOnlyWhenTheAuthorSaysSo() {
    const QString path = files_.filePath(QStringLiteral("账单.csv"));
    const QByteArray kept = "旧的账单\n";
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write(kept);
    }
    app_->payments().addTransaction(app_->authorId, bookedAt(1500, "2025-03-07T09:05:00Z"));
    app_->startShown(QStringLiteral("/balance-transaction-export"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("balance-tx-export-count")),
                              QStringLiteral("已加载 1 条记录"), kBound);
    const QString exportAll = QStringLiteral("balance-tx-export-all");
    for (const bool replace : {false, true}) {
      app_->click(exportAll);
      QFileDialog* dialog = saveDialog(QStringLiteral("交易记录_全量_"));
      QVERIFY(dialog);
      auto asked = std::make_shared<QString>();
      answerNextQuestion(replace ? QMessageBox::Yes : QMessageBox::No, asked);
      QVERIFY(typeFileNameAndReturn(dialog, files_.filePath(QStringLiteral("账单"))));
      QTRY_VERIFY_WITH_TIMEOUT(!asked->isEmpty(), kBound);
      QVERIFY2(asked->contains(QStringLiteral("账单.csv")), qPrintable(*asked));
      if (replace) {
        QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("CSV 已导出\n") + path), kBound);
        QCOMPARE(contentOf(path), kCsvHeader + "充值,15.00,100.00,,,2025-03-07 09:05,,,\n");
      } else {
        QVERIFY(dialog->isVisible());
        QCOMPARE(contentOf(path), kept);
        QVERIFY(clickFileDialogCancel(dialog));
        QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("已取消导出")), kBound);
        QCOMPARE(contentOf(path), kept);
      }
      QVERIFY(ready(exportAll));
    }
    QVERIFY(!QFile::exists(files_.filePath(QStringLiteral("账单"))));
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
    QVERIFY(!shownFileDialog(QStringLiteral("csv-save-dialog")));
  }
};

QTEST_MAIN(TestTransactionPages)
#include "test_transaction_pages.moc"
