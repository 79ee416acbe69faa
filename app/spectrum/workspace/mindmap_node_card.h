#pragma once
// The card that stands for one node in lists (node labels, the staging library and recycle bin pages,
// previews): its title (and remark), its sync or diff look, its status icons, and what a press and a
// right click do. In `display` mode it only shows and lets every press through to what lies under it.
// The tree paints the same look itself (node_card_paint.h).
#include <QAbstractButton>
#include <QColor>
#include <functional>
#include <optional>
#include <vector>

#include "flow/model/flow_issue.h"
#include "spectrum/document/sync_plan.h"
#include "spectrum/workspace/node_card_look.h"
#include "spectrum/workspace/node_card_paint.h"

namespace vorlen::workspace {

enum class NodeInteractionMode { display, action };

struct MindmapNodeCardOptions {
  ServerNode node;
  std::function<void(const ServerNode&)> onTap;
  // When absent: action with a tap or a context menu, else display.
  std::optional<NodeInteractionMode> interactionMode;
  std::function<void(const QPoint& globalPos, const ServerNode&)> onContextMenu;
  QString remark;
  std::optional<spectrum::NodeSyncVisualState> syncState;
  std::optional<NodeDiffStatus> diffStatus;
  bool ghost = false;
  bool destructive = false;
  std::optional<QColor> outlineColor;
  std::optional<QColor> fillColor;
  bool selected = false;
  bool flagEnabled = false;
  bool flagged = false;
  bool lastLectured = false;
  std::vector<flow::SolutionFlowIssue> issues;
  // The title's plain text for the hover text; the title's own when empty.
  QString plainTitle;
  // Sized to its content (labels) rather than to the width offered.
  bool compact = false;
};

class MindmapNodeCard : public QAbstractButton {
  Q_OBJECT
 public:
  explicit MindmapNodeCard(MindmapNodeCardOptions options, QWidget* parent = nullptr);

  const MindmapNodeCardOptions& options() const { return options_; }
  NodeInteractionMode mode() const { return mode_; }
  const NodeCardBadges& badges() const { return badges_; }
  // The warnings of the issues, as the warning icon tells them; empty without any.
  const QString& issueText() const { return issueText_; }
  NodeCardRing ring() const;
  // The icons' places inside the card.
  NodeCardBadgeRects badgeRects() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QFont titleFont() const;
  QFont remarkFont() const;
  QMarginsF padding() const;
  double leadWidth() const;  // the draft icon and its gap
  // The title's and the remark's lines at a text width.
  QStringList titleLines(double width) const;
  QStringList remarkLines(double width) const;
  double naturalTextWidth() const;
  QSizeF contentSizeFor(double textWidth) const;
  double textWidthFor(double cardWidth) const;

  MindmapNodeCardOptions options_;
  NodeInteractionMode mode_;
  QString title_;
  bool untitled_ = false;
  QString issueText_;
  NodeCardBadges badges_;
  QWidget* outline_ = nullptr;
};

}  // namespace vorlen::workspace
