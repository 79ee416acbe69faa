#include "spectrum/workspace/published_preview_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/errors/toast_clearance.h"
#include "frame/router/app_routes.h"
#include "frame/router/route_error_page.h"
#include "frame/router/router.h"
#include "frame/views/back_header.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/workspace/metadata_errata_dialog.h"
#include "spectrum/workspace/mindmap_tree_view.h"
#include "spectrum/workspace/published_node_preview.h"
#include "spectrum/workspace/switch_check_box.h"
#include "spectrum/workspace/workspace_commands.h"
#include "spectrum/workspace/workspace_neighbours.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

namespace {

void reportFailure(QPointer<QWidget> context, const QString& label) {
  errors::reportAppError(std::current_exception(), std::nullopt, label, errors::ErrorDisplayMode::toast,
                         context);
}

}  // namespace

bool productAllowsErrata(const SpectrumProduct& product, const std::optional<User>& signedIn) {
  if (!product.id) return false;
  if (product.moderationStatus == ModerationStatus::pending ||
      product.moderationStatus == ModerationStatus::rejected)
    return false;
  return spectrum::isOwnProduct(product, signedIn);
}

PublishedSpectrumPreviewPage::PublishedSpectrumPreviewPage(state::StateContainer& container,
                                                           qint64 spectrumProductId, QWidget* parent)
    : QWidget(parent), container_(&container), productId_(spectrumProductId) {
  setObjectName(QStringLiteral("published-spectrum-preview"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget(this);
  header->setMinimumHeight(style::kHeaderHeight);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(style::kHeaderPadding, 0, style::kHeaderPadding, 0);
  row->setSpacing(style::kHeaderSpacing);
  row->addWidget(new views::HeaderBackButton({}, header));
  auto* title = new views::ThemedLabel(QStringLiteral("预览已发布题谱"), views::TextRole::foreground,
                                       views::TextSize::large16, header);
  title->setWeight(600);
  row->addWidget(title);
  row->addStretch();
  actions_ = new QWidget(header);
  auto* actionRow = new QHBoxLayout(actions_);
  actionRow->setContentsMargins(0, 0, 0, 0);
  actionRow->setSpacing(style::kHeaderSpacing);
  row->addWidget(actions_);
  column->addWidget(header);
  body_ = new QStackedWidget(this);
  column->addWidget(body_, 1);

  for (auto* subscription : {container.watch(spectrum::productMindMapProvider(productId_), this),
                             container.watch(app_state::userRecordSourceProvider, this)}) {
    connect(subscription, &state::Subscription::changed, this, [this] { rebuild(); });
  }
  rebuild();
}

const spectrum::IndexedSpectrum* PublishedSpectrumPreviewPage::shown() const {
  const auto* value = container_ ? container_->peek(spectrum::productMindMapProvider(productId_)) : nullptr;
  return value ? value->valueOrNull() : nullptr;
}

std::optional<User> PublishedSpectrumPreviewPage::signedInUser() const {
  const auto* user = container_ ? container_->peek(app_state::userRecordSourceProvider) : nullptr;
  if (!user || !user->valueOrNull()) return std::nullopt;
  return *user->valueOrNull();
}

void PublishedSpectrumPreviewPage::openErrata() {
  const spectrum::IndexedSpectrum* data = shown();
  if (!data || !productAllowsErrata(data->product, signedInUser())) return;
  router::Router* router = router::Router::of(this);
  if (!router) return;
  spectrum::MindmapEditorRouteExtra extra;
  extra.mode = spectrum::MindmapEditorMode::errata;
  extra.spectrumProductId = productId_;
  extra.spectrumVersion = data->spectrum.spectrumVersion;
  router->push(QStringLiteral("/errata/%1").arg(productId_), extra);
}

void PublishedSpectrumPreviewPage::rebuild() {
  if (!container_) return;
  for (QWidget* old : actions_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    old->deleteLater();
  while (body_->count() > 0) {
    QWidget* old = body_->widget(0);
    body_->removeWidget(old);
    old->deleteLater();
  }
  tree_ = nullptr;
  const auto* value = container_->peek(spectrum::productMindMapProvider(productId_));
  const spectrum::IndexedSpectrum* data = value ? value->valueOrNull() : nullptr;
  if (!data) {
    if (value && value->hasError()) {
      body_->addWidget(new views::ErrorMessageView(value->error()));
    } else {
      auto* empty = new QWidget;
      empty->setObjectName(QStringLiteral("preview-mindmaps-loading-empty"));
      body_->addWidget(empty);
    }
    return;
  }
  QPointer<PublishedSpectrumPreviewPage> self(this);
  if (productAllowsErrata(data->product, signedInUser())) {
    auto* metadata =
        new views::KitButton(QStringLiteral("修改基本信息"), views::ButtonVariant::ghost, actions_);
    metadata->setObjectName(QStringLiteral("preview-metadata-errata"));
    connect(metadata, &QPushButton::clicked, this, [self] {
      if (!self || !self->container_) return;
      [](QPointer<PublishedSpectrumPreviewPage> page) -> QCoro::Task<void> {
        try {
          if (page && page->container_)
            co_await showPublishedMetadataErrataDialog(QPointer<QWidget>(page.data()), *page->container_,
                                                       page->productId_);
        } catch (...) {
          reportFailure(QPointer<QWidget>(page.data()),
                        QStringLiteral("PublishedSpectrumPreviewPage.metadataErrata"));
        }
      }(self);
    });
    actions_->layout()->addWidget(metadata);
    auto* errata = new views::KitButton(QStringLiteral("勘误"), views::ButtonVariant::outline, actions_);
    errata->setObjectName(QStringLiteral("preview-errata"));
    connect(errata, &QPushButton::clicked, this, &PublishedSpectrumPreviewPage::openErrata);
    actions_->layout()->addWidget(errata);
  }

  auto* canvas = new QWidget;
  auto* grid = new QGridLayout(canvas);
  grid->setContentsMargins(0, 0, 0, 0);
  tree_ = new MindmapTreeView(canvas);
  LayoutOptions options;
  options.showIndex = container_->read(showNodeIndexProvider);
  tree_->setIndex(std::make_shared<const spectrum::MindMapIndex>(data->index), options);
  grid->addWidget(tree_, 0, 0, 2, 2);
  connect(tree_, &MindmapTreeView::nodeClicked, this, [self](const TreeSelection& selection) {
    const spectrum::IndexedSpectrum* data = self ? self->shown() : nullptr;
    const ServerNode* node = data ? data->index.nodeById(selection.nodeId) : nullptr;
    if (!node) return;
    [](QPointer<PublishedSpectrumPreviewPage> page, spectrum::IndexedSpectrum shown,
       ServerNode tapped) -> QCoro::Task<void> {
      try {
        if (page && page->container_) {
          QPointer<QWidget> context(page.data());
          auto opening = openPublishedNodePreview(*page->container_, context, shown, std::move(tapped));
          co_await std::move(opening);
        }
      } catch (...) {
        reportFailure(QPointer<QWidget>(page.data()),
                      QStringLiteral("PublishedSpectrumPreviewPage.openPublishedNodePreview"));
      }
    }(self, *data, *node);
  });
  const int pad = style::kCornerPadding;
  auto* toggle = new SwitchCheckBox(QStringLiteral("显示排序"), canvas);
  toggle->setObjectName(QStringLiteral("showNodeIndexToggle"));
  errors::keepToastsClearOf(toggle);
  toggle->setChecked(options.showIndex);
  connect(toggle, &QCheckBox::toggled, this, [self](bool on) {
    if (!self || !self->container_) return;
    self->container_->notifier(showNodeIndexProvider).set(on);
    self->rebuild();
  });
  auto* corner = new QWidget(canvas);
  auto* cornerRow = new QHBoxLayout(corner);
  cornerRow->setContentsMargins(pad, pad, pad, pad);
  if (data->product.moderationStatus == ModerationStatus::rejected && data->product.id) {
    auto* republish =
        new views::KitButton(QStringLiteral("修改并重新发布"), views::ButtonVariant::destructive, corner);
    republish->setObjectName(QStringLiteral("preview-republish"));
    const qint64 id = *data->product.id;
    connect(republish, &QPushButton::clicked, this, [self, id] {
      if (!self || !self->container_) return;
      auto neighbours = self->container_->read(workspaceNeighboursProvider);
      [](QPointer<PublishedSpectrumPreviewPage> page, std::shared_ptr<const WorkspaceNeighbours> n,
         qint64 productId) -> QCoro::Task<void> {
        try {
          QPointer<QWidget> context(page.data());
          auto showing = n->republishProduct(context, productId);
          co_await std::move(showing);
        } catch (...) {
          reportFailure(QPointer<QWidget>(page.data()),
                        QStringLiteral("PublishedSpectrumPreviewPage.republish"));
        }
      }(self, neighbours, id);
    });
    cornerRow->addWidget(republish);
  }
  cornerRow->addStretch();
  cornerRow->addWidget(toggle);
  grid->addWidget(corner, 1, 0, 1, 2, Qt::AlignBottom);
  // The corner's controls stay clear of the map's scroll bars.
  const auto clearBars = [tree = tree_, cornerRow, pad] {
    const QMargins bars = tree->scrollBarInsets();
    cornerRow->setContentsMargins(pad, pad, pad + bars.right(), pad + bars.bottom());
  };
  connect(tree_, &MindmapTreeView::scrollBarsChanged, corner, clearBars, Qt::QueuedConnection);
  clearBars();
  body_->addWidget(canvas);
}

QWidget* buildPublishedSpectrumPreviewPage(state::StateContainer& container,
                                           const router::RouterState& state) {
  const auto id = router::integerPathParameter(state, QStringLiteral("spectrumProductId"));
  if (!id) {
    return new router::RouteErrorPage(
        QStringLiteral("页面参数无效: spectrumProductId=") +
        state.pathParameter(QStringLiteral("spectrumProductId")).value_or(QStringLiteral("null")));
  }
  return new PublishedSpectrumPreviewPage(container, *id);
}

}  // namespace vorlen::workspace
