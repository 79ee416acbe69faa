#pragma once
// The bars at the canvas's top right: the save and sync bar (the help, 保存, 同步 and the status label)
// that follows the sync plan, and the toolbar (undo, redo, add root). Their buttons run the workspace
// commands, so they are enabled exactly when the keys and the palette would run them.
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <exception>

#include "frame/state/state.h"
#include "spectrum/document/sync_plan.h"

class QLabel;

namespace vorlen::shell {
class HelpPopoverButton;
}
namespace vorlen::views {
class KitButton;
}

namespace vorlen::workspace {

// What the save and sync bar shows.
struct SaveSyncStatus {
  bool hasUnsavedDraft = false;
  bool needsLocalSave = false;
  bool needsRemoteSync = false;
  bool canSave = false;
  bool canSync = false;

  static SaveSyncStatus of(const spectrum::NodeSyncStatus& plan, bool isSyncing, bool rollbackOn);
  // Keyed by the field names.
  QVariantMap toMap() const;
  bool operator==(const SaveSyncStatus&) const = default;
};

// "有待确认草稿", "未保存", "已保存（未同步）" or "已同步", the first that applies.
QString saveStatusText(const SaveSyncStatus& status);

class SaveSyncBar : public QWidget {
  Q_OBJECT
 public:
  explicit SaveSyncBar(state::StateContainer& container, QWidget* parent = nullptr);
  // Hidden when the session cannot save or sync (an errata session).
  void showStatus(const SaveSyncStatus& status, bool canSaveAndSync);
  // "回溯" while the session carries a sync diff: primary while rollback mode is on.
  void showRollback(bool available, bool on);
  // The compact page shows the buttons alone.
  void setShowsLabel(bool shows);
  QLabel* statusLabel() const { return status_; }
  views::KitButton* saveButton() const { return save_; }
  views::KitButton* syncButton() const { return sync_; }
  views::KitButton* rollbackButton() const { return rollback_; }
  shell::HelpPopoverButton* helpButton() const { return help_; }

 private:
  QPointer<state::StateContainer> container_;
  shell::HelpPopoverButton* help_;
  QLabel* status_;
  views::KitButton* save_;
  views::KitButton* sync_;
  views::KitButton* rollback_;
  bool showsLabel_ = true;
};

// What the toolbar reflects of the working document.
struct ToolbarState {
  bool loaded = false;
  std::exception_ptr error;
  bool canUndo = false;
  bool canRedo = false;
  bool canEditStructure = true;
  bool canUsePasteBoard = true;
};

class WorkspaceToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit WorkspaceToolbar(state::StateContainer& container, QWidget* parent = nullptr);
  void showState(const ToolbarState& state);
  views::KitButton* undoButton() const { return undo_; }
  views::KitButton* redoButton() const { return redo_; }
  views::KitButton* addRootButton() const { return addRoot_; }
  views::KitButton* recycleBinButton() const { return recycleBin_; }
  views::KitButton* pasteBoardButton() const { return pasteBoard_; }

 private:
  QPointer<state::StateContainer> container_;
  views::KitButton* undo_;
  views::KitButton* redo_;
  views::KitButton* addRoot_;
  views::KitButton* recycleBin_;
  views::KitButton* pasteBoard_;
};

}  // namespace vorlen::workspace
