#include "frame/node_content/node_embed_context.h"

namespace vorlen::node_content {

ProblemContentSource NodeEmbedContext::contentSource() const {
  if (explicitContentSource) return *explicitContentSource;
  if (readOnly) return ProblemContentSource::disabled();
  return ProblemContentSource::ownedSpectrum(spectrumId);
}

}  // namespace vorlen::node_content
