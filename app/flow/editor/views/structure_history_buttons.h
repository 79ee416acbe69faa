#pragma once
// The structure history's undo and redo in the canvas header: two icon buttons, enabled by what the
// history holds at the moment they are built, muted when there is nothing to take back or do again.
#include <QWidget>
#include <functional>

class QToolButton;

namespace vorlen::flow_editor {

struct StructureHistoryButtonsInputs {
  int revision = 0;
  bool canUndo = false;
  bool canRedo = false;
  std::function<void()> onUndo;
  std::function<void()> onRedo;
};

class StructureHistoryButtons : public QWidget {
  Q_OBJECT
 public:
  explicit StructureHistoryButtons(StructureHistoryButtonsInputs inputs, QWidget* parent = nullptr);
  QToolButton* undoButton() const { return undo_; }
  QToolButton* redoButton() const { return redo_; }

 private:
  QToolButton* undo_;
  QToolButton* redo_;
};

}  // namespace vorlen::flow_editor
