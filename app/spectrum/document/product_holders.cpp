#include "spectrum/document/product_holders.h"

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/state/state_error.h"

namespace vorlen::spectrum {

const state::Family<qint64, state::FutureHolder<IndexedSpectrum>> productMindMapProvider(
    QStringLiteral("productMindMapProvider"),
    [](state::Ref ref, qint64 productId) -> QCoro::Task<IndexedSpectrum> {
      ApiClient& client = ref.read(app_state::serverAccessProvider).requireClient();
      const std::optional<SpectrumProduct> answer =
          co_await client.endpoints().spectrumProduct.findProductSpectrumNodes(productId);
      if (!answer || !answer->spectrum) throw state::StateError(QStringLiteral("未查到已发布题谱"));
      const Spectrum& published = *answer->spectrum;
      co_return IndexedSpectrum{published, *answer,
                                MindMapIndex::build(published.nodes, published.rootNodeOrder)};
    });

const state::FutureHolder<ProductionSpectrums> productionSpectrumsProvider(
    QStringLiteral("productionSpectrumsProvider"), [](state::Ref ref) -> QCoro::Task<ProductionSpectrums> {
      ApiClient& client = ref.read(app_state::serverAccessProvider).requireClient();
      const std::optional<SpectrumProducts> answer =
          co_await client.endpoints().spectrumProduct.getOnesProducts(std::nullopt);
      co_return ProductionSpectrums{answer ? answer->spectrumProducts : std::vector<SpectrumProduct>{}};
    });

bool isOwnProduct(const SpectrumProduct& product, const std::optional<User>& signedIn) {
  if (!signedIn) return false;
  if (product.authUserId) return *product.authUserId == signedIn->authUserId;
  return signedIn->authorId && product.authorId == *signedIn->authorId;
}

}  // namespace vorlen::spectrum
