#pragma once
// The read-only preview of a node of a published product, as the product's preview page opens it on a
// tap: the product's own solution flows, loaded by question token from the product, never those of the
// working copy; nothing in it can be edited.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "node/sessions/node_embed_context.h"
#include "spectrum/document/product_holders.h"

namespace vorlen::workspace {

// For each token the product's preview flow (problem.getProductPreviewSolutionFlowByProblemToken), side
// by side; none answers are dropped, the batch fails only when every token failed.
std::shared_ptr<const node_sessions::EmbedSolutionFlowResolver> productPreviewFlowResolver(
    state::StateContainer& container, qint64 productId);

// The node's context in the product: read-only, no content source, an author looking at the product.
node_sessions::NodeEmbedContext publishedNodeContext(state::StateContainer& container,
                                                     const spectrum::IndexedSpectrum& shown, ServerNode node);

// Shows the node's preview page over the page.
QCoro::Task<void> openPublishedNodePreview(state::StateContainer& container, QPointer<QWidget> page,
                                           const spectrum::IndexedSpectrum& shown, ServerNode node);

}  // namespace vorlen::workspace
