/*
 * Builds the transaction list page and redraws it from its fields: loading, selecting and
 * exporting each change a few flags and then call rebuild, which recreates the header buttons and
 * the rows. The constructor creates the fixed widgets, subscribes to two holders of shared state
 * and starts the first load; scrolling and a deferred check after each load ask for more.
 * Selection mode turns row clicks into toggles of keys, from which the export picks its rows. The
 * coroutines hold a QPointer to the page, because it can be destroyed while they are suspended.
 */
#include "payments/balance_transaction_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/back_header.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"
#include "payments/author_consumption.h"
#include "payments/csv_export.h"
#include "payments/payment_widgets.h"
#include "payments/payments_style.h"
#include "payments/transaction_rows.h"
#include "spectrum/document/product_holders.h"

namespace vorlen::payments {

namespace st = style;
using views::ButtonVariant;
using views::KitButton;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

KitButton* headerButton(const QString& text, ButtonVariant variant, const QString& name) {
  auto* button = new KitButton(text, variant);
  button->setObjectName(name);
  return button;
}

}  // namespace

BalanceTransactionPage::BalanceTransactionPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("balance-transaction-page"));
  const PageFrame frame = framePage(this, QStringLiteral("交易记录"), false);
  QVBoxLayout* column = frame.column;
  leading_ = frame.leading;
  trailing_ = frame.trailing;
  title_ = frame.title;
  frame.title->setObjectName(QStringLiteral("balance-tx-title-bar"));

  auto* content = new QWidget;
  auto* contentColumn = new QVBoxLayout(content);
  contentColumn->setContentsMargins(st::kPagePadding, 0, st::kPagePadding, 0);
  contentColumn->setSpacing(st::kSectionGap);
  auto* card = new PaymentCard;
  card->setObjectName(QStringLiteral("balance-tx-fee-rules"));
  auto* cardColumn = new QVBoxLayout(card);
  cardColumn->setContentsMargins(st::kCardPadding, st::kCardPadding, st::kCardPadding, st::kCardPadding);
  cardColumn->addWidget(boldText(QStringLiteral("制作费与免费用量")));
  auto* rules = mutedText(QString());
  rules->setObjectName(QStringLiteral("balance-tx-fee-rules-text"));
  feeRules_ = rules;
  cardColumn->addWidget(rules);
  contentColumn->addWidget(card);

  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("balance-tx-list"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  auto* rowsHost = new QWidget;
  rows_ = new QVBoxLayout(rowsHost);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  // QScrollArea wants the layout in place before the widget is handed over; from here on it owns
  // rowsHost.
  scroll_->setWidget(rowsHost);
  contentColumn->addWidget(scroll_, 1);
  column->addWidget(content, 1);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &BalanceTransactionPage::onScrolled);

  selectionBar_ = new QWidget;
  selectionBar_->setObjectName(QStringLiteral("transaction-selection-bar"));
  auto* bar = new QHBoxLayout(selectionBar_);
  bar->setContentsMargins(st::kPagePadding, st::kSectionGap, st::kPagePadding, st::kSectionGap);
  auto* count = new ThemedLabel(QString(), TextRole::foreground, TextSize::body14);
  count->setObjectName(QStringLiteral("transaction-selection-count"));
  selectionCount_ = count;
  bar->addWidget(count, 1);
  cancelSelection_ =
      headerButton(QStringLiteral("取消"), ButtonVariant::outline, QStringLiteral("selection-bar-cancel"));
  connect(cancelSelection_, &QPushButton::clicked, this, [this] { setSelectionMode(false); });
  bar->addWidget(cancelSelection_);
  exportSelected_ = new BusyButton(QStringLiteral("导出 CSV"), ButtonVariant::primary);
  exportSelected_->setObjectName(QStringLiteral("selection-bar-export"));
  connect(exportSelected_, &QPushButton::clicked, this, [this] {
    shell::startGuarded(QStringLiteral("BalanceTransactionPage.export"), this,
                        [this] { return exportSelectedTransactions(); });
  });
  bar->addWidget(exportSelected_);
  selectionBar_->hide();
  column->addWidget(selectionBar_);

  for (state::Subscription* sub : {container.watch(spectrum::productionSpectrumsProvider, this),
                                   container.watch(authorConsumptionProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, &BalanceTransactionPage::rebuild);
  }
  // rebuild uses the header, list and selection bar widgets without checking them, so it must come
  // after they are created.
  rebuild();
  loadNextPage();
}

