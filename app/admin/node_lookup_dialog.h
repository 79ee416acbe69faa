#pragma once
// The node table of one spectrum: its nodes' titles, ids and depths, filtered as the operator types.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <vector>

#include "records.h"

namespace vorlen::views {
class LineField;
}

namespace vorlen::admin {

using views::LineField;

class SpectrumNodeLookup : public QWidget {
  Q_OBJECT
 public:
  explicit SpectrumNodeLookup(std::vector<AdminSpectrumNodeSummary> rows, QWidget* parent = nullptr);
  LineField* searchField() const { return search_; }
  // The rows shown now.
  int shownRows() const { return shown_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showMatches();
  std::vector<AdminSpectrumNodeSummary> rows_;
  LineField* search_;
  QAction* searchIcon_;
  QWidget* list_;
  int shown_ = 0;
};

QCoro::Task<void> showSpectrumNodeLookupDialog(QWidget* context, qint64 spectrumId,
                                               std::vector<AdminSpectrumNodeSummary> rows);

}  // namespace vorlen::admin
