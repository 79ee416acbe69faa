#pragma once
// The bars at the canvas's top right: the save and sync bar (its status label, 保存, 同步) that follows
// the sync plan, and the toolbar (撤销, 重做, 新增根节点).
#include <QWidget>

#include "spectrum/document/sync_plan.h"

class QLabel;

namespace vorlen::views {
class KitButton;
}

namespace vorlen::workspace {

// The label's text of a plan.
QString saveStatusText(const spectrum::NodeSyncStatus& plan);

class SaveSyncBar : public QWidget {
  Q_OBJECT
 public:
  explicit SaveSyncBar(QWidget* parent = nullptr);
  void showPlan(const spectrum::NodeSyncStatus& plan, bool isSyncing);
  // The compact page shows the buttons alone.
  void setShowsLabel(bool shows);
  QLabel* statusLabel() const { return status_; }

 signals:
  void saveClicked();
  void syncClicked();

 private:
  QLabel* status_;
  views::KitButton* save_;
  views::KitButton* sync_;
  bool needsLocalSave_ = false;
};

class WorkspaceToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit WorkspaceToolbar(QWidget* parent = nullptr);
  void showState(bool canUndo, bool canRedo, bool isSyncing);

 signals:
  void undoClicked();
  void redoClicked();
  void addRootClicked();

 private:
  views::KitButton* undo_;
  views::KitButton* redo_;
  views::KitButton* addRoot_;
};

}  // namespace vorlen::workspace
