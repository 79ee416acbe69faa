#include "spectrum/document/document_seams.h"

namespace vorlen::spectrum {

const state::Holder<std::shared_ptr<PendingMediaPort>> pendingMediaPortProvider(
    QStringLiteral("pendingMediaPortProvider"),
    [](state::Ref) -> std::shared_ptr<PendingMediaPort> { return std::make_shared<NoPendingMedia>(); },
    state::Life::keepAlive);

const state::NotifierHolder<ProblemIdMappingHolder> problemIdMappingProvider(
    QStringLiteral("problemIdMappingProvider"), state::Life::keepAlive);

const state::Holder<std::shared_ptr<NodeDraftSessions>> nodeDraftSessionsProvider(
    QStringLiteral("nodeDraftSessionsProvider"),
    [](state::Ref) -> std::shared_ptr<NodeDraftSessions> { return std::make_shared<NoOpenEditors>(); },
    state::Life::keepAlive);

const state::Holder<std::shared_ptr<FlowSaveChecks>> flowSaveChecksProvider(
    QStringLiteral("flowSaveChecksProvider"),
    [](state::Ref) -> std::shared_ptr<FlowSaveChecks> { return std::make_shared<NoFlowChecks>(); },
    state::Life::keepAlive);

}  // namespace vorlen::spectrum
