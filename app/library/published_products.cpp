/*
 * Shows the viewer's published products as a strip of buttons beside a fixed heading. The
 * constructor builds the heading and watches the products holder; each change then throws the
 * whole strip away and makes a new one. The row's visibility follows the same value, so it stays
 * hidden while nothing is loaded as well as when the list is empty.
 */
#include "library/published_products.h"

#include <QHBoxLayout>

#include "frame/router/router.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "library/library_style.h"
#include "spectrum/document/product_holders.h"

namespace vorlen::library {

QString productStatusText(ModerationStatus status) {
  switch (status) {
    case ModerationStatus::pending:
      return QStringLiteral("审核中");
    case ModerationStatus::rejected:
      return QStringLiteral("未通过");
    case ModerationStatus::passed:
    case ModerationStatus::suspiciousPass:
      // Both passing states leave the switch and share the published text, so a suspicious pass
      // looks like any other here.
      break;
  }
  return QStringLiteral("已发布");
}

PublishedProductsRow::PublishedProductsRow(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("publishedProducts"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kFieldSpacing);
  row->addWidget(new views::ThemedLabel(QStringLiteral("已发布题谱"), views::TextRole::mutedForeground,
                                        views::TextSize::small12, this));
  connect(container.watch(spectrum::productionSpectrumsProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  rebuild();
}

void PublishedProductsRow::rebuild() {
  if (!container_) return;
  // Deleting the strip takes its buttons along, and Qt removes it from the layout. The pointer
  // must be cleared because the return below can leave without a new strip, and the next rebuild
  // would delete the old address again.
  delete buttons_;
  buttons_ = nullptr;
  const auto* value = container_->peek(spectrum::productionSpectrumsProvider);
  const spectrum::ProductionSpectrums* products = value ? value->valueOrNull() : nullptr;
  setVisible(products && !products->products.empty());
  if (!products) return;
  buttons_ = new QWidget(this);
  auto* row = new QHBoxLayout(buttons_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kFieldSpacing);
  for (const SpectrumProduct& product : products->products) {
    // The id makes up the preview path and the object name, so a product without one gets no
    // button.
    if (!product.id) continue;
    const qint64 id = *product.id;
    const QString name =
        product.name.trimmed().isEmpty() ? QStringLiteral("未命名题谱") : product.name.trimmed();
    // The two-argument form of arg() fills both places in one pass, so a "%2" inside a product's
    // name is not taken for a placeholder. A blank name under review reads "未命名题谱 · 审核中".
    auto* button =
        new views::KitButton(QStringLiteral("%1 · %2").arg(name, productStatusText(product.moderationStatus)),
                             views::ButtonVariant::outline, buttons_);
    button->setObjectName(QStringLiteral("publishedProduct_%1").arg(id));
    connect(button, &QPushButton::clicked, this, [this, id] {
      if (router::Router* router = router::Router::of(this))
        router->push(QStringLiteral("/preview/%1").arg(id));
    });
    row->addWidget(button);
  }
  row->addStretch();
  // The cast relies on the constructor having installed a QHBoxLayout; change both together.
  static_cast<QHBoxLayout*>(layout())->addWidget(buttons_, 1);
}

}  // namespace vorlen::library
