/*
 * Builds a card's hover text from a title, a sync state and a menu hint, and takes the sync state
 * from the rule shared with the node sessions.
 */
#include "spectrum/workspace/node_card_text.h"

#include <QStringList>

#include "node/sessions/node_sync_badge.h"

namespace vorlen::workspace {

QString nodeSyncText(spectrum::NodeSyncVisualState state) {
  switch (state) {
    case spectrum::NodeSyncVisualState::unsavedDraft:
      return QStringLiteral("存在未保存的草稿");
    case spectrum::NodeSyncVisualState::savedNotSynced:
      return QStringLiteral("已保存，尚未同步");
    case spectrum::NodeSyncVisualState::synced:
      break;
  }
  // Reached by synced, and by a value outside the enum.
  return QStringLiteral("已与云端同步");
}

QString nodeCardTooltip(const QString& plainTitle, std::optional<spectrum::NodeSyncVisualState> syncState,
                        bool hasContextMenu) {
  QStringList lines;
  // An empty title adds no line, so it leaves no blank one at the top.
  if (!plainTitle.isEmpty()) lines << plainTitle;
  if (syncState) lines << nodeSyncText(*syncState);
  if (hasContextMenu) lines << QStringLiteral("右键可查看更多操作");
  return lines.join(u'\n');
}

spectrum::NodeSyncVisualState nodeCardSyncState(const spectrum::EditMindmapState& state,
                                                const ServerNode& node, bool hasPendingDraft) {
  return node_sessions::nodeSyncVisualStateIn(state, node, hasPendingDraft);
}

}  // namespace vorlen::workspace
