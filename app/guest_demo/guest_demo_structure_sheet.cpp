/*
 * Turns the demo's tree into a flat list of rows and draws them as an outline.
 * guestDemoStructureRows walks the tree and settles depth, done mark and highlight; the sheet
 * makes one row widget for each entry, and the row lays out its labels once and paints its own
 * highlight. The widgets keep no link to the snapshot or progress, so a later change of either
 * needs a new sheet.
 */
#include "guest_demo/guest_demo_structure_sheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>
#include <functional>
#include <map>

#include "flow/model/flow_graph.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_view.h"
#include "frame/views/themed_label.h"
#include "guest_demo/guest_demo_style.h"
#include "richtext/editors/views/inline_delta_text.h"

namespace vorlen::guest_demo {

std::vector<GuestDemoStructureRowData> guestDemoStructureRows(const GuestDemoPublicSnapshot& snapshot,
                                                              const std::optional<QString>& currentNodeId,
                                                              const std::optional<QString>& directoryId,
                                                              const GuestDemoIdSet& doneIds,
                                                              bool atDirectory) {
  // The index points into the snapshot and lives only for this call; each row gets its own copy of
  // the node.
  std::map<QString, const GuestDemoPublicTreeNode*> index;
  for (const auto& node : snapshot.treeNodes) index[node.nodeId] = &node;  // a later node wins
  std::optional<QString> highlighted;
  // The directory wins only when the walk is at one and its id is not empty; otherwise the current
  // node is marked. With neither, highlighted stays empty and matches no row.
  if (atDirectory && directoryId && !directoryId->isEmpty()) {
    highlighted = directoryId;
  } else if (currentNodeId && !currentNodeId->isEmpty()) {
    highlighted = currentNodeId;
  }
  std::vector<GuestDemoStructureRowData> rows;
  QSet<QString> visited;
  std::function<void(const QString&, int)> visit = [&](const QString& id, int depth) {
    // This test also ends cycles. If A lists B and C, and B lists C too, the rows are A at depth
    // 0, B at 1 and C at 2; A's own link to C then adds nothing.
    if (visited.contains(id)) return;
    visited.insert(id);
    const auto it = index.find(id);
    if (it == index.end()) return;
    const GuestDemoPublicTreeNode& node = *it->second;
    rows.push_back({node, depth, doneIds.contains(id), highlighted == id, atDirectory});
    for (const QString& child : node.childNodeIds) visit(child, depth + 1);
  };
  for (const QString& root : snapshot.rootNodeIds)
    if (index.contains(root)) visit(root, 0);
  return rows;
}

QString guestDemoNodeKindLabel(ServerNodeKind kind) {
  switch (kind) {
    case ServerNodeKind::directory:
      return QStringLiteral("导学");
    case ServerNodeKind::problem:
      return QStringLiteral("题型");
    case ServerNodeKind::section:
      return QStringLiteral("精讲");
  }
  // Reached only by a value that is none of the enumerators above.
  return QStringLiteral("节点");
}

GuestDemoStructureSheet::GuestDemoStructureSheet(const GuestDemoPublicSnapshot& snapshot,
                                                 const std::optional<QString>& currentNodeId,
                                                 const std::optional<QString>& directoryId,
                                                 const GuestDemoIdSet& doneIds, bool atDirectory,
                                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("guest-demo-structure-sheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* note = new views::ThemedLabel(QStringLiteral("仅浏览结构，不会跳转到节点"),
                                      views::TextRole::mutedForeground, views::TextSize::small12, this);
  column->addWidget(note);
  const auto rows = guestDemoStructureRows(snapshot, currentNodeId, directoryId, doneIds, atDirectory);
  // No row results when there are no roots or none of them is in the tree.
  if (rows.empty()) {
    column->addWidget(new views::ThemedLabel(QStringLiteral("暂无知识脉络"), views::TextRole::mutedForeground,
                                             views::TextSize::body14, this));
  }
  for (const auto& row : rows) column->addWidget(new GuestDemoStructureRow(row, this));
  // The stretch takes the spare height, so a few rows stay at the top rather than spreading out.
  column->addStretch(1);
}

GuestDemoStructureRow::GuestDemoStructureRow(const GuestDemoStructureRowData& row, QWidget* parent)
    : QWidget(parent), highlighted_(row.highlighted) {
  setObjectName(QStringLiteral("guest-demo-tree-row-") + row.node.nodeId);
  setMinimumHeight(style::kRowMinHeight);
  auto* line = new QHBoxLayout(this);
  // Depth 2 gives twice kRowIndent plus the padding. A highlighted row is moved in by the bar's
  // width too, so that even at depth 0 its text keeps clear of the bar painted at the left edge.
  const int left =
      style::kRowIndent * row.depth + style::kRowPadding + (row.highlighted ? style::kRowBorder : 0);
  line->setContentsMargins(left, 4, style::kRowPadding, 4);
  line->setSpacing(8);
  auto* kind = new views::ThemedLabel(guestDemoNodeKindLabel(row.node.kind), views::TextRole::mutedForeground,
                                      views::TextSize::small12, this);
  kind->setObjectName(QStringLiteral("guest-demo-tree-row-kind"));
  line->addWidget(kind, 0, Qt::AlignTop);
  const bool blank = flow::isBlankDeltaJson(row.node.title);
  auto* title = new editor_views::InlineDeltaText(blank ? QStringLiteral("（无标题）") : row.node.title,
                                                  style::kRowTitleLines, this);
  title->setObjectName(QStringLiteral("guest-demo-tree-row-title"));
  QFont f = title->font();
  f.setWeight(row.highlighted ? QFont::DemiBold : QFont::Medium);
  title->setFont(f);
  // Only the title has a stretch factor, so it takes the spare width and pushes the marker and
  // check to the right edge.
  line->addWidget(title, 1);
  if (row.highlighted) {
    auto* marker = new views::ThemedLabel(
        row.atDirectory ? QStringLiteral("当前位置（导学）") : QStringLiteral("当前位置"),
        views::TextRole::primary, views::TextSize::small12, this);
    marker->setObjectName(QStringLiteral("guest-demo-tree-row-marker"));
    line->addWidget(marker, 0, Qt::AlignTop);
  }
  if (row.done) {
    auto* check =
        new views::IconView(views::AppIcon::check, style::kHeaderIconSize, views::IconRole::primary, this);
    check->setObjectName(QStringLiteral("guest-demo-tree-row-done"));
    line->addWidget(check, 0, Qt::AlignVCenter);
  }
}

// Children are painted after their parent, so the tint lies behind the labels. The alpha is set on
// a copy of the colour, and the bar is filled second, so it shows the unchanged primary colour
// over the tint.
void GuestDemoStructureRow::paintEvent(QPaintEvent*) {
  if (!highlighted_) return;
  const auto& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  QColor tint = theme.colors.primary;
  tint.setAlphaF(style::kRowTintAlpha);
  p.fillRect(rect(), tint);
  p.fillRect(QRect(0, 0, style::kRowBorder, height()), theme.colors.primary);
}

}  // namespace vorlen::guest_demo
