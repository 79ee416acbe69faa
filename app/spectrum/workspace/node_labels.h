#pragma once
// Compact node labels for lists (the staging library, the recycle bin): a chip is the node's kind marker
// and its card; a strip and a column list chips and shrink to the widest one. The width is measured
// after the rows are laid out (never during layout), at most three tries until one succeeds; a list
// whose rows never lay out keeps the full width. After a success the list measures once more and only
// ever shrinks.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "spectrum/workspace/mindmap_node_card.h"

class QLabel;
class QVBoxLayout;

namespace vorlen::editor_views {
class NodeKindMarker;
}

namespace vorlen::workspace {

struct NodeReferenceChipOptions {
  ServerNode node;
  std::function<void(const ServerNode&)> onTap;
  NodeInteractionMode mode = NodeInteractionMode::action;
  std::optional<spectrum::NodeSyncVisualState> syncState;
  bool destructive = false;
  // With a bounded width: a box exactly that wide with the row at its left.
  bool fill = false;
};

class NodeReferenceChip : public QWidget {
  Q_OBJECT
 public:
  // `width`: the width offered; none when unbounded.
  NodeReferenceChip(NodeReferenceChipOptions options, std::optional<int> width, QWidget* parent = nullptr);
  MindmapNodeCard* card() const { return card_; }
  // The laid-out width of the marker and card row; none before the chip is laid out and shown.
  std::optional<int> laidOutRowWidth() const;

 private:
  QWidget* row_;
  editor_views::NodeKindMarker* marker_;
  MindmapNodeCard* card_;
};

// The measuring both lists share.
class NodeLabelMeasure : public QObject {
  Q_OBJECT
 public:
  using Attempt = std::function<std::optional<int>()>;
  explicit NodeLabelMeasure(QObject* parent = nullptr) : QObject(parent) {}
  std::optional<int> width() const { return width_; }
  bool pending() const { return pending_; }
  int retries() const { return retries_; }
  // Measurements run so far, for tests.
  int attempts() const { return attempts_; }
  // Schedules a measurement for after the frame unless one is pending or a width is known.
  void schedule(Attempt attempt);
  void reset();

 signals:
  void widthChanged();

 private:
  void run(bool shrinkOnly);
  Attempt attempt_;
  std::optional<int> width_;
  bool pending_ = false;
  int retries_ = 0;
  int attempts_ = 0;
};

struct NodeLabelStripConfig {
  int rowCount = 0;
  // Computed by the caller from the rows' data: a change of it measures again.
  quint64 contentHash = 0;
  std::function<std::optional<ServerNode>(int)> nodeOf;
  std::function<std::function<void()>(int)> tapOf;
  std::function<std::optional<spectrum::NodeSyncVisualState>(int)> syncStateOf;
  std::function<bool(int)> destructiveOf;
};

class NodeLabelStrip : public QWidget {
  Q_OBJECT
 public:
  explicit NodeLabelStrip(QWidget* parent = nullptr);
  void setConfig(NodeLabelStripConfig config);
  // The width the list shows: the measured one, else all that is available.
  int displayWidth() const;
  int availableWidth() const;
  const NodeLabelMeasure& measure() const { return *measure_; }
  const std::vector<int>& rowKeys() const { return keys_; }
  std::vector<NodeReferenceChip*> chips() const { return chips_; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();
  std::optional<int> measureRows() const;
  NodeLabelStripConfig config_;
  std::vector<int> keys_;
  std::vector<NodeReferenceChip*> chips_;
  QWidget* list_;
  QVBoxLayout* rows_;
  NodeLabelMeasure* measure_;
};

// A wrapped heading (weight 600) above a strip of node labels: the body of the dialogs that list the
// nodes a deletion would lose.
QWidget* nodeListNotice(const QString& heading, const QString& headingName, int maxWidth,
                        NodeLabelStripConfig strip);

struct NodeLabelColumnConfig {
  int rowCount = 0;
  quint64 contentHash = 0;
  std::function<std::optional<ServerNode>(int)> nodeOf;
  std::function<void(const ServerNode&)> onTap;
  std::function<std::optional<spectrum::NodeSyncVisualState>(int)> syncStateOf;
  std::function<bool(int)> destructiveOf;
  // Shown at the row's end, and an optional second trailing part.
  std::function<QWidget*(int)> suffixOf;
  std::function<QWidget*(int)> trailingOf;
  // A row whose node is missing; "节点缺失（index <i>）" without one.
  std::function<QWidget*(int)> missingRowOf;
};

class NodeLabelColumn : public QWidget {
  Q_OBJECT
 public:
  explicit NodeLabelColumn(QWidget* parent = nullptr);
  void setConfig(NodeLabelColumnConfig config);
  std::optional<int> measuredWidth() const { return measure_->width(); }
  int availableWidth() const;
  const NodeLabelMeasure& measure() const { return *measure_; }
  std::vector<NodeReferenceChip*> chips() const { return chips_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void scheduleMeasure();
  std::optional<int> measureRows() const;
  NodeLabelColumnConfig config_;
  std::vector<int> keys_;
  std::vector<NodeReferenceChip*> chips_;  // null for a row without a node
  std::vector<QWidget*> boxes_;
  QVBoxLayout* rows_;
  NodeLabelMeasure* measure_;
  int available_ = 0;
  bool resetScheduled_ = false;
};

}  // namespace vorlen::workspace
