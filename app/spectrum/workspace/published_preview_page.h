#pragma once
// "预览已发布题谱" ("/preview/<product id>"): one of the author's published products as a read-only
// mind map. "勘误" opens the errata session and "修改基本信息" the errata of the title and description,
// both only for the author's own product once its publication passed; "修改并重新发布" only after a
// rejection. A tap on a node opens its read-only preview with the product's flows.
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "spectrum/document/product_holders.h"

class QStackedWidget;

namespace vorlen::router {
struct RouterState;
}

namespace vorlen::workspace {

class MindmapTreeView;

// Errata is offered for the signed-in author's own product with an id whose publication is neither
// pending nor rejected.
bool productAllowsErrata(const SpectrumProduct& product, const std::optional<User>& signedIn);

class PublishedSpectrumPreviewPage : public QWidget {
  Q_OBJECT
 public:
  PublishedSpectrumPreviewPage(state::StateContainer& container, qint64 spectrumProductId,
                               QWidget* parent = nullptr);

  qint64 productId() const { return productId_; }
  MindmapTreeView* tree() const { return tree_; }

  // "/errata/<product id>" with the errata session's route extra.
  void openErrata();

 private:
  void rebuild();
  const spectrum::IndexedSpectrum* shown() const;
  std::optional<User> signedInUser() const;

  QPointer<state::StateContainer> container_;
  qint64 productId_;
  QWidget* actions_ = nullptr;
  QStackedWidget* body_ = nullptr;
  MindmapTreeView* tree_ = nullptr;
};

// The route's page; a bad product id shows the route error.
QWidget* buildPublishedSpectrumPreviewPage(state::StateContainer& container,
                                           const router::RouterState& state);

}  // namespace vorlen::workspace
