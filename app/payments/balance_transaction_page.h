/*
 * Keeps the loaded rows, the selected keys and the flags for loading, selecting and exporting,
 * next to pointers to the widgets that show them. The flags are independent of each other: a
 * further page can load in selection mode, for example. The accessors return references to live
 * members, which change as pages arrive.
 */
#pragma once
// "/balance-transactions": the author's transactions, 20 a page, newest first, loaded as the list is
// scrolled to its end, under the fee rules card; "导出" offers a selection export or the full export page.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QWidget>
#include <vector>

#include "frame/state/state.h"
#include "records.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace vorlen::payments {

class BusyButton;

class BalanceTransactionPage : public QWidget {
  Q_OBJECT
 public:
  explicit BalanceTransactionPage(state::StateContainer& container, QWidget* parent = nullptr);

  const std::vector<BalanceTransaction>& items() const { return items_; }
  const QSet<qint64>& selectedKeys() const { return selected_; }
  bool selectionMode() const { return selectionMode_; }
  bool hasMore() const { return hasMore_; }
  bool loading() const { return loading_; }
  int nextPage() const { return nextPage_; }
  QScrollArea* list() const { return scroll_; }

  QCoro::Task<void> loadNextPage();
  QCoro::Task<void> showExportChooser();
  QCoro::Task<void> exportSelectedTransactions();
  void setSelectionMode(bool on);
  void toggle(qint64 key);
  void toggleAll();

 private:
  void rebuild();
  void rebuildHeader();
  void onScrolled();

  QPointer<state::StateContainer> container_;
  std::vector<BalanceTransaction> items_;
  // Holds keys from transactionKey, not plain indexes; emptied whenever selection mode is switched
  // on or off.
  QSet<qint64> selected_;
  // Zero-based index of the next request; raised only after a page has been appended, so a failed
  // request does not advance it.
  int nextPage_ = 0;
  bool loading_ = false;
  bool hasMore_ = true;
  // True once the first request has ended, in failure too.
  bool firstLoadDone_ = false;
  bool selectionMode_ = false;
  bool exporting_ = false;
  QLabel* title_;
  QHBoxLayout* leading_;
  QHBoxLayout* trailing_;
  QLabel* feeRules_;
  QScrollArea* scroll_;
  QVBoxLayout* rows_;
  QWidget* selectionBar_;
  QLabel* selectionCount_;
  BusyButton* exportSelected_;
  QPushButton* cancelSelection_;
};

QWidget* buildBalanceTransactionPage(state::StateContainer& container);

}  // namespace vorlen::payments
