#pragma once
// The author's working copy as the edit session loads it: the edit copy of the spectrum with the two
// values that travel with it, the server copy its local edits started from and the nodes whose edits
// are not synced yet. Copies of the edit copy carry them only through this value.
#include <memory>
#include <optional>

#include "spectrum/document/node_types.h"

namespace vorlen::spectrum {

struct WorkingCopy {
  EditSpectrum editSpectrum;
  std::optional<EditSpectrum> remoteBaseline;
  IdSet pendingNodeIds;
};

using WorkingCopyPtr = std::shared_ptr<const WorkingCopy>;

// Two edit copies are the same when their protocol JSON texts are.
bool sameEditSpectrumContent(const EditSpectrum& a, const EditSpectrum& b);

}  // namespace vorlen::spectrum
