/*
 * Decides whether an errata can be published, shows the reason beside the button, and shows a
 * banner while the spectrum is in publish moderation. The owner pushes fresh inputs through
 * showInputs, which sets the button's state and keeps the product id that a later click publishes.
 * The banner works the other way: given a spectrum id, it watches the author's index and decides
 * by itself whether to show.
 */
#include "spectrum/workspace/errata_readiness.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "library/author_spectrum_index.h"
#include "spectrum/workspace/workspace_neighbours.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

// The first failing check gives the reason, so the order is a priority: while syncing with unsaved
// changes, the user reads the syncing text. None means publishing may go ahead.
std::optional<QString> errataBlockReason(const ErrataReadinessInputs& inputs) {
  if (!inputs.spectrumId) return QStringLiteral("题谱尚未初始化，暂不可发布勘误");
  if (!inputs.productId) return QStringLiteral("勘误会话缺少题谱产品标识");
  if (inputs.isSyncing) return QStringLiteral("发布准备中，请稍候");
  if (inputs.hasPendingDrafts) return QStringLiteral("有待确认的节点草稿，请先确认后再发布勘误");
  if (inputs.hasUnsavedChanges) return QStringLiteral("题谱有未保存修改，请先确认后再发布勘误");
  return std::nullopt;
}

ErrataPublishReadiness::ErrataPublishReadiness(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("errataPublishReadiness"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kSheetSpacing);
  publish_ = new views::KitButton(QStringLiteral("发布勘误"), views::ButtonVariant::outline, this);
  publish_->setObjectName(QStringLiteral("errataPublishButton"));
  // A click must not take the keyboard focus from where the user is working.
  publish_->setFocusPolicy(Qt::NoFocus);
  column->addWidget(publish_, 0, Qt::AlignRight);
  auto* reason =
      new views::ThemedLabel(QString(), views::TextRole::mutedForeground, views::TextSize::small12, this);
  reason->setObjectName(QStringLiteral("errataReadinessReason"));
  reason->setAlignment(Qt::AlignRight | Qt::AlignTop);
  reason->setWordWrap(true);
  reason->setMaximumWidth(style::kErrataReasonWidth);
  reason_ = reason;
  column->addWidget(reason_, 0, Qt::AlignRight);
  connect(publish_, &QPushButton::clicked, this, [this] {
    // The button stays enabled during a publish, so running_ is what drops a second click.
    if (running_ || !productId_ || !container_) return;
    running_ = true;
    // The widget may be destroyed while the publish is awaited. The coroutine therefore captures
    // nothing and takes guarded pointers and a copy of the id as parameters, which live in its
    // frame.
    [](QPointer<ErrataPublishReadiness> self, QPointer<state::StateContainer> container,
       qint64 productId) -> QCoro::Task<void> {
      try {
        auto neighbours = container->read(workspaceNeighboursProvider);
        co_await neighbours->publishErrata(QPointer<QWidget>(self.data()), productId);
      } catch (...) {
        errors::reportAppError(std::current_exception(), std::nullopt,
                               QStringLiteral("ErrataPublishReadiness.publish"),
                               errors::ErrorDisplayMode::toast, QPointer<QWidget>(self.data()));
      }
      // Placed after the catch so that a failed publish can be tried again as well.
      if (self) self->running_ = false;
    }(this, container_, *productId_);
  });
}

void ErrataPublishReadiness::showInputs(ErrataReadinessInputs inputs) {
  productId_ = inputs.productId;
  const std::optional<QString> blocked = errataBlockReason(inputs);
  // A history of length 1 does not count as a change; from 2 on the button turns primary, provided
  // nothing blocks. A block reason takes precedence over both other texts.
  const bool changed = inputs.historyLength > 1;
  publish_->setEnabled(!blocked);
  const views::ButtonVariant variant =
      !blocked && changed ? views::ButtonVariant::primary : views::ButtonVariant::outline;
  publish_->setVariant(variant);
  const QString text = blocked   ? *blocked
                       : changed ? QStringLiteral("已保存待提交")
                                 : QStringLiteral("仅提交内容级修订，并重新走审核");
  reason_->setText(text);
  // A short text stays on one line; a long one wraps at the column's width.
  reason_->setMinimumWidth(
      std::min(style::kErrataReasonWidth, reason_->fontMetrics().horizontalAdvance(text) + 2));
}

PublishInModerationBanner::PublishInModerationBanner(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("publishInModerationBanner"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(style::kBannerPadding, style::kBannerPadding, style::kBannerPadding,
                          style::kBannerPadding);
  row->setSpacing(style::kHeaderSpacing);
  auto* icon =
      new views::IconView(views::AppIcon::warning, style::kToolIconSize, views::IconRole::primary, this);
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* text = new views::ThemedLabel(
      QStringLiteral("该题谱正在发布审核中。审核完成前不能修改内容；若必须现在改，请先撤回发布申请。"),
      views::TextRole::foreground, views::TextSize::body14, this);
  text->setObjectName(QStringLiteral("publishInModerationText"));
  text->setWordWrap(true);
  row->addWidget(text, 1);
  hide();
}

void PublishInModerationBanner::setSpectrumId(std::optional<qint64> spectrumId) {
  // The same id is skipped only if its watch exists or there is nothing to watch; an id set
  // without a watch is tried again.
  if (spectrumId == spectrumId_ && (watch_ || !spectrumId)) return;
  spectrumId_ = spectrumId;
  // The subscription is tied to this helper object rather than the banner, so deleting it ends the
  // old watch while the banner lives on.
  delete watch_;
  watch_ = nullptr;
  if (spectrumId_ && container_) {
    // Watching starts the index's load; without a spectrum nothing is asked.
    watch_ = new QObject(this);
    connect(container_->watch(library::authorSpectrumIndexProvider, watch_), &state::Subscription::changed,
            this, [this] { refresh(); });
  }
  refresh();
}

// The banner stays hidden at every gap: no spectrum, no container, an index without a value, or a
// spectrum the index does not list.
void PublishInModerationBanner::refresh() {
  bool show = false;
  if (spectrumId_ && container_) {
    const auto* value = container_->peek(library::authorSpectrumIndexProvider);
    const AuthorSpectrumIndex* index = value ? value->valueOrNull() : nullptr;
    const auto item = index ? library::authorIndexItemOf(*index, *spectrumId_) : std::nullopt;
    show = item && library::isPublishInModeration(*item);
  }
  setVisible(show);
}

void PublishInModerationBanner::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = theme.colors.primary;
  fill.setAlphaF(0.12);
  p.setPen(QPen(theme.colors.primary, theme.borderWidth));
  p.setBrush(fill);
  // The inset of half a pixel keeps a border of width 1 inside the widget: at a width of 100 its
  // centre line runs from 0.5 to 99.5, so the stroke covers 0 to 100.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.radius, theme.radius);
}

}  // namespace vorlen::workspace
