/*
 * Holds a list of transactions with loading, exporting and error state, behind one coroutine that
 * loads and one that exports. The accessors hand out references to the page's own members, so a
 * caller must not keep them past the page's life.
 */
#pragma once
// "/balance-transaction-export": loads every transaction of the author at once and saves them all as one
// CSV file.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "records.h"

class QVBoxLayout;

namespace vorlen::payments {

class BusyButton;

class BalanceTransactionExportPage : public QWidget {
  Q_OBJECT
 public:
  explicit BalanceTransactionExportPage(state::StateContainer& container, QWidget* parent = nullptr);

  const std::vector<BalanceTransaction>& items() const { return items_; }
  bool loading() const { return loading_; }
  const std::optional<QString>& errorText() const { return error_; }

  QCoro::Task<void> loadAll();
  QCoro::Task<void> exportAllTransactions();

 private:
  void rebuild();

  QPointer<state::StateContainer> container_;
  std::vector<BalanceTransaction> items_;
  bool loading_ = false;
  bool exporting_ = false;
  std::optional<QString> error_;
  // Has no initialiser, so the constructor must set it before it is read.
  QVBoxLayout* body_;
};

QWidget* buildBalanceTransactionExportPage(state::StateContainer& container);

}  // namespace vorlen::payments