void BalanceTransactionPage::rebuildHeader() {
  clearLayout(leading_);
  clearLayout(trailing_);
  if (selectionMode_) {
    auto* cancel = headerButton(QStringLiteral("取消"), ButtonVariant::ghost,
                                QStringLiteral("balance-tx-cancel-selection"));
    connect(cancel, &QPushButton::clicked, this, [this] { setSelectionMode(false); });
    leading_->addWidget(cancel);
    // Only loaded rows count: with 20 loaded and 20 selected the button reads 取消全选, and when a
    // further page makes it 40 loaded it goes back to 全选. Comparing sizes is enough as long as
    // each row has its own key.
    const bool all = !items_.empty() && selected_.size() == qsizetype(items_.size());
    auto* toggleAllButton = headerButton(all ? QStringLiteral("取消全选") : QStringLiteral("全选"),
                                         ButtonVariant::ghost, QStringLiteral("balance-tx-select-all"));
    toggleAllButton->setEnabled(!items_.empty());
    connect(toggleAllButton, &QPushButton::clicked, this, &BalanceTransactionPage::toggleAll);
    trailing_->addWidget(toggleAllButton);
    title_->setText(selected_.isEmpty() ? QStringLiteral("选择记录")
                                        : QStringLiteral("选择记录（%1）").arg(selected_.size()));
    return;
  }
  leading_->addWidget(new views::HeaderBackButton);
  title_->setText(QStringLiteral("交易记录"));
  auto* exportButton =
      headerButton(QStringLiteral("导出"), ButtonVariant::ghost, QStringLiteral("balance-tx-export"));
  // Disabled just for the first load. A failed first load also sets firstLoadDone_, so the button
  // comes on with an empty list and the full export can still be reached.
  const bool skeleton = !firstLoadDone_ && items_.empty();
  exportButton->setEnabled(!skeleton);
  connect(exportButton, &QPushButton::clicked, this, [this] {
    shell::startGuarded(QStringLiteral("BalanceTransactionPage.showExportChooser"), this,
                        [this] { return showExportChooser(); });
  });
  trailing_->addWidget(exportButton);
}

void BalanceTransactionPage::rebuild() {
  if (!container_) return;
  rebuildHeader();
  const auto* overview = container_->peek(authorConsumptionProvider);
  std::optional<ConsumptionOverview> loaded;
  if (overview && !overview->isLoading() && !overview->hasError() && overview->valueOrNull()) {
    loaded = *overview->valueOrNull();
  }
  feeRules_->setText(feeRulesText(loaded));

  // Read before the rows are removed and put back after they are recreated, as a rebuild follows
  // each toggle and could otherwise lose the reader's place.
  const int scrolled = scroll_->verticalScrollBar()->value();
  clearLayout(rows_);
  if (!firstLoadDone_ && items_.empty()) {
    for (int i = 0; i < st::kInitialSkeletonRows; ++i) {
      rows_->addWidget(transactionSkeletonTile(QStringLiteral("balance-tx-initial-skeleton-tile-%1").arg(i)));
    }
  } else {
    const SpectrumNames names = spectrumNamesOf(*container_);
    for (int i = 0; i < int(items_.size()); ++i) {
      // The key is made with the row's index. Pages are only appended to items_, so an index, and
      // with it a selected key, keeps standing for the same transaction as the list grows.
      const qint64 key = transactionKey(items_[size_t(i)], i);
      auto* row = new TransactionRow(items_[size_t(i)], names, selectionMode_, selected_.contains(key));
      connect(row, &QAbstractButton::clicked, this, [this, key] {
        if (selectionMode_) toggle(key);
      });
      rows_->addWidget(row);
      // A widget added to a layout whose parent is already visible would be shown by the layout
      // only later, from the event loop; this shows it at once.
      row->show();
    }
    if (loading_ && hasMore_ && !items_.empty()) {
      rows_->addWidget(transactionSkeletonTile(QStringLiteral("balance-tx-load-more-skeleton")));
    }
  }
  rows_->addStretch();
  scroll_->verticalScrollBar()->setValue(scrolled);

  selectionBar_->setVisible(selectionMode_);
  selectionCount_->setText(QStringLiteral("已选 %1 条").arg(selected_.size()));
  cancelSelection_->setEnabled(!exporting_);
  exportSelected_->setEnabled(!exporting_ && !selected_.isEmpty());
  exportSelected_->setBusy(exporting_);
}

void BalanceTransactionPage::onScrolled() {
  const QScrollBar* bar = scroll_->verticalScrollBar();
  // Recreating the rows can move the scroll bar too, so calls during a load, over the first
  // skeletons or after the last page are ignored here.
  if (loading_ || !hasMore_ || !firstLoadDone_) return;
  if (bar->value() >= bar->maximum() - st::kLoadMoreSlack) loadNextPage();
}

