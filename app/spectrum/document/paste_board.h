#pragma once
// The staging library's list of node ids beside the mind map, rebuilt from every load of the edit
// session; saved with the working copy and sent with every sync.
#include "frame/state/state.h"
#include "spectrum/document/node_types.h"

namespace vorlen::spectrum {

struct PasteBoardState {
  IdList nodeIds;
  qint64 spectrumId = 0;
  bool operator==(const PasteBoardState&) const = default;
};

class PasteBoard : public state::Notifier<PasteBoardState> {
 public:
  // Fails while the edit session has no value, and with "EditSpectrum.spectrumId is null".
  PasteBoardState build(state::Ref ref) override;
  // False when it is listed already.
  bool addNode(const ServerNode& node);
  void addNodeId(const Uuid& id);
  // At the index clamped to the list, unless it is listed already.
  void insertNodeIdAt(const Uuid& id, int index);
  void removeNode(const Uuid& id);
  // The first occurrence of each id, in order.
  void replaceNodes(const IdList& ids);
};
extern const state::NotifierHolder<PasteBoard> pasteBoardProvider;

// The staged nodes of the working copy, in the paste board's order; ids it does not hold are left out.
// Fails while the edit mind-map has no value (with its failure, when it failed).
extern const state::Holder<std::vector<ServerNode>> pasteBoardNodesProvider;

// Leaves the staging library when listed; a paste board that has no state is no failure.
void removeFromPasteBoardIfPresent(state::StateContainer& container, const Uuid& id);
// The paste board's ids, or none while it has no state.
std::optional<IdList> pasteBoardIds(state::StateContainer& container);

}  // namespace vorlen::spectrum
