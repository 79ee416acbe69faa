#pragma once
// The pieces of the transaction pages: a transaction's row and its skeleton, the spectrum names the rows
// and files show, the fee rules card text and the collapsible fee explanation of the publishing dialog.
#include <QAbstractButton>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "payments/transactions_csv.h"

namespace vorlen::payments {

// The names of the author's published spectra; empty until the products have loaded.
SpectrumNames spectrumNamesOf(state::StateContainer& container);

// The row's key: its id, or −(position + 1) for a transaction without one.
qint64 transactionKey(const BalanceTransaction& transaction, int position);
// "+0.00" for zero and more; negative amounts keep their minus.
QString signedAmountText(qint64 hundredths);
// The subtitle lines: the spectrum ("题谱：" name, else "题谱ID：" id), "时间：" and the note.
QString transactionSubtitle(const BalanceTransaction& transaction, const SpectrumNames& names);

class TransactionRow : public QAbstractButton {
  Q_OBJECT
 public:
  TransactionRow(const BalanceTransaction& transaction, const SpectrumNames& names, bool selectionMode,
                 bool selected, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Shaped like a row: three bars on the left, one on the right.
QWidget* transactionSkeletonTile(const QString& key);

// The fee rules card's text; `overview` none while it loads or after a failure.
QString feeRulesText(const std::optional<ConsumptionOverview>& overview);

// "费用与积分说明", collapsed at first.
class FeeExplanationSection : public QWidget {
  Q_OBJECT
 public:
  explicit FeeExplanationSection(QWidget* parent = nullptr);
};

}  // namespace vorlen::payments
