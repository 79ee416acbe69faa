/*
 * Loads the user's complete transaction list in one request and exports it as CSV. The loading and
 * exporting flags, the error text and the items are the page's whole state, and rebuild() draws
 * the body anew from them, so a change to any of them shows only after another rebuild(). Loading
 * and exporting are coroutines that refuse a second run through their own flag and check that the
 * page still exists after each wait.
 */
#include "payments/balance_transaction_export_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/back_header.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"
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

// At most this many lines of the error, the last one cut with an ellipsis.
QString firstLines(const QString& text, int lines) {
  // With lines = 2, "a\nb\nc" becomes "a\nb…", while "a\nb" comes back unchanged.
  const QStringList all = text.split(u'\n');
  if (all.size() <= lines) return text;
  return QStringList(all.mid(0, lines)).join(u'\n') + QStringLiteral("…");
}

}  // namespace

BalanceTransactionExportPage::BalanceTransactionExportPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("balance-transaction-export-page"));
  const PageFrame frame = framePage(this, QStringLiteral("交易记录导出"));
  // rebuild() and loadAll() both draw into body_, so it has to be set before either runs.
  body_ = addScrollingBody(frame.column, st::kSectionGap);
  state::Subscription* products = container.watch(spectrum::productionSpectrumsProvider, this);
  // A change of the products redraws nothing; the names are taken from the container when an
  // export starts.
  connect(products, &state::Subscription::changed, this, [] {});
  rebuild();
  loadAll();
}

// The states are tested in order: an error hides everything else, then a first load shows the
// skeleton, and otherwise the count and the buttons appear. The layout is cleared first because
// every branch adds its widgets again.
void BalanceTransactionExportPage::rebuild() {
  clearLayout(body_);
  // Makes a new button on each call, as the error view and the normal view both need one. It is
  // disabled during a load, matching the guard in loadAll().
  const auto reloadButton = [this] {
    auto* again = new KitButton(QStringLiteral("重新获取"), ButtonVariant::outline);
    again->setObjectName(QStringLiteral("balance-tx-export-reload"));
    again->setEnabled(!loading_);
    connect(again, &QPushButton::clicked, this, [this] { loadAll(); });
    return again;
  };
  if (error_) {
    auto* failed =
        new ThemedLabel(QStringLiteral("加载失败，请稍后重试"), TextRole::foreground, TextSize::body14);
    failed->setAlignment(Qt::AlignCenter);
    body_->addStretch();
    body_->addWidget(failed);
    auto* detail = mutedText(firstLines(*error_, st::kErrorLines));
    detail->setObjectName(QStringLiteral("balance-tx-export-error"));
    detail->setAlignment(Qt::AlignCenter);
    body_->addWidget(detail);
    body_->addWidget(reloadButton(), 0, Qt::AlignHCenter);
    body_->addStretch();
    return;
  }
  body_->addWidget(mutedText(QStringLiteral("全量导出会一次性拉取所有交易记录，记录较多时可能需要等待。"),
                             TextSize::body14));
  // The skeleton is for a load with nothing to show yet; a reload keeps the earlier count on
  // screen and adds the refreshing line instead.
  if (loading_ && items_.empty()) {
    body_->addWidget(new views::SkeletonRows(QStringLiteral("balance-tx-export-initial-skeleton"),
                                             QStringLiteral("balance-tx-export-initial-skeleton"),
                                             st::kExportSkeletonRows));
    body_->addStretch();
    return;
  }
  auto* count = new ThemedLabel(QStringLiteral("已加载 %1 条记录").arg(items_.size()), TextRole::foreground,
                                TextSize::body14);
  count->setObjectName(QStringLiteral("balance-tx-export-count"));
  body_->addWidget(count);
  if (loading_) body_->addWidget(mutedText(QStringLiteral("正在刷新记录...")));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reloadButton());
  auto* exportAll = new BusyButton(QStringLiteral("导出全部 CSV"), ButtonVariant::primary);
  exportAll->setObjectName(QStringLiteral("balance-tx-export-all"));
  // An export in progress or an empty list disables the button, the same two cases
  // exportAllTransactions() turns away itself.
  exportAll->setEnabled(!exporting_ && !items_.empty());
  exportAll->setBusy(exporting_);
  connect(exportAll, &QPushButton::clicked, this, [this] {
    shell::startGuarded(QStringLiteral("BalanceTransactionExportPage.export"), this,
                        [this] { return exportAllTransactions(); });
  });
  buttons->addWidget(exportAll);
  buttons->addStretch();
  body_->addLayout(buttons);
  if (!items_.empty()) {
    body_->addWidget(mutedText(QStringLiteral("导出内容包含：交易类型、金额、余额、时间、备注、题谱信息。")));
  }
  body_->addStretch();
}

QCoro::Task<void> BalanceTransactionExportPage::loadAll() {
  if (loading_ || !container_) co_return;
  // The page can be deleted while the request runs, so members may be touched after the wait only
  // if this pointer is still set.
  QPointer<BalanceTransactionExportPage> self(this);
  loading_ = true;
  error_.reset();
  rebuild();
  try {
    // Inside the try, so that an exception from getting the client also ends in the error view.
    ApiClient& client = container_->read(app_state::serverAccessProvider).requireClient();
    std::vector<BalanceTransaction> all = co_await client.endpoints().user.getAllBalanceTransactions(100);
    if (!self) co_return;
    // Replaced only on success: after a failed reload the earlier items remain, hidden by the
    // error until the next load resets it.
    items_ = std::move(all);
  } catch (...) {
    if (!self) co_return;
    const errors::AppError::Ptr error = errors::AppError::from(std::current_exception());
    // Presented silently because the page shows the message itself.
    error->present(QStringLiteral("BalanceTransactionExportPage._loadAll"), errors::ErrorDisplayMode::silent);
    error_ = error->userMessage();
  }
  // Success and failure both arrive here, so the reload button is enabled again either way.
  loading_ = false;
  rebuild();
}

QCoro::Task<void> BalanceTransactionExportPage::exportAllTransactions() {
  if (exporting_ || !container_) co_return;
  QPointer<BalanceTransactionExportPage> self(this);
  if (items_.empty()) {
    errors::showToastWhileShown(this, QStringLiteral("暂无可导出的记录"));
    co_return;
  }
  exporting_ = true;
  // Redraws before the wait, so the button shows as busy while the export runs.
  rebuild();
  co_await exportTransactions(this, kFullExportPrefix, items_, spectrumNamesOf(*container_));
  if (!self) co_return;
  exporting_ = false;
  rebuild();
}

// The page is created without a parent, so the caller has to place it in a widget tree or delete
// it.
QWidget* buildBalanceTransactionExportPage(state::StateContainer& container) {
  return new BalanceTransactionExportPage(container);
}

}  // namespace vorlen::payments
