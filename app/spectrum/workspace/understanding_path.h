#pragma once
// The order in which a reader meets the question nodes of a spectrum when learning along its tree:
// deepest sub-topics first, then the composite questions above them. Lecture and guide nodes organise
// the tree and are left out; a node under several parents counts once, at its first place.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "spectrum/document/mind_map_index.h"

namespace vorlen::workspace {

struct UnderstandingPathEntry {
  spectrum::NodePtr node;
  int depth = 0;  // 0 for a root
};

// Post-order from the roots in root order; ids without a node and nodes met again are skipped.
std::vector<UnderstandingPathEntry> computeUnderstandingPath(const spectrum::MindMapIndex& index);

// "暂无理解路径", or the count line above one row per entry.
class UnderstandingPathPreviewList : public QWidget {
  Q_OBJECT
 public:
  explicit UnderstandingPathPreviewList(std::vector<UnderstandingPathEntry> entries,
                                        QWidget* parent = nullptr);
};

// "理解路径预览" over the page, computed once from the index as it is now; the barrier closes it.
QCoro::Task<void> showUnderstandingPathPreview(QPointer<QWidget> context,
                                               const spectrum::MindMapIndex& index);

}  // namespace vorlen::workspace
