#pragma once
// The sheet of a branch deletion: keep the branch root in the staging library, or move the branch
// into the recycle bin (checking one clears the other), then "移除节点".
#include <qcoro/qcorotask.h>
#include <QFrame>
#include <optional>

#include "spectrum/document/branch_removal.h"

class QCheckBox;

namespace vorlen::workspace {

class DeleteBranchSheet : public QFrame {
  Q_OBJECT
 public:
  // mayRecycle: the node has at most one parent and is not in the staging library.
  DeleteBranchSheet(spectrum::BranchDeleteOptions options, bool mayRecycle, QWidget* parent = nullptr);
  spectrum::BranchDeleteOptions options() const { return options_; }

 signals:
  void removeRequested();

 private:
  spectrum::BranchDeleteOptions options_;
  QCheckBox* toPasteBoard_;
  QCheckBox* toRecycleBin_ = nullptr;
};

// The options chosen with "移除节点", or none when the sheet was dismissed.
QCoro::Task<std::optional<spectrum::BranchDeleteOptions>> chooseBranchDeletion(QWidget* context,
                                                                               bool mayRecycle);

}  // namespace vorlen::workspace
