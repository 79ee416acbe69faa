#pragma once
// The author's published products beyond their snapshots: the author's own list, the preview flows of a
// product's questions, and the moderation state and flows the seed gives each product.
#include "runtime/json.h"

namespace vorlen::standin {

class Server;
class SpectrumDocuments;

// Reads "moderationStatus" and "flows" ({"problemContentId", "steps": [text, ...]}) of the seed's
// "spectrumProducts" into the products already seeded; every product belongs to its spectrum's owner.
void seedProductExtras(const Json& seed, Server& server, SpectrumDocuments& docs);

// spectrumProduct.getOnesProducts (the caller's products; a userId other than the caller's own is
// refused) and problem.getProductPreviewSolutionFlowByProblemToken (the owner's token of a question is
// its content id).
void registerProductEndpoints(Server& server);

}  // namespace vorlen::standin
