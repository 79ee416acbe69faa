/*
 * Shows one reader's access to each of the author's products and grants it on request. The page
 * watches two sources, the products and the reader's accesses, and replaces its whole body
 * whenever either changes. The accesses are loaded under a key that holds the product ids and a
 * serial, so a change of products or a completed grant leads to a new load. Running grants are
 * remembered in the page, not in the buttons, because the buttons go with each rebuild.
 */
#include "teacher/seat_grant_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/server_holders.h"
#include "frame/errors/error_views.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "spectrum/document/product_holders.h"
#include "teacher/grant_refusal.h"
#include "teacher/teacher_page_header.h"
#include "teacher/teacher_style.h"
#include "teacher/user_display_name.h"

namespace vorlen::teacher {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

// A null access means the reader has no record for the product; a record without access means it
// was taken back.
QString seatStateText(const ViewerSpectrumAccess* access) {
  if (!access) return QStringLiteral("未授予");
  return access->hasAccess ? QStringLiteral("已授予") : QStringLiteral("已取消");
}

SeatGrantManagementPage::SeatGrantManagementPage(state::StateContainer& container,
                                                 router::SeatGrantRouteExtra argument, QWidget* parent)
    : QWidget(parent),
      container_(&container),
      argument_(std::move(argument)),
      layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("seat-grant-page"));
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addWidget(teacherPageHeader(QStringLiteral("读者访问管理"), this));
  if (argument_.contact && argument_.contact->contacted) {
    auto* who = new ThemedLabel(QStringLiteral("读者：") + userDisplayName(&*argument_.contact->contacted),
                                TextRole::mutedForeground, TextSize::body14, this);
    who->setObjectName(QStringLiteral("seat-grant-reader"));
    who->setContentsMargins(style::kPagePadding, 0, style::kPagePadding, 8);
    layout_->addWidget(who);
  }
  // Without a reader nothing is watched, and the rebuild below shows the notice on choosing one.
  if (argument_.viewerId) {
    connect(container.watch(spectrum::productionSpectrumsProvider, this), &state::Subscription::changed, this,
            [this] {
              // The order matters: the key has to follow the new product ids first, so that the
              // rebuild looks up the accesses under it.
              watchAccesses();
              rebuild();
            });
    watchAccesses();
  }
  rebuild();
}

// Empty until the products are loaded. A product without an id counts as 0 here and in productRow.
std::vector<qint64> SeatGrantManagementPage::productIds() const {
  std::vector<qint64> ids;
  const auto* products = container_ ? container_->peek(spectrum::productionSpectrumsProvider) : nullptr;
  if (products && products->valueOrNull()) {
    for (const SpectrumProduct& p : products->valueOrNull()->products) ids.push_back(p.id.value_or(0));
  }
  return ids;
}

// Points the watch at the load for the current reader, products and serial. It can be called at
// any time, since an unchanged key keeps the present watch.
void SeatGrantManagementPage::watchAccesses() {
  if (!container_ || !argument_.viewerId) return;
  values::SeatGrantViewerLoadKey key{
      .scope = {.spectrumProductId = argument_.product ? argument_.product->id : std::nullopt,
                .viewerId = argument_.viewerId},
      .viewerId = *argument_.viewerId,
      .spectrumProductIds = productIds(),
      .requestSerial = serial_};
  if (key_ == key) return;
  key_ = key;
  // The subscription is tied to the owner object, so deleting the previous owner ends the watch on
  // the old key. On the first call there is none, and deleting null does nothing.
  delete accessWatch_.data();
  auto* owner = new QObject(this);
  accessWatch_ = owner;
  connect(container_->watch(app_state::seatGrantViewerFixedLoadProvider(key), owner),
          &state::Subscription::changed, this, [this] { rebuild(); });
}

