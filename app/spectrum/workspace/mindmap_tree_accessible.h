#pragma once
// What the painted mind map tells through accessibility: its viewport lists each card ("mindmap_node:"
// and the node id, named by the title), each branch line ("mindmap_branch_line:" parent id "->" child id)
// each guide's axis ("mindmap_directory_axis_connector:" and the guide's id) and the ring around a
// selected or destructive card ("node_button_outline"), with their places on
// screen, so screen readers and checks from outside find what the map draws. The key is the item's
// description.
#include <QString>

class QAccessibleInterface;

namespace vorlen::workspace {

class MindmapTreeView;

// Installs the accessibility of the map's viewport, once per process.
void installMindmapAccessibility();

// The item of the map keyed so, through the viewport's accessibility; null when none.
QAccessibleInterface* mindmapAccessibleItem(MindmapTreeView* view, const QString& key);

}  // namespace vorlen::workspace
