#pragma once
// The texts a node's card tells on hover: its full title, its sync state and the hint that a right
// click offers more.
#include <QString>
#include <optional>

#include "spectrum/document/edit_mindmap_state.h"
#include "spectrum/document/sync_plan.h"

namespace vorlen::workspace {

// A node's card look by the shared badge rule: a structure draft or an editor's pending draft, a change
// the cloud does not have yet, or nothing to do.
spectrum::NodeSyncVisualState nodeCardSyncState(const spectrum::EditMindmapState& state,
                                                const ServerNode& node, bool hasPendingDraft = false);

// "存在未保存的草稿", "已保存，尚未同步" or "已与云端同步".
QString nodeSyncText(spectrum::NodeSyncVisualState state);

// The lines that apply, in this order, joined by line breaks; empty when none does.
QString nodeCardTooltip(const QString& plainTitle, std::optional<spectrum::NodeSyncVisualState> syncState,
                        bool hasContextMenu);

}  // namespace vorlen::workspace
