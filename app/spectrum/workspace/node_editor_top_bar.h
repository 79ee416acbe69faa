#pragma once
// The node editor's top bar: "返回预览", the node's title scaled to fit, the local-marks toggle with the
// flag (compact when the width cannot hold the full toggle) and the caller's trailing actions; the
// local-marks panel unfolds below it, then the caller's extra view.
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "frame/state/state.h"

class QHBoxLayout;
class QVBoxLayout;

namespace vorlen::views {
class IconButton;
}

namespace vorlen::workspace {

class LocalMarksToggleRow;

struct NodeEditorTopBarInputs {
  bool showLocalMarks = true;
  qint64 spectrumId = 0;
  QString nodeId;
  std::function<void()> onReturnToPreview;
  QWidget* title = nullptr;
  QWidget* trailing = nullptr;
  QWidget* extra = nullptr;
};

// Compact below needed + 44, needed = toggle + 6 + 44 (+ 24 + 44 with trailing actions).
bool nodeEditorTopBarIsCompact(bool showLocalMarks, int width, int toggleWidth, bool hasTrailing);

class NodeEditorTopBar : public QWidget {
  Q_OBJECT
 public:
  NodeEditorTopBar(state::StateContainer& container, NodeEditorTopBarInputs inputs,
                   QWidget* parent = nullptr);
  bool compact() const { return compact_; }
  bool expanded() const { return panel_ != nullptr; }
  LocalMarksToggleRow* marks() const { return marks_; }
  views::IconButton* returnButton() const { return return_; }
  QWidget* panel() const { return panel_; }
  // The gap between the marks and the trailing actions.
  int trailingGap() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout();
  void fitTitle();
  void flip();
  QPointer<state::StateContainer> container_;
  NodeEditorTopBarInputs inputs_;
  QVBoxLayout* column_;
  QHBoxLayout* actions_;
  views::IconButton* return_;
  LocalMarksToggleRow* marks_ = nullptr;
  QWidget* gap_ = nullptr;
  QWidget* panel_ = nullptr;
  bool compact_ = false;
  QString titleText_;
  QFont titleFont_;
};

}  // namespace vorlen::workspace
