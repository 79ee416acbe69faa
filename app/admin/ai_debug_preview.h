#pragma once
// The AI console's read-only preview: the draft's normalised payload drawn by the shared mind-map tree
// view; a tap on a card opens the node's read-only page, a lecture node a notice instead.
#include <QFrame>
#include <memory>
#include <optional>

#include "records.h"
#include "spectrum/document/mind_map_index.h"

class QLabel;
class QStackedLayout;

namespace vorlen::workspace {
class MindmapTreeView;
}

namespace vorlen::admin {

class AdminAiDebugPreview : public QFrame {
  Q_OBJECT
 public:
  explicit AdminAiDebugPreview(QWidget* parent = nullptr);

  // The payload to draw (none: the placeholder) and the session's id for the title. The tree is laid
  // out again only when `generation` differs from the last one drawn.
  void showPayload(const AiGenerationDraftPayload* payload, const std::optional<QString>& previewId,
                   int generation);
  workspace::MindmapTreeView* tree() const { return tree_; }
  const spectrum::MindMapIndex* index() const { return index_.get(); }
  // Opens what a tap on the node opens.
  void tap(const Uuid& nodeId);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStackedLayout* stack_;
  QLabel* title_;
  QLabel* count_;
  workspace::MindmapTreeView* tree_;
  std::shared_ptr<const spectrum::MindMapIndex> index_;
  std::vector<SolutionFlow> flows_;
  int generation_ = -1;
};

}  // namespace vorlen::admin