// Picks the body in a fixed order: no reader, products failed, products loading, no products,
// list. Each branch sets body_, which the next call removes.
void SeatGrantManagementPage::rebuild() {
  if (!container_) return;
  if (body_) {
    layout_->removeWidget(body_);
    // Deferred because a click on a button inside this body can lead here through grant(), while
    // that button is still handling its signal.
    body_->deleteLater();
    body_ = nullptr;
  }
  if (!argument_.viewerId) {
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->addStretch(1);
    column->addWidget(
        new views::EmptyStateView(QStringLiteral("未选择读者"),
                                  QStringLiteral("在联系人中点选一位读者，管理他可以学习的题谱")),
        0, Qt::AlignCenter);
    column->addStretch(2);
    layout_->addWidget(body_, 1);
    return;
  }
  const auto* products = container_->peek(spectrum::productionSpectrumsProvider);
  const auto* accesses =
      key_ ? container_->peek(app_state::seatGrantViewerFixedLoadProvider(*key_)) : nullptr;
  // The error takes the whole page only when there are no products to show; with an earlier value
  // at hand the list stays.
  if (products && products->hasError() && !products->valueOrNull()) {
    body_ = new views::ErrorMessageView(products->error(), QString(), this);
  } else if (!products || !products->valueOrNull()) {
    body_ =
        new views::SkeletonRows(QStringLiteral("seat-grant-skeleton"), QStringLiteral("seat-grant-skeleton"),
                                4, 12, QMargins(16, 16, 16, 16), this);
  } else if (products->valueOrNull()->products.empty()) {
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->addStretch(1);
    column->addWidget(new views::EmptyStateView(QStringLiteral("还没有已发布的题谱"),
                                                QStringLiteral("题谱发布后可以在这里为读者授予访问")),
                      0, Qt::AlignCenter);
    column->addStretch(2);
  } else {
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("seat-grant-list"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(style::kPagePadding, 0, style::kPagePadding, style::kPagePadding);
    column->setSpacing(style::kRowGap);
    // A failed access load is reported above the rows, and the product names stay visible.
    if (accesses && accesses->hasError()) {
      column->addWidget(new views::ErrorMessageView(accesses->error(), QString(), list));
    }
    // Null means the accesses are not there yet, while an empty list means the reader has none.
    // productRow draws a skeleton for the first and a grant button for the second.
    const std::vector<ViewerSpectrumAccess>* held =
        accesses && accesses->valueOrNull() ? &accesses->valueOrNull()->accesses : nullptr;
    for (const SpectrumProduct& p : products->valueOrNull()->products) column->addWidget(productRow(p, held));
    column->addStretch(1);
    scroll->setWidget(list);
    body_ = scroll;
  }
  layout_->addWidget(body_, 1);
}

// Builds one row without a parent; the layout it is added to adopts it. The accesses are read only
// during this call, so the row keeps no pointer into them.
QWidget* SeatGrantManagementPage::productRow(const SpectrumProduct& product,
                                             const std::vector<ViewerSpectrumAccess>* accesses) {
  auto* row = new QWidget;
  const qint64 id = product.id.value_or(0);
  row->setObjectName(QStringLiteral("seat-grant-product-%1").arg(id));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, style::kRowPaddingY, 0, style::kRowPaddingY);
  auto* name = new ThemedLabel(product.name, TextRole::foreground, TextSize::body14, row);
  name->setWordWrap(true);
  layout->addWidget(name, 1);
  const ViewerSpectrumAccess* access = nullptr;
  if (accesses) {
    for (const ViewerSpectrumAccess& a : *accesses) {
      // Should the list repeat a product, its last record decides.
      if (a.spectrumProductId == id) access = &a;
    }
  }
  // No button is offered before the present state is known.
  if (!accesses) {
    layout->addWidget(new views::SkeletonBox(56, 12));
    return row;
  }
  auto* state = new ThemedLabel(seatStateText(access),
                                access && access->hasAccess ? TextRole::primary : TextRole::mutedForeground,
                                TextSize::small12, row);
  state->setObjectName(QStringLiteral("seat-grant-state"));
  layout->addWidget(state);
  if (access && access->hasAccess) return row;
  // Taken from the page's set, so a row rebuilt during a running grant still shows as busy.
  const bool busy = granting_.contains(id);
  auto* grant = new views::KitButton(
      busy ? QStringLiteral("处理中…") : (access ? QStringLiteral("恢复访问") : QStringLiteral("授予")),
      views::ButtonVariant::primary, row);
  grant->setObjectName(QStringLiteral("seat-grant-grant"));
  grant->setEnabled(!busy);
  // Captures the id, not the product, whose reference need not outlast this call.
  connect(grant, &QPushButton::clicked, this, [this, id] {
    shell::startGuarded(QStringLiteral("SeatGrantPage.grant"), this,
                        [this, id]() { return this->grant(id); });
  });
  layout->addWidget(grant);
  return row;
}

// Marks the product busy, runs the call, and reloads the accesses when it went through. Different
// products can be granted side by side; a second call for the same one returns at once while the
// first runs.
QCoro::Task<void> SeatGrantManagementPage::grant(qint64 spectrumProductId) {
  if (!container_ || !argument_.viewerId || granting_.contains(spectrumProductId)) co_return;
  // The page can be closed during the await, so what follows it checks this pointer before
  // touching a member.
  QPointer<SeatGrantManagementPage> self(this);
  const Uuid viewer = *argument_.viewerId;
  granting_.insert(spectrumProductId);
  rebuild();
  ApiClient* client = &container_->read(app_state::serverAccessProvider).requireClient();
  // Captures plain values and no page pointer, so the call does not depend on the page staying
  // open.
  auto call = [client, spectrumProductId, viewer] {
    return client->endpoints().spectrumAccess.grantViewerAccess(spectrumProductId, viewer);
  };
  // Runs after success, refusal and failure alike, and before a refusal is presented, so the row
  // is no longer busy while a prompt is open.
  auto settled = [self, spectrumProductId] {
    if (!self) return;
    self->granting_.remove(spectrumProductId);
    self->rebuild();
  };
  const bool done = co_await runGrant(self.data(), std::move(call), std::move(settled));
  // A refusal has already been presented by runGrant, and a failure has left this coroutine as an
  // exception.
  if (!done || !self) co_return;
  errors::showToastWhileShown(self, QStringLiteral("已授予访问"));
  // A new serial loads the accesses again.
  ++serial_;
  // With the serial gone from 0 to 1 the key differs even though reader and products are the same,
  // so the old watch is dropped and a new one made.
  watchAccesses();
  rebuild();
}

}  // namespace vorlen::teacher
