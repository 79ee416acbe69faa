#pragma once
// Operations that the sync of a spectrum needs beyond reading and writing its records.
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

#include "records.h"
#include "stale_local_snapshot.h"

namespace vorlen {

// The node that owns a flow: a lecture flow names its node directly; a question flow is owned by
// the first node (in map order) with a question whose id, or an alias of it under the temporary-id
// mapping, equals the flow's scopeRefId. None when nothing matches or a lecture id is no UUID.
std::optional<Uuid> resolveFlowOwnerNodeId(const SolutionFlow& flow, const OrderedMap<ServerNode>& nodesById,
                                           const OrderedMap<Uuid>& problemIdMapping);

// Asks the server for a spectrum's current edit version.
using EditVersionFetch = std::function<QCoro::Task<qint64>(qint64 spectrumId)>;

// Throws StaleLocalSnapshotException when the server's edit version differs from expectedVersion;
// without an expected version there is nothing to compare and the server is not asked. Failures of
// the fetch reach the caller unchanged.
QCoro::Task<> ensureEditVersionCurrent(qint64 spectrumId, std::optional<qint64> expectedVersion,
                                       EditVersionFetch getEditSpectrumVersion);

}  // namespace vorlen
