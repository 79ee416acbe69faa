/*
 * Holds the ordered, duplicate-free list of staged node ids and resolves it to nodes of the edit
 * mind map. Each change copies the state, edits the copy and sets it, and a call that would change
 * nothing mostly returns before that. The list starts from the loaded edit session, and the nodes
 * provider watches both the list and the mind map, so a change in either recomputes it.
 */
#include "spectrum/document/paste_board.h"

#include <algorithm>

#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/edit_session.h"

namespace vorlen::spectrum {

// Watching the session means a new load runs this again and replaces the list with the loaded one.
PasteBoardState PasteBoard::build(state::Ref ref) {
  const auto& session = ref.watch(editMindmapInitProvider);
  // An error counts only when there is no value beside it; a session that still holds a value
  // keeps the board working.
  if (session.hasError() && !session.valueOrNull()) std::rethrow_exception(session.error());
  if (!session.valueOrNull()) throw state::StateError(QStringLiteral("The edit session has not loaded"));
  const EditSpectrum& loaded = (*session.valueOrNull())->editSpectrum;
  std::optional<qint64> id = loaded.spectrumId;
  if (!id && loaded.spectrum) id = loaded.spectrum->id;
  if (!id) throw state::StateError(QStringLiteral("EditSpectrum.spectrumId is null"));
  return PasteBoardState{loaded.pastedNodes, *id};
}

bool PasteBoard::addNode(const ServerNode& node) {
  if (containsId(state().nodeIds, node.id)) return false;
  PasteBoardState next = state();
  next.nodeIds.push_back(node.id);
  setState(std::move(next));
  return true;
}

void PasteBoard::addNodeId(const Uuid& id) {
  if (containsId(state().nodeIds, id)) return;
  PasteBoardState next = state();
  next.nodeIds.push_back(id);
  setState(std::move(next));
}

void PasteBoard::insertNodeIdAt(const Uuid& id, int index) {
  if (containsId(state().nodeIds, id)) return;
  PasteBoardState next = state();
  // With three ids listed, index -1 inserts at 0 and index 9 at 3, the end, so the iterator stays
  // in range.
  const int at = std::clamp(index, 0, int(next.nodeIds.size()));
  next.nodeIds.insert(next.nodeIds.begin() + at, id);
  setState(std::move(next));
}

void PasteBoard::removeNode(const Uuid& id) {
  if (!containsId(state().nodeIds, id)) return;
  PasteBoardState next = state();
  std::erase(next.nodeIds, id);
  setState(std::move(next));
}

void PasteBoard::replaceNodes(const IdList& ids) {
  PasteBoardState next = state();
  next.nodeIds.clear();
  // Given a, b, a the list becomes a, b. The check runs against the new list, not the old one.
  for (const Uuid& id : ids) {
    if (!containsId(next.nodeIds, id)) next.nodeIds.push_back(id);
  }
  setState(std::move(next));
}

const state::NotifierHolder<PasteBoard> pasteBoardProvider(QStringLiteral("pasteBoardProvider"));

// Reading the board can throw a StateError from build when the session has no value; there is then
// nothing to remove from.
void removeFromPasteBoardIfPresent(state::StateContainer& container, const Uuid& id) {
  try {
    PasteBoard& board = container.notifier(pasteBoardProvider);
    if (containsId(board.state().nodeIds, id)) board.removeNode(id);
  } catch (const state::StateError&) {
  }
}

std::optional<IdList> pasteBoardIds(state::StateContainer& container) {
  const PasteBoardState* board = container.peek(pasteBoardProvider);
  if (!board) return std::nullopt;
  return board->nodeIds;
}

const state::Holder<std::vector<ServerNode>> pasteBoardNodesProvider(
    QStringLiteral("pasteBoardNodesProvider"), [](state::Ref ref) {
      const IdList ids = ref.watch(pasteBoardProvider).nodeIds;
      const state::AsyncValue<EditMindmapState>& value = ref.watch(editMindmapProvider);
      const EditMindmapState* mindmap = value.valueOrNull();
      if (!mindmap) {
        if (value.hasError()) std::rethrow_exception(value.error());
        throw state::StateError(QStringLiteral("editMindmapProvider has no value yet"));
      }
      std::vector<ServerNode> nodes;
      for (const Uuid& id : ids) {
        // An id may be listed while the mind map lacks its node, so the result can be shorter than
        // the id list.
        if (const ServerNode* node = mindmap->nodeById(id)) nodes.push_back(*node);
      }
      return nodes;
    });

}  // namespace vorlen::spectrum
