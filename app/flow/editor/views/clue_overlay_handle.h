#pragma once
// Lets the editor page open the clue overlay over its canvas (and scroll to a clue); answers false while
// no overlay is mounted.
#include <functional>
#include <optional>

#include "records.h"

namespace vorlen::flow_editor {

class PropositionHighlightOverlayHandle {
 public:
  using Opener = std::function<bool(const std::optional<Uuid>& clueId)>;
  // The mounted overlay attaches its opener; an empty one detaches it.
  void attach(Opener opener) { opener_ = std::move(opener); }
  bool open(const std::optional<Uuid>& clueId) const { return opener_ && opener_(clueId); }

 private:
  Opener opener_;
};

}  // namespace vorlen::flow_editor
