#include "node/sessions/node_embed_context.h"

namespace vorlen::node_sessions {

ProblemContentSource NodeEmbedContext::contentSource() const {
  if (explicitContentSource) return *explicitContentSource;
  if (readOnly) return ProblemContentSource::disabled();
  return ProblemContentSource::ownedSpectrum(spectrumId);
}

}  // namespace vorlen::node_sessions
