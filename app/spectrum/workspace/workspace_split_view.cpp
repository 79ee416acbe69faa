#include "spectrum/workspace/workspace_split_view.h"

#include <QResizeEvent>

#include "frame/feature_holders/workspace_holders.h"
#include "frame/views/thumb_split_handle.h"
#include "spectrum/workspace/canvas_style.h"

namespace vorlen::workspace {

QSplitterHandle* WorkspaceSplitView::createHandle() {
  return new views::ThumbSplitHandle(orientation(), this, canvas_style::kSplitThumbLength);
}

using feature_holders::WorkspaceLayout;
using feature_holders::workspaceLayoutProvider;

WorkspaceSplitView::WorkspaceSplitView(state::StateContainer& container, QWidget* mindmapPanel,
                                       QWidget* editorPanel, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), container_(&container), editor_(editorPanel) {
  setChildrenCollapsible(false);
  setHandleWidth(canvas_style::kSplitHandleWidth);
  addWidget(mindmapPanel);
  addWidget(editorPanel);
  connect(this, &QSplitter::splitterMoved, this, [this] { onMoved(); });
  connect(container.watch(workspaceLayoutProvider, this), &state::Subscription::changed, this,
          [this] { apply(); });
  apply();
}

void WorkspaceSplitView::resizeEvent(QResizeEvent* event) {
  QSplitter::resizeEvent(event);
  apply();
}

void WorkspaceSplitView::apply() {
  if (!container_ || applying_) return;
  applying_ = true;
  const feature_holders::WorkspaceLayoutState& state = container_->read(workspaceLayoutProvider);
  const bool dual = state.layout == WorkspaceLayout::dual;
  setObjectName(dual ? QStringLiteral("author-workspace-dual") : QStringLiteral("author-workspace-single"));
  editor_->setVisible(dual);
  const double w = width() > 0 ? width() - (dual ? handleWidth() : 0) : 1;
  if (dual && w > 0) {
    const int minimum = int(feature_holders::kWorkspaceMinPaneFraction * w);
    for (int i = 0; i < count(); ++i) widget(i)->setMinimumWidth(minimum);
    // Stored ratios are repaired for the layout only; the stored text stays until the divider moves.
    const std::vector<double> extents =
        feature_holders::splitExtents(feature_holders::normalizeSplitRatios(state.splitRatios, 2), w);
    QList<int> sizes;
    for (double e : extents) sizes << int(e + 0.5);
    setSizes(sizes);
  } else {
    widget(0)->setMinimumWidth(0);
  }
  applying_ = false;
}

void WorkspaceSplitView::onMoved() {
  if (!container_ || applying_) return;
  std::vector<double> extents;
  for (int s : sizes()) extents.push_back(s);
  const std::vector<double> ratios = feature_holders::ratiosOfExtents(extents);
  if (ratios.empty()) return;
  applying_ = true;
  container_->notifier(workspaceLayoutProvider).setSplitRatios(ratios);
  applying_ = false;
}

}  // namespace vorlen::workspace
