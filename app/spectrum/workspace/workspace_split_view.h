#pragma once
// The wide workspace's split: the mind-map panel and the node editor panel side by side, each at least
// a quarter of the width, with the shares kept in the layout holder; one pane in the single layout.
#include <QPointer>
#include <QSplitter>

#include "frame/state/state.h"

namespace vorlen::workspace {

class WorkspaceSplitView : public QSplitter {
  Q_OBJECT
 public:
  WorkspaceSplitView(state::StateContainer& container, QWidget* mindmapPanel, QWidget* editorPanel,
                     QWidget* parent = nullptr);
  // Lays the panes out from the holder's layout and ratios.
  void apply();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  QSplitterHandle* createHandle() override;

 private:
  void onMoved();
  QPointer<state::StateContainer> container_;
  QWidget* editor_;
  bool applying_ = false;
};

}  // namespace vorlen::workspace