QCoro::Task<void> BalanceTransactionPage::loadNextPage() {
  // A second call during a load would fetch the same nextPage_ and append its rows twice.
  if (loading_ || !hasMore_ || !container_) co_return;
  QPointer<BalanceTransactionPage> self(this);
  loading_ = true;
  rebuild();
  try {
    ApiClient& client = container_->read(app_state::serverAccessProvider).requireClient();
    const std::vector<BalanceTransaction> page =
        co_await client.endpoints().user.getBalanceTransactions(nextPage_, st::kTransactionPageSize, 100);
    // The page may have been destroyed during the request; self is then null and no member may be
    // touched.
    if (!self) co_return;
    items_.insert(items_.end(), page.begin(), page.end());
    ++nextPage_;
    // A full page means there may be more. At 20 a page, 40 transactions take three requests:
    // indexes 0 and 1 return 20 each, index 2 returns none and ends paging.
    hasMore_ = qsizetype(page.size()) >= st::kTransactionPageSize;
  } catch (...) {
    if (!self) co_return;
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("BalanceTransactionPage._loadNextPage"),
                           errors::ErrorDisplayMode::toast, this);
    // Paging stops for the life of the page.
    hasMore_ = false;
  }
  loading_ = false;
  firstLoadDone_ = true;
  rebuild();
  // Rows that do not fill the list leave nothing to scroll: the next page comes once they are laid out.
  QTimer::singleShot(0, this, [this] {
    // Dropped if the page is destroyed first, as the page is the timer's context object. Short
    // pages thus load one after another until the rows overflow the viewport or hasMore_ turns
    // false.
    if (scroll_->widget()->sizeHint().height() <= scroll_->viewport()->height()) onScrolled();
  });
}

void BalanceTransactionPage::setSelectionMode(bool on) {
  selectionMode_ = on;
  // Entering and leaving both start from an empty selection, so ticks do not carry over from one
  // export to the next.
  selected_.clear();
  rebuild();
}

void BalanceTransactionPage::toggle(qint64 key) {
  if (selected_.contains(key)) {
    selected_.remove(key);
  } else {
    selected_.insert(key);
  }
  rebuild();
}

void BalanceTransactionPage::toggleAll() {
  // Worked out before the set is cleared. With 20 loaded and 3 selected, all is false and the 20
  // keys go in; a second press finds 20 of 20 and leaves the set empty. Rows not loaded yet are
  // not included.
  const bool all = !items_.empty() && selected_.size() == qsizetype(items_.size());
  selected_.clear();
  if (!all) {
    for (int i = 0; i < int(items_.size()); ++i) selected_.insert(transactionKey(items_[size_t(i)], i));
  }
  rebuild();
}

QCoro::Task<void> BalanceTransactionPage::showExportChooser() {
  QPointer<BalanceTransactionPage> self(this);
  const views::DialogAction pick{.label = QStringLiteral("选择记录导出"),
                                 .variant = ButtonVariant::primary,
                                 .value = 1,
                                 .objectName = QStringLiteral("export-choice-select")};
  const views::DialogAction full{.label = QStringLiteral("全量导出"),
                                 .variant = ButtonVariant::secondary,
                                 .value = 2,
                                 .objectName = QStringLiteral("export-choice-full")};
  const views::DialogAction cancel{.label = QStringLiteral("取消"),
                                   .variant = ButtonVariant::outline,
                                   .value = 0,
                                   .objectName = QStringLiteral("export-choice-cancel")};
  auto body = [] { return mutedText(QStringLiteral("请选择导出方式"), TextSize::body14); };
  std::vector<views::DialogAction> actions{pick, full, cancel};
  auto showing = views::showActionDialog(this, QStringLiteral("导出交易记录"), std::move(body),
                                         std::move(actions), QStringLiteral("export-chooser-dialog"));
  const std::optional<std::any> chosen = co_await std::move(showing);
  if (!self || !chosen) co_return;
  // The pointer form of any_cast gives null for a value of another type instead of throwing. The
  // numbers match the .value fields above: 1 starts the selection, 2 opens the full export, and 0
  // falls through both branches.
  const int* choice = std::any_cast<int>(&*chosen);
  if (!choice) co_return;
  if (*choice == 1) {
    setSelectionMode(true);
  } else if (*choice == 2) {
    if (router::Router* router = router::Router::of(this))
      router->push(QStringLiteral("/balance-transaction-export"));
  }
}

QCoro::Task<void> BalanceTransactionPage::exportSelectedTransactions() {
  if (exporting_ || !container_) co_return;
  QPointer<BalanceTransactionPage> self(this);
  std::vector<BalanceTransaction> chosen;
  for (int i = 0; i < int(items_.size()); ++i) {
    // Walks the list rather than the set, so the export keeps the list's order whatever order the
    // rows were ticked in. The copies stay unchanged if another page arrives during the dialog.
    if (selected_.contains(transactionKey(items_[size_t(i)], i))) chosen.push_back(items_[size_t(i)]);
  }
  if (chosen.empty()) {
    errors::showToastWhileShown(this, QStringLiteral("请选择要导出的记录"));
    co_return;
  }
  exporting_ = true;
  rebuild();
  const bool written =
      co_await exportTransactions(this, kSelectedExportPrefix, chosen, spectrumNamesOf(*container_));
  if (!self) co_return;
  exporting_ = false;
  // False covers a cancelled dialog, a failed write and a page that is hidden by then; the
  // selection is kept in these cases so that the user can try again.
  if (written) {
    setSelectionMode(false);
  } else {
    rebuild();
  }
}

QWidget* buildBalanceTransactionPage(state::StateContainer& container) {
  // Created without a parent, so the caller must give it one or delete it.
  return new BalanceTransactionPage(container);
}

}  // namespace vorlen::payments
