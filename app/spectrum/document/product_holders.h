#pragma once
// The author's published products: one product's published mind map with its index (the preview page
// and errata read it), and the author's list of products.
#include <vector>

#include "frame/state/state.h"
#include "records.h"
#include "spectrum/document/mind_map_index.h"

namespace vorlen::spectrum {

struct IndexedSpectrum {
  Spectrum spectrum;
  SpectrumProduct product;
  MindMapIndex index;
};

struct ProductionSpectrums {
  std::vector<SpectrumProduct> products;
  bool operator==(const ProductionSpectrums&) const = default;
};

// By product id; an answer without spectrum fails with "未查到已发布题谱".
extern const state::Family<qint64, state::FutureHolder<IndexedSpectrum>> productMindMapProvider;
// spectrumProduct.getOnesProducts for the signed-in author; empty when the answer holds none.
extern const state::FutureHolder<ProductionSpectrums> productionSpectrumsProvider;

// The product belongs to the signed-in user (by account, else by author id); a product naming no owner
// is nobody's.
bool isOwnProduct(const SpectrumProduct& product, const std::optional<User>& signedIn);

}  // namespace vorlen::spectrum
