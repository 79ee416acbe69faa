#include "spectrum/workspace/node_card_text.h"

#include <QStringList>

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
  return QStringLiteral("已与云端同步");
}

QString nodeCardTooltip(const QString& plainTitle, std::optional<spectrum::NodeSyncVisualState> syncState,
                        bool hasContextMenu) {
  QStringList lines;
  if (!plainTitle.isEmpty()) lines << plainTitle;
  if (syncState) lines << nodeSyncText(*syncState);
  if (hasContextMenu) lines << QStringLiteral("右键可查看更多操作");
  return lines.join(u'\n');
}

spectrum::NodeSyncVisualState nodeCardSyncState(const spectrum::EditMindmapState& state,
                                                const ServerNode& node) {
  const spectrum::MindmapDocument& d = *state.document;
  if (d.pendingNodeIds.count(node.id)) return spectrum::NodeSyncVisualState::unsavedDraft;
  if (d.changedNodeIds.count(node.id)) {
    return state.savedLocally ? spectrum::NodeSyncVisualState::savedNotSynced
                              : spectrum::NodeSyncVisualState::unsavedDraft;
  }
  if (spectrum::hasUnsyncedProblem(node)) return spectrum::NodeSyncVisualState::savedNotSynced;
  return spectrum::NodeSyncVisualState::synced;
}

}  // namespace vorlen::workspace
